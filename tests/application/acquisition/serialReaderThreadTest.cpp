// The real reader thread (startSerialThread) against a pseudo-terminal: a fast device, the time stamps, a
// trickling device, the pause, closing and reopening, the controls while the device is silent, a device
// that disappears, floods that never end a row, and output streams that stall. The store is polled with a
// generous deadline; nothing here measures speed.
//
// Index of this file:
// [SECTION] Seeing what the reader does
// [SECTION] Fixture and helpers
// [SECTION] A fast device
// [SECTION] Time stamps and a trickling device
// [SECTION] Controls: channel count, pause, close, end
// [SECTION] Failures and floods
// [SECTION] Output streams that stall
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
#include "serialTerminal.h"
#include "stalledStream.h"
#include "storeContents.h"
#include "tempWorkingDirectory.h"
#include "viewerSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <thread>

//-----------------------------------------------------------------------------
// [SECTION] Seeing what the reader does
//-----------------------------------------------------------------------------

static pthread_t readerThreadId;
static std::atomic<bool> readerThreadKnown{false};
static bool prv_onReaderThread()
{
    return readerThreadKnown.load() && pthread_equal(pthread_self(), readerThreadId);
}

// Whether this thread holds portReadMutex, kept by the lock and unlock wrappers below.
static thread_local bool holdsPortLock = false;

// A place where the reader stops until the test lets it go on. The test learns that the reader is there,
// and the reader that it may go on, from the same condition, never from the clock.
class ReaderHold
{
public:
    // On the reader thread: stops here until letGo().
    void stopHere()
    {
        std::unique_lock<std::mutex> lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
    }
    // On the test thread: whether the reader got here within `limit`.
    bool waitUntilHeld(std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, [this] { return held; });
    }
    void letGo()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            held = false;
        }
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
};

// Holds the reader inside the flush it makes while paused, once (after the flush itself): a test sends what
// must arrive after the last paused flush meanwhile.
static std::atomic<bool> holdInPausedFlush{false};
static ReaderHold pausedFlushHold;

// The queues flushed, seen through the linker (-Wl,--wrap=tcflush): a pseudo-terminal hands output to the
// other side at once, so only the call itself shows whether output would be thrown away. The reader's
// flushes are counted apart, with those it made without holding portReadMutex; the output flushes of a
// close keep their descriptor and whether the descriptor was still open then.
extern "C" int __real_tcflush(int fd, int queue);
static std::atomic<int> inputFlushes{0};
static std::atomic<int> readerOtherFlushes{0};
static std::atomic<int> readerFlushesWithoutLock{0};
static std::atomic<int> outputFlushedFd{-1};
extern "C" int __wrap_tcflush(int fd, int queue)
{
    const int result = __real_tcflush(fd, queue);
    if (!prv_onReaderThread())
    {
        if (queue == TCOFLUSH && result == 0)
            outputFlushedFd.store(fd);
        return result;
    }
    (queue == TCIFLUSH ? inputFlushes : readerOtherFlushes).fetch_add(1);
    if (!holdsPortLock)
        readerFlushesWithoutLock.fetch_add(1);
    if (queue == TCIFLUSH && isDataReceptionPaused() && holdInPausedFlush.exchange(false))
    {
        pausedFlushHold.stopHere();
    }
    return result;
}

// The reads of the port, seen through the linker (-Wl,--wrap=read): a pseudo-terminal hands the bytes
// over asynchronously, so only the reads themselves show that the reader has taken what was sent. Paused
// turns never read the port.
//
// Also a device that answers every read that took something with its next byte (written to the device
// side held in `answerReadsOn`, -1 for none), so that it always has exactly one byte on the way: a device
// that trickles as fast as the reader lets it. And a hold inside the reader's read, once, after the read
// that brings the port's bytes to at least `holdInReadAfterBytes` (portReadMutex is held there).
extern "C" ssize_t __real_read(int fd, void* data, size_t size);
static std::atomic<long> portReads{0};
static std::atomic<long> portBytes{0};
static std::atomic<int> answerReadsOn{-1};
static std::atomic<long> holdInReadAfterBytes{-1};
static ReaderHold inReadHold;
extern "C" ssize_t __wrap_read(int fd, void* data, size_t size)
{
    const ssize_t got = __real_read(fd, data, size);
    if (fd != hSerial.load())
        return got;
    portReads.fetch_add(1);
    if (got <= 0)
        return got;
    const long bytes = portBytes.fetch_add(got) + got;
    const int answerOn = answerReadsOn.load();
    if (answerOn >= 0 && prv_onReaderThread())
    {
        static const char kRow[] = "\n7\r";
        static size_t next = 0;
        [[maybe_unused]] const ssize_t sent = write(answerOn, &kRow[next++ % 3], 1);
    }
    const long holdAfter = holdInReadAfterBytes.load();
    if (holdAfter >= 0 && bytes >= holdAfter && prv_onReaderThread() && holdInReadAfterBytes.exchange(-1) >= 0)
    {
        inReadHold.stopHere();
    }
    return got;
}

