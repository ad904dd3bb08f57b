// One reader pass at a time (readSerialData on the test thread) against a pseudo-terminal: the wire format
// as stored, every row of a burst in one pass, padding from the store, the channel count change, the
// resets on close and open, read failures, the bound on one pass's read, and recording (also to a disk
// that stalls, and across a close and reopen of the port).
//
// Index of this file:
// [SECTION] A disk that stalls
// [SECTION] Fixture
// [SECTION] Rows as stored
// [SECTION] Channel count, closing and read failures
// [SECTION] Recording and the bound on a pass
#include "acquisitionState.h"
#include "channelStore.h"
#include "csvRecorder.h"
#include "dataReceptionSettings.h"
#include "fileContents.h"
#include "outputCapture.h"
#include "portControl.h"
#include "ptyDevice.h"
#include "serialLinkInternal.h"
#include "serialReader.h"
#include "serialSettings.h"
#include "storeContents.h"
#include "tempDirectory.h"
#include "tempWorkingDirectory.h"
#include "viewerSettings.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using testsupport::fileLines;
using testsupport::OutputCapture;

//-----------------------------------------------------------------------------
// [SECTION] A disk that stalls
//-----------------------------------------------------------------------------

// Writes to one file, held on purpose, through the linker (-Wl,--wrap=write): a disk that stalls. Every
// other write goes through at once.
extern "C" ssize_t __real_write(int fd, const void* data, size_t size);

namespace
{
class StalledFile
{
public:
    static StalledFile& instance()
    {
        static StalledFile stalled;
        return stalled;
    }
    void hold(const std::string& file)
    {
        std::lock_guard<std::mutex> lock(mutex);
        path = file;
        writes = 0;
        held = true;
        armed.store(true);
    }
    // Lets the held write go on; the writes to the file are still counted (until hold or stop).
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
        changed.notify_all();
    }
    void stop()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
        armed.store(false);
        changed.notify_all();
    }
    // A write to the file has begun and waits.
    bool waitForWrite()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return waiting; });
    }
    bool writeWaiting()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return waiting;
    }
    int writeCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return writes;
    }

    void beforeWrite(int fd)
    {
        if (!armed.load())
            return;
        char target[4096];
        const ssize_t length =
            readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
        std::unique_lock<std::mutex> lock(mutex);
        if (length <= 0 || std::string(target, static_cast<size_t>(length)) != path)
            return;
        ++writes;
        waiting = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !held; });
        waiting = false;
    }

private:
    std::atomic<bool> armed{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::string path;
    bool held = false;
    bool waiting = false;
    int writes = 0;
};
} // namespace

extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size)
{
    StalledFile::instance().beforeWrite(fd);
    return __real_write(fd, data, size);
}

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

// Whatever an earlier case stored goes; the next pass makes the channel vectors again.
static void emptyStore()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    initializeChannelData(0);
}

class ReaderPass : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetAcquisitionState();
        ASSERT_EQ(openPortLikePanel(device.path()), CODE_SUCCESS);
    }
    void TearDown() override { closePortLikePanel(); }

    // Sends the bytes, waits until the device side holds them all, and runs one pass.
    static BrelmCode_t sendAndPassOn(PtyDevice& target, const std::string& bytes)
    {
        target.send(bytes);
        EXPECT_TRUE(target.waitQueued(static_cast<int>(bytes.size())));
        return readSerialData();
    }
    BrelmCode_t sendAndPass(const std::string& bytes) { return sendAndPassOn(device, bytes); }

    PtyDevice device;
};

//-----------------------------------------------------------------------------
// [SECTION] Rows as stored
//-----------------------------------------------------------------------------

struct WireCase
{
    const char* name;
    int channels;
    std::string bytes;
    Rows rows;
};