// The reader's read of the channel count, seen through the linker (-Wl,--wrap on the function's mangled
// name, _Z19getNumberOfChannelsv): once armed, the reader stops right after it has read the count, until the
// test lets it go on.
extern "C" int __real__Z19getNumberOfChannelsv();
static std::atomic<bool> holdAfterChannelCount{false};
static ReaderHold afterChannelCountHold;
extern "C" int __wrap__Z19getNumberOfChannelsv()
{
    const int count = __real__Z19getNumberOfChannelsv();
    if (prv_onReaderThread() && holdAfterChannelCount.exchange(false))
    {
        afterChannelCountHold.stopHere();
    }
    return count;
}

// Holds the reader once, between its read and its store: at the first time it asks for the store after it
// has read at least `holdBeforeStoreAfterBytes` bytes of the port.
static std::atomic<long> holdBeforeStoreAfterBytes{-1};
static ReaderHold beforeStoreHold;

// Holds the reader once, when it next asks for portReadMutex: in a running pass, that is after the pass has
// looked for a new port session and before it reads the port.
static std::atomic<bool> holdBeforePortLock{false};
static ReaderHold beforePortLockHold;

// The reader asking for the store, seen through the linker (-Wl,--wrap=pthread_mutex_lock): while a test
// holds bufferMutex, a reader that waits for it has read and stamped everything it read before. Also keeps
// holdsPortLock (with the unlock wrapper).
extern "C" int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
extern "C" int __real_pthread_mutex_unlock(pthread_mutex_t* mutex);
static std::atomic<bool> readerWaitsForStore{false};
extern "C" int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (mutex == portReadMutex.native_handle())
    {
        if (prv_onReaderThread() && holdBeforePortLock.exchange(false))
        {
            beforePortLockHold.stopHere();
        }
        const int result = __real_pthread_mutex_lock(mutex);
        holdsPortLock = result == 0;
        return result;
    }
    if (mutex != bufferMutex.native_handle() || !prv_onReaderThread())
        return __real_pthread_mutex_lock(mutex);
    const long holdAfter = holdBeforeStoreAfterBytes.load();
    if (holdAfter >= 0 && portBytes.load() >= holdAfter && holdBeforeStoreAfterBytes.exchange(-1) >= 0)
    {
        beforeStoreHold.stopHere();
    }
    readerWaitsForStore.store(true);
    const int result = __real_pthread_mutex_lock(mutex);
    readerWaitsForStore.store(false);
    return result;
}
extern "C" int __wrap_pthread_mutex_unlock(pthread_mutex_t* mutex)
{
    if (mutex == portReadMutex.native_handle())
        holdsPortLock = false;
    return __real_pthread_mutex_unlock(mutex);
}

// The reader waiting for the port, seen through the linker (-Wl,--wrap=ppoll): how many waits on the open
// port have begun, whether one is under way, and how many ended because the port was closed (the second
// descriptor the reader waits on, which every close signals).
extern "C" int __real_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);
static std::atomic<long> portWaits{0};
static std::atomic<bool> readerWaitsForPort{false};
static std::atomic<long> portWaitsEndedByAClose{0};
extern "C" int __wrap_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask)
{
    const bool onPort = prv_onReaderThread() && count > 0 && fds[0].fd == hSerial.load();
    if (onPort)
    {
        readerWaitsForPort.store(true);
        portWaits.fetch_add(1);
    }
    const int result = __real_ppoll(fds, count, timeout, mask);
    if (onPort)
    {
        if (result > 0 && count > 1 && (fds[1].revents & POLLIN) != 0)
            portWaitsEndedByAClose.fetch_add(1);
        readerWaitsForPort.store(false);
    }
    return result;
}

using Clock = std::chrono::steady_clock;
using testsupport::fileLines;
using testsupport::OutputCapture;
using testsupport::StalledStream;

// Sends the bytes and waits until the reader has read them all.
static bool sendAndWaitRead(PtyDevice& device, const std::string& bytes)
{
    const long before = portBytes.load();
    device.send(bytes);
    return PtyDevice::waitFor([&] { return portBytes.load() >= before + static_cast<long>(bytes.size()); });
}

//-----------------------------------------------------------------------------
// [SECTION] Fixture and helpers
//-----------------------------------------------------------------------------

static std::vector<float> storedTimes()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    return xValues;
}

static bool waitStored(size_t count, std::chrono::seconds limit = std::chrono::seconds(30))
{
    return PtyDevice::waitFor([&] { return storedCount() == count; }, limit);
}

// Waits until the newest stored row is `row`.
static bool waitNewestRow(const std::vector<float>& row)
{
    return PtyDevice::waitFor(
        [&]
        {
            const Rows rows = storedRows();
            return !rows.empty() && rows.back() == row;
        });
}

static double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class ReaderThread : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetAcquisitionState();
        threadRunning.store(true);
        reader = std::thread(
            [this]
            {
                readerThreadId = pthread_self();
                readerThreadKnown.store(true);
                startSerialThread();
                readerThreadKnown.store(false);
                readerEnded.store(true);
            });
        ASSERT_EQ(openPortLikePanel(device.path()), CODE_SUCCESS);
    }
    void TearDown() override
    {
        holdInPausedFlush.store(false);
        holdBeforeStoreAfterBytes.store(-1);
        holdInReadAfterBytes.store(-1);
        holdAfterChannelCount.store(false);
        holdBeforePortLock.store(false);
        answerReadsOn.store(-1);
        pausedFlushHold.letGo();
        beforeStoreHold.letGo();
        inReadHold.letGo();
        afterChannelCountHold.letGo();
        beforePortLockHold.letGo();
        endSerialThread();
        // A reader that never ends has failed its case already; the other cases still run.
        if (reader.joinable())
        {
            if (PtyDevice::waitFor([this] { return readerEnded.load(); }))
                reader.join();
            else
                reader.detach();
        }
        closePortLikePanel();
    }

    // Waits for a pass that began after the pause was lifted: paused turns never read the port, so the
    // turn that reads it next is not paused, and a paused turn still under way has ended before it.
    static void waitForAPassAfterPlay()
    {
        const long reads = portReads.load();
        ASSERT_TRUE(PtyDevice::waitFor([&] { return portReads.load() > reads; }));
    }

    // Waits for a pass that began after this call, while the device sends nothing: such a pass reads the
    // port once, so of two reads that end after the call the second belongs to a later pass.
    static void waitForAPassBegunNow()
    {
        const long reads = portReads.load();
        ASSERT_TRUE(PtyDevice::waitFor([&] { return portReads.load() >= reads + 2; }));
    }

    // Seconds from the store's time origin to now, as the stamps count them (no pause under way).
    static double acquisitionNow()
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        return acquisitionNowHeld();
    }
    // The same, for a caller that holds bufferMutex.
    static double acquisitionNowHeld()
    {
        return secondsBetween(startTime1, Clock::now()) - totalPausedDuration;
    }

    // Sets the channel count and waits until the reader has begun a pass with it. A pass reads the count
    // once, at its start; one that began before the change would store the rows sent next with the old
    // count (on a slow machine, or under emulation, that pass can still be reading when they arrive).
    static void useChannels(int count)
    {
        setNumberOfChannels(count);
        ASSERT_TRUE(PtyDevice::waitFor(
            [count]
            {
                std::lock_guard<std::mutex> lock(bufferMutex);
                return channelsData.size() == static_cast<size_t>(count);
            }));
    }

    PtyDevice device;
    std::thread reader;
    std::atomic<bool> readerEnded{false};
};

// The rows of a recording in its file: each line's values as numbers, checked against the row's number
// (every row carries n, 2n and -n) and the time never decreasing. The numbers in file order.
static std::vector<int> recordedNumbers(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "Timestamp,n,twice,negative");
    std::vector<int> numbers;
    double previousTime = 0;
    while (std::getline(in, line))
    {
        double time;
        int n, twice, negative;
        if (std::sscanf(line.c_str(), "%lf,%d.000000,%d.000000,%d.000000", &time, &n, &twice, &negative) !=
                4 ||
            twice != 2 * n || negative != -n || time < previousTime)
        {
            ADD_FAILURE() << "line " << numbers.size() + 2 << ": " << line;
            break;
        }
        previousTime = time;
        numbers.push_back(n);
    }
    return numbers;
}

//-----------------------------------------------------------------------------
// [SECTION] A fast device
//-----------------------------------------------------------------------------