static void PrintTo(const WireCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderPassWireFormat : public ReaderPass, public testing::WithParamInterface<WireCase>
{
};

TEST_P(ReaderPassWireFormat, StoresRowsCutOrPaddedToTheChannelCount)
{
    setNumberOfChannels(GetParam().channels);
    sendAndPass(GetParam().bytes);
    EXPECT_EQ(storedRows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderPassWireFormat,
    testing::Values(WireCase{"FirstRowWithoutLineFeedIsLost", 2, "1,2\r\n3,4\r\n", {{3, 4}}},
                    WireCase{"ExtraValuesAreDropped", 2, "\n1,2,3\r", {{1, 2}}},
                    WireCase{"MissingValuesRepeatTheNewest", 3, "\n0,5,7\r\n1\r", {{0, 5, 7}, {1, 5, 7}}},
                    WireCase{"MissingValuesOfEmptyChannelsAreZero", 3, "\n1\r", {{1, 0, 0}}},
                    WireCase{"DroppedTokenShiftsTheRest",
                             3,
                             "\n0,0,9\r\n1,,3\r\n1.2.3,4\r",
                             {{0, 0, 9}, {1, 3, 9}, {4, 3, 9}}},
                    WireCase{"EmptyRowRepeatsTheNewestValues", 2, "\n3,4\r\n\r", {{3, 4}, {3, 4}}},
                    WireCase{"NoChannelsStoresTimeStampsOnly", 0, "\n1,2\r\n\r", Rows(2)}),
    [](const testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

// A burst far larger than the byte ring is read, parsed and stored in one pass, every row in order and
// stamped no earlier than the row before it.
TEST_F(ReaderPass, StoresEveryRowOfABurstInOnePass)
{
    setNumberOfChannels(3);
    std::string burst;
    for (int k = 0; k < 300; ++k)
        burst += "\n" + std::to_string(k) + ",1,2\r";
    ASSERT_GT(burst.size(), 256u * 8);
    EXPECT_EQ(sendAndPass(burst), CODE_ROW_COMPLETE);

    std::lock_guard<std::mutex> lock(bufferMutex);
    ASSERT_EQ(xValues.size(), 300u);
    for (size_t k = 0; k < 300; ++k)
        ASSERT_EQ(channelsData[0][k], static_cast<float>(k));
    EXPECT_TRUE(std::is_sorted(xValues.begin(), xValues.end()));
}

TEST_F(ReaderPass, ReportsWhetherARowWasStored)
{
    setNumberOfChannels(1);
    EXPECT_EQ(readSerialData(), CODE_SUCCESS);
    EXPECT_EQ(sendAndPass("\n1"), CODE_SUCCESS);
    EXPECT_EQ(sendAndPass("2\r"), CODE_ROW_COMPLETE);
    EXPECT_EQ(storedRows(), (Rows{{12}}));
}

TEST_F(ReaderPass, HighBytesAreReportedAndDropped)
{
    setNumberOfChannels(1);
    OutputCapture err(2);
    sendAndPass("\n1\xb0"
                "2\r");
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{"Invalid character received: 176"});
    EXPECT_EQ(storedRows(), (Rows{{12}}));
}

// The lines about rejected bytes go out after the pass has released the store: an error stream that
// stalls (a terminal that scrolls slowly, a pipe nobody drains) delays the reader, never a frame. Here the
// error stream is a full pipe, so the pass's line waits until the test reads it.
TEST_F(ReaderPass, AStalledErrorStreamDoesNotHoldTheStore)
{
    emptyStore();
    setNumberOfChannels(1);
    setViewerDataSize(1000);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (write(pipeEnds[1], filler.data(), filler.size()) > 0)
    {
    }
    while (write(pipeEnds[1], filler.data(), 1) > 0)
    {
    }
    fcntl(pipeEnds[1], F_SETFL, 0);
    std::cerr << std::flush;
    const int savedErr = dup(2);
    dup2(pipeEnds[1], 2);

    device.send("\n1\xb0"
                "2\r");
    ASSERT_TRUE(device.waitQueued(5));
    std::atomic<bool> passEnded{false};
    std::thread pass(
        [&]
        {
            readSerialData();
            passEnded.store(true);
        });

    // The row is in the store and the store's lock free while the pass still waits for its line to go out
    // (a pass that kept the lock for its line would never let go of it before the pipe is read below).
    Rows seen;
    const bool storeFree = PtyDevice::waitFor(
        [&]
        {
            if (!bufferMutex.try_lock())
                return false;
            bufferMutex.unlock();
            seen = storedRows();
            return !seen.empty();
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(storeFree);
    EXPECT_EQ(seen, (Rows{{12}}));
    EXPECT_FALSE(passEnded.load());

    std::string text;
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    PtyDevice::waitFor(
        [&]
        {
            char buffer[4096];
            const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            return passEnded.load() && text.find('\n') != std::string::npos;
        });
    pass.join();
    dup2(savedErr, 2);
    close(savedErr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    EXPECT_EQ(text.substr(text.find_first_not_of('x')), "Invalid character received: 176\n");
}

//-----------------------------------------------------------------------------
// [SECTION] Channel count, closing and read failures
//-----------------------------------------------------------------------------

// After a change of the channel count with a full history, the channels fill again at once.
TEST_F(ReaderPass, ChannelCountChangeRestartsEveryVector)
{
    setViewerDataSize(5);
    setNumberOfChannels(2);
    sendAndPass("\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n5,5\r\n6,6\r\n7,7\r");
    EXPECT_EQ(storedCount(), 5u);

    setNumberOfChannels(3);
    sendAndPass("\n7,8,9\r");
    EXPECT_EQ(storedRows(), (Rows{{7, 8, 9}}));
}

TEST_F(ReaderPass, ClosedPortEmptiesTheStoreOnce)
{
    setNumberOfChannels(1);
    sendAndPass("\n1\r\n2\r\n3\r");
    closePortLikePanel();
    OutputCapture out(1);
    readSerialData();
    readSerialData();
    out.restore();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"[RESET WARNING] Clearing data with 3 data points"});
    EXPECT_EQ(storedCount(), 0u);
}

// A row cut off by closing the port is not continued by the next port's first bytes, and the store starts
// again (once, with one reset line) on a time axis from after the close, also when the close and the next
// open both fall between two passes (the port-open flag never reads false then).
class ReaderPassPortChange : public ReaderPass, public testing::WithParamInterface<bool>
{
};

TEST_P(ReaderPassPortChange, DropsTheRowCutOffAndRestartsTheStore)
{
    setNumberOfChannels(2);
    sendAndPass("\n0,0\r\n1,2");
    ASSERT_EQ(storedCount(), 1u);
    OutputCapture out(1);
    const auto closed = std::chrono::steady_clock::now();
    closePortLikePanel();
    if (GetParam())
        readSerialData();

    PtyDevice next;
    ASSERT_EQ(openPortLikePanel(next.path()), CODE_SUCCESS);
    EXPECT_EQ(sendAndPassOn(next, "3\r\n4,5\r"), CODE_ROW_COMPLETE);
    const double sinceClose =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
    out.restore();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"[RESET WARNING] Clearing data with 1 data points"});
    EXPECT_EQ(storedRows(), (Rows{{4, 5}}));
    std::lock_guard<std::mutex> lock(bufferMutex);
    ASSERT_EQ(xValues.size(), 1u);
    EXPECT_LT(xValues[0], sinceClose) << "stamped on the axis from before the close";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderPassPortChange, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PassWhileClosed" : "CloseAndOpenBetweenPasses");
                         });

// A device that disappears, or a descriptor that cannot be read: one line, the read-error flag, and no
// further reads of that port; the next port is read again.
TEST_F(ReaderPass, ReadFailureIsReportedOnceAndStopsReadingThatPort)
{
    setNumberOfChannels(1);
    struct Failure
    {
        const char* name;
        std::function<void()> cause;
        int error;
    };
    PtyDevice* current = &device;
    const Failure failures[] = {
        {"device gone", [&] { current->closeMaster(); }, EIO},
        {"unreadable descriptor",
         [&]
         {
             const int writeOnly = open("/dev/null", O_WRONLY);
             dup2(writeOnly, hSerial.load());
             close(writeOnly);
         },
         EBADF},
    };
    std::vector<std::unique_ptr<PtyDevice>> devices;
    for (const Failure& failure : failures)
    {
        SCOPED_TRACE(failure.name);
        EXPECT_EQ(sendAndPassOn(*current, "\n1\r"), CODE_ROW_COMPLETE);
        failure.cause();
        OutputCapture err(2);
        EXPECT_EQ(readSerialData(), CODE_READ_FAILED);
        EXPECT_EQ(readSerialData(), CODE_READ_FAILED);
        err.restore();
        EXPECT_EQ(err.lines(),
                  std::vector<std::string>{std::string("Serial read error: ") + strerror(failure.error)});
        EXPECT_TRUE(errorInSerialReadings.load());

        // What the port panel does on the flag: close; then the user opens a port again.
        closePortLikePanel();
        devices.push_back(std::make_unique<PtyDevice>());
        current = devices.back().get();
        ASSERT_EQ(openPortLikePanel(current->path()), CODE_SUCCESS);
        EXPECT_EQ(sendAndPassOn(*current, "\n2\r"), CODE_ROW_COMPLETE);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Recording and the bound on a pass
//-----------------------------------------------------------------------------

TEST_F(ReaderPass, RecordsEveryStoredRow)
{
    const testsupport::TempDirectory directory("velkor-pass");
    ASSERT_FALSE(directory.path().empty());
    const std::string file = directory / "rows.csv";
    setNumberOfChannels(2);
    ASSERT_TRUE(startCSVRecording(file, {"a", "b"}));
    sendAndPass("\n1.5,-2\r\n3,4\r\n5\r");
    stopCSVRecording();

    const std::vector<std::string> lines = fileLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Timestamp,a,b");
    const char* values[] = {",1.500000,-2.000000", ",3.000000,4.000000", ",5.000000,4.000000"};
    std::lock_guard<std::mutex> lock(bufferMutex);
    for (size_t r = 0; r < 3; ++r)
    {
        // The recorder gets the exact stamp, the store its float.
        const double time = std::stod(lines[r + 1].substr(0, lines[r + 1].find(',')));
        EXPECT_NEAR(time, xValues[r], 1e-3);
        EXPECT_EQ(lines[r + 1].substr(lines[r + 1].find(',')), values[r]);
    }
}

TEST_F(ReaderPass, RecordingWithoutChannelsReportsEachRow)
{
    const testsupport::TempDirectory directory("velkor-pass");
    ASSERT_FALSE(directory.path().empty());
    const std::string file = directory / "rows.csv";
    setNumberOfChannels(0);
    ASSERT_TRUE(startCSVRecording(file, {"a"}));
    OutputCapture err(2);
    sendAndPass("\n1\r\n2\r");
    err.restore();
    stopCSVRecording();
    EXPECT_EQ(err.lines(), std::vector<std::string>(2, "Error: Cannot write empty data vector to CSV"));
    EXPECT_EQ(getCSVRecordedDataPoints(), 0u);
    EXPECT_EQ(storedCount(), 2u);
}

// A device that has sent more than a pass may take (here a file standing in for it, which always has the
// next bytes ready): one pass reads 64 KiB at most, so the store's lock is never held for long, and the
// next pass goes on where it stopped, no row lost or joined at the cut.
TEST_F(ReaderPass, APassReadsAtMost64KiB)
{
    emptyStore();
    setNumberOfChannels(3);
    setViewerDataSize(10000);
    const int rowCount = 10000;
    std::string rows;
    for (int k = 0; k < rowCount; ++k)
        rows += "\n" + std::to_string(k) + "," + std::to_string(k + 1) + "," + std::to_string(k + 2) + "\r";
    ASSERT_GT(rows.size(), 2u * 64 * 1024);
    char path[] = "/tmp/velkor-device-XXXXXX";
    const int backlog = mkstemp(path);
    ASSERT_GE(backlog, 0);
    unlink(path);
    ASSERT_EQ(write(backlog, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    lseek(backlog, 0, SEEK_SET);
    dup2(backlog, hSerial.load());
    close(backlog);

    EXPECT_EQ(readSerialData(), CODE_ROW_COMPLETE);
    EXPECT_LE(lseek(hSerial.load(), 0, SEEK_CUR), 64 * 1024);
    EXPECT_GT(storedCount(), 0u);
    for (int pass = 0; pass < 10 && storedCount() < rowCount; ++pass)
        readSerialData();
    const Rows stored = storedRows();
    ASSERT_EQ(stored.size(), static_cast<size_t>(rowCount));
    for (int k = 0; k < rowCount; ++k)
        ASSERT_EQ(stored[k], (std::vector<float>{float(k), float(k + 1), float(k + 2)})) << k;
}

// The CSV write of a pass comes after the pass has released the store: while the disk stalls, the rows
// are already in the store and a frame can take the store's lock (and the panel read the recorder's
// status). The pass's rows go out in one write.
TEST_F(ReaderPass, AStalledRecordingDoesNotHoldTheStore)
{
    testsupport::TempWorkingDirectory workDir("velkor-pass");
    emptyStore();
    setNumberOfChannels(2);
    setViewerDataSize(1000);
    ASSERT_TRUE(startCSVRecording("stalled.csv", {"a", "b"}));
    StalledFile::instance().hold(std::filesystem::absolute("stalled.csv").string());

    device.send("\n1,2\r\n3,4\r\n5,6\r");
    ASSERT_TRUE(device.waitQueued(15));
    std::thread pass([] { readSerialData(); });
    ASSERT_TRUE(StalledFile::instance().waitForWrite());

    // Taken while the write still waits (tried for a while: a pass that kept the lock for its write would
    // never let go of it before the release below).
    const bool storeFree = PtyDevice::waitFor(
        []
        {
            if (!bufferMutex.try_lock())
                return false;
            bufferMutex.unlock();
            return true;
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(storeFree);
    EXPECT_TRUE(StalledFile::instance().writeWaiting());
    if (storeFree)
    {
        EXPECT_EQ(storedRows(), (Rows{{1, 2}, {3, 4}, {5, 6}}));
    }
    // Nor does the recording section, which shows the recorder's name every frame.
    std::atomic<bool> nameRead{false};
    std::thread panel(
        [&]
        {
            getCSVCurrentFilename();
            nameRead.store(true);
        });
    EXPECT_TRUE(PtyDevice::waitFor([&] { return nameRead.load(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(StalledFile::instance().writeWaiting());

    StalledFile::instance().release();
    pass.join();
    panel.join();
    stopCSVRecording();
    EXPECT_EQ(StalledFile::instance().writeCount(), 1) << "the pass's rows went out in more than one write";
    StalledFile::instance().stop();
    const std::vector<std::string> lines = fileLines("stalled.csv");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].substr(lines[3].find(',')), ",5.000000,6.000000");
}

// Closing and reopening the port restarts the store's time base (the plots start again near 0), not the
// recording's time: it goes on by the time that really passed, so the outage shows as a gap, and it never
// runs backwards.
TEST_F(ReaderPass, ARecordingsTimeGoesOnAcrossAReopenedPort)
{
    testsupport::TempWorkingDirectory workDir("velkor-pass");
    setNumberOfChannels(1);
    ASSERT_TRUE(startCSVRecording("rec.csv", {"a"}));
    sendAndPass("\n1\r");
    sendAndPass("\n2\r");
    // Row 2 was read before this moment, and the pass that restarts the time base begins after the other
    // one: the outage the file must show spans at least the time between them.
    const auto secondRead = std::chrono::steady_clock::now();

    closePortLikePanel();
    PtyDevice next;
    const auto restartPass = std::chrono::steady_clock::now();
    {
        OutputCapture out(1); // the store's reset line
        readSerialData();
    }
    const double outage = std::chrono::duration<double>(restartPass - secondRead).count();
    ASSERT_EQ(openPortLikePanel(next.path()), CODE_SUCCESS);
    sendAndPassOn(next, "\n3\r\n4\r");
    float firstStampAfterReopen = -1.0f;
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        if (xValues.size() == 2)
            firstStampAfterReopen = xValues.front();
    }
    stopCSVRecording();

    const std::vector<std::string> lines = fileLines("rec.csv");
    ASSERT_EQ(lines.size(), 5u);
    std::vector<double> times;
    for (size_t i = 1; i < lines.size(); ++i)
        times.push_back(std::stod(lines[i]));
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << testing::PrintToString(times);
    ASSERT_GE(firstStampAfterReopen, 0.0f);
    // The file's step across the reopen is the stamp on the new axis plus at least the outage before the
    // axis restarted; the margin is the rounding of the file's two six-decimal times.
    EXPECT_GE(times[2] - times[1], firstStampAfterReopen + outage - 2e-6) << "outage " << outage << " s";
}