// Every row of a device far faster than one row per pass is stored and recorded, in order, none lost
// and none joined to another. A recording stopped and another started while the rows stream in: each
// file holds one unbroken run of what was stored while it ran, the first from the first row, the second
// up to the last, and no row in both.
TEST_F(ReaderThread, StoresAndRecordsEveryRowOfAFastDevice)
{
    testsupport::TempWorkingDirectory workDir("velkor-reader");
    const int rowCount = 20000;
    useChannels(3);
    setViewerDataSize(10000);
    const std::vector<std::string> columns = {"n", "twice", "negative"};
    ASSERT_TRUE(startCSVRecording("first.csv", columns));
    // A pass gives its rows to the recording that ran when it began.
    waitForAPassBegunNow();

    // The pty blocks this writer whenever the reader falls behind.
    size_t firstCount = 0;
    for (int k = 0; k < rowCount; k += 100)
    {
        if (k == rowCount / 2)
        {
            stopCSVRecording();
            firstCount = getCSVRecordedDataPoints();
            ASSERT_TRUE(startCSVRecording("second.csv", columns));
        }
        std::string chunk;
        for (int i = k; i < k + 100; ++i)
            chunk += "\n" + std::to_string(i) + "," + std::to_string(2 * i) + "," + std::to_string(-i) + "\r";
        device.send(chunk);
    }
    EXPECT_TRUE(PtyDevice::waitFor(
        []
        {
            const Rows rows = storedRows();
            return !rows.empty() && rows.back()[0] == float(rowCount - 1);
        }));
    // The last pass's rows go to the file after it has released the store: let it end first.
    endSerialThread();
    reader.join();
    const size_t secondCount = getCSVRecordedDataPoints();
    stopCSVRecording();

    const std::vector<int> first = recordedNumbers("first.csv");
    const std::vector<int> second = recordedNumbers("second.csv");
    ASSERT_EQ(first.size(), firstCount);
    ASSERT_EQ(second.size(), secondCount);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first.front(), 0);
    EXPECT_EQ(second.back(), rowCount - 1);
    EXPECT_LT(first.back(), second.front());
    for (const std::vector<int>* numbers : {&first, &second})
    {
        for (size_t i = 1; i < numbers->size(); ++i)
            ASSERT_EQ((*numbers)[i], (*numbers)[i - 1] + 1);
    }

    const Rows rows = storedRows();
    ASSERT_EQ(rows.size(), 10000u);
    for (size_t r = 0; r < rows.size(); ++r)
        ASSERT_EQ(rows[r], (std::vector<float>{float(10000 + r), float(2 * (10000 + r)), -float(10000 + r)}));
}

//-----------------------------------------------------------------------------
// [SECTION] Time stamps and a trickling device
//-----------------------------------------------------------------------------

// Rows are stamped when they arrive: each stamp lies between the moment its row was sent and the moment
// the reader was seen to have taken it, so rows written together carry one stamp and rows written apart
// are stamped apart by at least the time between them. That holds also for a row that arrives while a
// frame holds the store: the reader reads and stamps it without waiting for the store, and only then waits.
// The stamps are compared as the store keeps them, in float, which rounding keeps in order.
TEST_F(ReaderThread, StampsEachRowWhenItArrives)
{
    useChannels(1);
    const double firstSent = acquisitionNow();
    device.send("\n1\r\n2\r");
    ASSERT_TRUE(waitStored(2));
    const double secondStored = acquisitionNow();

    double thirdSent = 0.0;
    double thirdStamped = 0.0;
    {
        std::lock_guard<std::mutex> frame(bufferMutex);
        thirdSent = acquisitionNowHeld();
        ASSERT_TRUE(sendAndWaitRead(device, "\n3\r"));
        ASSERT_TRUE(PtyDevice::waitFor([] { return readerWaitsForStore.load(); }));
        thirdStamped = acquisitionNowHeld();
    }
    ASSERT_TRUE(waitStored(3));
    const double fourthSent = acquisitionNow();
    device.send("\n4\r");
    ASSERT_TRUE(waitStored(4));
    const double fourthStored = acquisitionNow();

    const std::vector<float> times = storedTimes();
    EXPECT_EQ(times[1], times[0]);
    EXPECT_GE(times[0], static_cast<float>(firstSent));
    EXPECT_LE(times[1], static_cast<float>(secondStored));
    EXPECT_GE(times[2], static_cast<float>(thirdSent));
    EXPECT_LE(times[2], static_cast<float>(thirdStamped)) << "stamped when stored, not when read";
    EXPECT_GE(times[3], static_cast<float>(fourthSent));
    EXPECT_LE(times[3], static_cast<float>(fourthStored));
}

// A device that sends one byte at a time, each taken by a read of its own: the rows are stored whole, and
// each is stamped at the read of its last byte, not of its first.
TEST_F(ReaderThread, StoresTheRowsOfATricklingDeviceWhole)
{
    useChannels(2);
    const std::string rows = "\n12,-3.5\r\n0.25,7\r";
    double lastByteSent = 0.0;
    for (char byte : rows)
    {
        lastByteSent = acquisitionNow();
        ASSERT_TRUE(sendAndWaitRead(device, std::string(1, byte)));
    }
    ASSERT_TRUE(waitStored(2));
    EXPECT_EQ(storedRows(), (Rows{{12, -3.5f}, {0.25f, 7}}));
    // A margin for the float the store keeps, far below a read's time.
    EXPECT_GE(storedTimes()[1] + 1e-5, lastByteSent);
}

// A device that trickles as fast as the reader lets it: it sends its next byte the moment the reader has read
// the last one, so a byte is always on the way and every wait for the device ends at once. The reader
// still turns at most once a millisecond: 400 turns (one read each) take at least about 400 ms. A slow or
// loaded machine only makes the turns come later; without the spacing they come as fast as the bytes, in
// a few tens of microseconds each.
TEST_F(ReaderThread, ATricklingDeviceWakesTheReaderAtMostAboutOnceAMillisecond)
{
    useChannels(1);
    const long turns = 400;
    const long readsBefore = portReads.load();
    const Clock::time_point start = Clock::now();
    answerReadsOn.store(device.master());
    device.send("\n");
    const bool allTurns = PtyDevice::waitFor([&] { return portReads.load() >= readsBefore + turns; });
    const double elapsed = secondsBetween(start, Clock::now());
    answerReadsOn.store(-1);
    ASSERT_TRUE(allTurns);
    // Half the spacing's bound: the first turn may have begun before `start`, and one turn may have been
    // slow to reach its read.
    EXPECT_GE(elapsed, 0.5 * turns * 1e-3) << turns << " turns in " << elapsed * 1e3 << " ms";
}

//-----------------------------------------------------------------------------
// [SECTION] Controls: channel count, pause, close, end
//-----------------------------------------------------------------------------

// The reader waits for a device that sends nothing, and still takes a new channel count, the pause, the
// close and its own end at its next turn.
TEST_F(ReaderThread, ControlsTakeEffectWhileTheDeviceIsSilent)
{
    useChannels(1);
    device.send("\n1\r");
    ASSERT_TRUE(waitStored(1));

    useChannels(2);
    device.send("\n1,2\r");
    ASSERT_TRUE(waitStored(1));

    const int flushes = inputFlushes.load();
    pauseIncomingData.store(true);
    EXPECT_TRUE(PtyDevice::waitFor([&] { return inputFlushes.load() > flushes; }));
    pauseIncomingData.store(false);
    waitForAPassAfterPlay();

    {
        OutputCapture out(1); // the store's reset line
        closePortLikePanel();
        EXPECT_TRUE(waitStored(0));
    }
    PtyDevice next;
    ASSERT_EQ(openPortLikePanel(next.path()), CODE_SUCCESS);
    next.send("\n3,4\r");
    ASSERT_TRUE(waitStored(1));

    endSerialThread();
    EXPECT_TRUE(PtyDevice::waitFor([this] { return readerEnded.load(); }));
}

// While paused, what arrives is thrown away (and only that: what the program sent but the device has not
// taken yet is kept), the time axis stands still, and a row cut off by the pause is not continued.
TEST_F(ReaderThread, PauseDiscardsInputAndKeepsPausedTimeOutOfTheAxis)
{
    useChannels(2);
    // In one write, so they reach the reader together: once the first row is stored, the parser is inside
    // the second when the pause comes.
    device.send("\n1,1\r\n2,2");
    ASSERT_TRUE(waitStored(1));
    const Clock::time_point firstSeen = Clock::now();

    pauseIncomingData.store(true);
    const Clock::time_point pauseStart = Clock::now();
    // A paused turn flushes the input: once one has, the pass that may have been under way has ended.
    const int flushesBefore = inputFlushes.load();
    ASSERT_TRUE(PtyDevice::waitFor([&] { return inputFlushes.load() > flushesBefore; }));
    device.send("\n9,9\r");
    EXPECT_TRUE(device.waitConsumed()); // flushed by the paused reader
    std::this_thread::sleep_until(pauseStart + std::chrono::milliseconds(1200));
    pauseIncomingData.store(false);
    const double paused = secondsBetween(pauseStart, Clock::now());
    // A paused turn that read the flag just before it cleared still flushes once: let it end, as a
    // device's next row would after a person presses Play.
    waitForAPassAfterPlay();
    EXPECT_EQ(readerOtherFlushes.load(), 0);

    device.send("3\r\n4,4\r");
    ASSERT_TRUE(waitNewestRow({4, 4}));
    const double elapsed = secondsBetween(firstSeen, Clock::now());

    ASSERT_EQ(storedRows(), (Rows{{1, 1}, {4, 4}}));
    const std::vector<float> times = storedTimes();
    const double step = times[1] - times[0];
    EXPECT_GE(step, 0.0);
    EXPECT_LT(step, elapsed - paused / 2) << "the pause was counted on the time axis";
}

// Stop means stop: rows that reach the port between Stop and Play after the last flush of a paused turn
// (the reader is held there while they arrive) are neither stored nor recorded after Play; the row sent
// after Play is. Every flush the reader makes, paused or at Play, is made under portReadMutex, so that none
// meets a port being closed.
TEST_F(ReaderThread, RowsSentWhileStoppedAreNeverStoredOrRecorded)
{
    testsupport::TempWorkingDirectory workDir("velkor-reader");
    useChannels(1);
    ASSERT_TRUE(startCSVRecording("stop.csv", {"n"}));
    waitForAPassBegunNow();
    ASSERT_TRUE(sendAndWaitRead(device, "\n1\r"));
    ASSERT_TRUE(waitStored(1));

    holdInPausedFlush.store(true);
    pauseIncomingData.store(true);
    ASSERT_TRUE(pausedFlushHold.waitUntilHeld());
    device.send("\n2\r\n3\r");
    const bool arrivedWhileStopped = device.waitQueued(6);
    pauseIncomingData.store(false);
    pausedFlushHold.letGo();
    ASSERT_TRUE(arrivedWhileStopped);
    waitForAPassAfterPlay();

    ASSERT_TRUE(sendAndWaitRead(device, "\n4\r"));
    ASSERT_TRUE(waitNewestRow({4}));
    // The pass's rows go to the file once it has released the store: let it end first.
    endSerialThread();
    reader.join();
    stopCSVRecording();
    EXPECT_EQ(storedRows(), (Rows{{1}, {4}}));
    const std::vector<std::string> lines = fileLines("stop.csv");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ",1.000000");
    EXPECT_EQ(lines[2].substr(lines[2].find(',')), ",4.000000");
    EXPECT_EQ(readerFlushesWithoutLock.load(), 0);
}

// Where the reader is held while the channel count goes from two to one and a recording starts: right
// after it has read the count (the row for two channels is sent meanwhile), inside its read of the port
// after it has read that row, or between that read and the storing of the row.
namespace
{
enum class HoldPlace
{
    AfterItsReadOfTheChannelCount,
    InsideItsReadOfThePort,
    BetweenItsReadAndItsStore
};

const char* nameOf(HoldPlace place)
{
    switch (place)
    {
    case HoldPlace::AfterItsReadOfTheChannelCount:
        return "AfterItsReadOfTheChannelCount";
    case HoldPlace::InsideItsReadOfThePort:
        return "InsideItsReadOfThePort";
    case HoldPlace::BetweenItsReadAndItsStore:
        break;
    }
    return "BetweenItsReadAndItsStore";
}

void PrintTo(HoldPlace place, std::ostream* os)
{
    *os << nameOf(place);
}
} // namespace

class ReaderThreadRecordingWidth : public ReaderThread, public testing::WithParamInterface<HoldPlace>
{
};

// A recording started right after the channel count changed gets only rows of its header's width: the
// pass under way, which read the old count, gives its rows to no recording that started after that.
TEST_P(ReaderThreadRecordingWidth, ARecordingStartedAfterAChannelCountChangeGetsOnlyRowsOfItsWidth)
{
    testsupport::TempWorkingDirectory workDir("velkor-reader");
    useChannels(2);
    const std::string wide = "\n1,2\r";
    const long wideRead = portBytes.load() + static_cast<long>(wide.size());
    ReaderHold* hold = nullptr;
    switch (GetParam())
    {
    case HoldPlace::AfterItsReadOfTheChannelCount:
        hold = &afterChannelCountHold;
        holdAfterChannelCount.store(true);
        ASSERT_TRUE(hold->waitUntilHeld());
        // Before the pass reads the port, so that the pass that read the old count reads this row.
        device.send(wide);
        ASSERT_TRUE(device.waitQueued(static_cast<int>(wide.size())));
        break;
    case HoldPlace::InsideItsReadOfThePort:
        hold = &inReadHold;
        holdInReadAfterBytes.store(wideRead);
        device.send(wide);
        break;
    case HoldPlace::BetweenItsReadAndItsStore:
        hold = &beforeStoreHold;
        holdBeforeStoreAfterBytes.store(wideRead);
        device.send(wide);
        break;
    }
    ASSERT_TRUE(hold->waitUntilHeld());
    setNumberOfChannels(1);
    const bool started = startCSVRecording("narrow.csv", {"a"});
    hold->letGo();
    ASSERT_TRUE(started);

    useChannels(1);
    device.send("\n5\r");
    ASSERT_TRUE(waitNewestRow({5}));
    endSerialThread();
    reader.join();
    stopCSVRecording();
    const std::vector<std::string> lines = fileLines("narrow.csv");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Timestamp,a");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 1) << lines[i];
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ",5.000000");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderThreadRecordingWidth,
                         testing::Values(HoldPlace::AfterItsReadOfTheChannelCount,
                                         HoldPlace::InsideItsReadOfThePort,
                                         HoldPlace::BetweenItsReadAndItsStore),
                         [](const testing::TestParamInfo<HoldPlace>& info) { return std::string(nameOf(info.param)); });

// Stopped, the port closed and opened again, then Play: the store starts again with the reopened port's
// rows on an axis from near 0, as after any reopen, and a recording's time leaves the stopped time out
// across the reopen as it does without one.
TEST_F(ReaderThread, AReopenWhileStoppedRestartsTheAxisAndLeavesTheStoppedTimeOut)
{
    testsupport::TempWorkingDirectory workDir("velkor-reader");
    useChannels(1);
    ASSERT_TRUE(startCSVRecording("reopen.csv", {"n"}));
    waitForAPassBegunNow();
    const Clock::time_point firstSent = Clock::now();
    ASSERT_TRUE(sendAndWaitRead(device, "\n1\r"));
    ASSERT_TRUE(waitStored(1));

    pauseIncomingData.store(true);
    const Clock::time_point pauseStart = Clock::now();
    const int flushes = inputFlushes.load();
    ASSERT_TRUE(PtyDevice::waitFor([&] { return inputFlushes.load() > flushes; }));
    closePortLikePanel();
    PtyDevice next;
    ASSERT_EQ(openPortLikePanel(next.path()), CODE_SUCCESS);
    std::this_thread::sleep_until(pauseStart + std::chrono::milliseconds(1200));
    OutputCapture out(1); // the store's reset line
    const Clock::time_point playAt = Clock::now();
    pauseIncomingData.store(false);
    const double paused = secondsBetween(pauseStart, playAt);
    waitForAPassAfterPlay();

    next.send("\n2\r");
    ASSERT_TRUE(waitNewestRow({2}));
    const Clock::time_point secondSeen = Clock::now();
    endSerialThread();
    reader.join();
    out.restore();
    stopCSVRecording();

    EXPECT_EQ(out.lines(), std::vector<std::string>{"[RESET WARNING] Clearing data with 1 data points"});
    EXPECT_EQ(storedRows(), (Rows{{2}}));
    EXPECT_LT(storedTimes()[0], secondsBetween(playAt, secondSeen)) << "not measured from a turn after Play";
    const std::vector<std::string> lines = fileLines("reopen.csv");
    ASSERT_EQ(lines.size(), 3u);
    const double step = std::stod(lines[2]) - std::stod(lines[1]);
    EXPECT_GE(step, 0.0);
    EXPECT_LT(step, secondsBetween(firstSent, secondSeen) - paused / 2) << "the stopped time was recorded";
}

TEST_F(ReaderThread, CloseAndReopenRestartTheStoreAndTheTimeAxis)
{
    useChannels(1);
    std::string rows;
    for (int k = 0; k < 1000; ++k)
        rows += "\n" + std::to_string(k) + "\r";
    device.send(rows);
    ASSERT_TRUE(waitStored(1000));
    ASSERT_TRUE(sendAndWaitRead(device, "\n5"));

    // Everything since the open lies on the old axis: a stamp after the reopen that kept it would be later
    // than the time since the close.
    OutputCapture out(1);
    const Clock::time_point closedAt = Clock::now();
    closePortLikePanel();
    ASSERT_TRUE(waitStored(0));

    PtyDevice next;
    ASSERT_EQ(openPortLikePanel(next.path()), CODE_SUCCESS);
    next.send("7\r\n8\r");
    ASSERT_TRUE(waitStored(1));
    const double sinceClose = secondsBetween(closedAt, Clock::now());
    out.restore();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"[RESET WARNING] Clearing data with 1000 data points"});
    EXPECT_EQ(storedRows(), (Rows{{8}}));
    // Measured from a turn after the close: the axis restarted.
    EXPECT_LT(storedTimes()[0], sinceClose);
}

// A close and an open of another device that both come after a pass has looked for a new port session and
// before it takes the port's lock (the reader is held there): the other device's rows are stored alone,
// on an axis restarted after the close, and the reset is reported once.
TEST_F(ReaderThread, ADeviceSwitchedDuringAPassRestartsTheStoreAndTheTimeAxis)
{
    useChannels(2);
    device.send("\n1,1\r\n1,2\r");
    ASSERT_TRUE(waitStored(2));

    OutputCapture out(1);
    holdBeforePortLock.store(true);
    ASSERT_TRUE(beforePortLockHold.waitUntilHeld());
    const Clock::time_point closedAt = Clock::now();
    closePortLikePanel();
    PtyDevice next;
    const BrelmCode_t opened = openPortLikePanel(next.path());
    next.send("\n2,1\r");
    const bool queued = next.waitQueued(5);
    beforePortLockHold.letGo();
    ASSERT_EQ(opened, CODE_SUCCESS);
    ASSERT_TRUE(queued);

    ASSERT_TRUE(waitNewestRow({2, 1}));
    const double sinceClose = secondsBetween(closedAt, Clock::now());
    out.restore();
    EXPECT_EQ(storedRows(), (Rows{{2, 1}})) << "the first device's rows were kept";
    EXPECT_LT(storedTimes()[0], sinceClose) << "stamped on the axis from before the close";
    EXPECT_EQ(out.lines(), std::vector<std::string>{"[RESET WARNING] Clearing data with 2 data points"});
}

// A close takes effect at once: the device can be opened again straight away (by this program or
// another), and the reader's wait on the port ends with the close rather than at its time limit, letting go
// of the closed file; what the program sent that the device never took is discarded before the close, not
// waited for. A round's wait may reach its time limit before the close comes (on a slow machine), so the
// rounds ask only that some wait ended by the close: without the wake-up none does.
TEST_F(ReaderThread, ACloseFreesTheDeviceAtOnceAndDiscardsUnsentOutput)
{
    useChannels(1);
    const long endedByACloseBefore = portWaitsEndedByAClose.load();
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const long waits = portWaits.load();
        ASSERT_TRUE(
            PtyDevice::waitFor([&] { return portWaits.load() > waits && readerWaitsForPort.load(); }));
        ASSERT_EQ(writeSerialString("never taken\r\n"), CODE_SUCCESS);
        const int fd = hSerial.load();
        outputFlushedFd.store(-1);
        closePortLikePanel();
        EXPECT_EQ(outputFlushedFd.load(), fd);
        ASSERT_EQ(openPortLikePanel(device.path()), CODE_SUCCESS);
    }
    EXPECT_GT(portWaitsEndedByAClose.load(), endedByACloseBefore);
}

//-----------------------------------------------------------------------------
// [SECTION] Failures and floods
//-----------------------------------------------------------------------------

// A device that disappears: one line, the read-error flag for the port panel, no line after it, and the
// reader reads the next port the user opens.
TEST_F(ReaderThread, VanishedDeviceIsReportedOnceAndTheReaderGoesOn)
{
    useChannels(1);
    device.send("\n1\r");
    ASSERT_TRUE(waitStored(1));

    OutputCapture err(2);
    device.closeMaster();
    ASSERT_TRUE(PtyDevice::waitFor([] { return errorInSerialReadings.load(); }));
    // Passes that each see the failed port: a new channel count takes effect at a pass.
    for (int count : {2, 1, 2, 1})
        useChannels(count);
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{std::string("Serial read error: ") + strerror(EIO)});

    closePortLikePanel(); // what the port panel does on the flag
    PtyDevice next;
    ASSERT_EQ(openPortLikePanel(next.path()), CODE_SUCCESS);
    EXPECT_FALSE(errorInSerialReadings.load());
    next.send("\n2\r");
    EXPECT_TRUE(waitNewestRow({2}));
}

// Megabytes without a carriage return: an endless number, endless values, endless commas. The reader
// keeps going and stores the rows that follow each flood.
TEST_F(ReaderThread, FloodsWithoutCarriageReturnDoNotStopTheReader)
{
    useChannels(2);
    const size_t floodBytes = 2 * 1024 * 1024;
    device.send("\n" + std::string(floodBytes, '7') + "\n5,6\r");
    std::string values = "\n";
    for (size_t i = 0; i < floodBytes / 2; ++i)
        values += "1,";
    device.send(values + "\r");
    device.send("\n" + std::string(floodBytes, ',') + "\r\n8,9\r");
    EXPECT_TRUE(waitStored(4, std::chrono::seconds(120)));
    EXPECT_EQ(storedRows(), (Rows{{5, 6}, {1, 1}, {1, 1}, {8, 9}}));
}

//-----------------------------------------------------------------------------
// [SECTION] Output streams that stall
//-----------------------------------------------------------------------------

// Standard output taken by something that has stopped reading it: the pass after a close empties the
// store and then waits to write its reset line, and meanwhile a frame takes the store (and finds it
// empty) while that line is still unwritten. The line goes out once the stream takes it.
TEST_F(ReaderThread, AStalledStandardOutputDoesNotHoldAFrame)
{
    useChannels(1);
    device.send("\n1\r\n2\r\n3\r");
    ASSERT_TRUE(waitStored(3));

    StalledStream out(1);
    ASSERT_TRUE(out.stalled());
    closePortLikePanel();
    const bool frameTookTheEmptiedStore = PtyDevice::waitFor(
        []
        {
            std::unique_lock<std::mutex> frame(bufferMutex, std::try_to_lock);
            return frame.owns_lock() && xValues.empty();
        });
    const std::string written = out.release("\n");
    EXPECT_TRUE(frameTookTheEmptiedStore);
    EXPECT_EQ(written, "[RESET WARNING] Clearing data with 3 data points\n");
}

// The error stream taken by something that has stopped reading it, and the device goes away: the
// read-error flag is up and the port panel's Close (which takes the store's lock and the port's) returns
// while the error line is still unwritten.
TEST_F(ReaderThread, AStalledErrorStreamDoesNotHoldAClose)
{
    useChannels(1);
    device.send("\n1\r");
    ASSERT_TRUE(waitStored(1));

    StalledStream err(2);
    ASSERT_TRUE(err.stalled());
    device.closeMaster();
    const bool flagRaised = PtyDevice::waitFor([] { return errorInSerialReadings.load(); });
    std::atomic<bool> closed{false};
    std::thread panel(
        [&]
        {
            closePortLikePanel();
            closed.store(true);
        });
    const bool closeReturned = PtyDevice::waitFor([&] { return closed.load(); });
    const std::string written = err.release("\n");
    panel.join();
    EXPECT_TRUE(flagRaised);
    EXPECT_TRUE(closeReturned);
    EXPECT_EQ(written, std::string("Serial read error: ") + strerror(EIO) + "\n");
}
