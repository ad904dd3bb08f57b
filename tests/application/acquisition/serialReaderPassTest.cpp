// One reader pass at a time (readSerialData on the test thread) against a pseudo-terminal: the wire format
// as stored, every row of a burst in one pass, padding from the store, the channel count change, the
// resets on close and open, read failures and recording.
#include "acquisitionState.h"
#include "channelStore.h"
#include "csvRecorder.h"
#include "dataReceptionSettings.h"
#include "outputCapture.h"
#include "portControl.h"
#include "ptyDevice.h"
#include "serialLinkInternal.h"
#include "serialReader.h"
#include "serialSettings.h"
#include "storeContents.h"
#include "tempDirectory.h"
#include "viewerSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>

using testsupport::OutputCapture;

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

// A row cut off by closing the port is not continued by the next port's first bytes, also when the
// close and the next open both fall between two passes (the port-open flag never reads false then).
class ReaderPassPortChange : public ReaderPass, public testing::WithParamInterface<bool>
{
};

TEST_P(ReaderPassPortChange, DropsTheRowCutOff)
{
    setNumberOfChannels(2);
    sendAndPass("\n1,2");
    closePortLikePanel();
    if (GetParam())
        readSerialData();

    PtyDevice next;
    ASSERT_EQ(openPortLikePanel(next.path()), CODE_SUCCESS);
    EXPECT_EQ(sendAndPassOn(next, "3\r\n4,5\r"), CODE_ROW_COMPLETE);
    EXPECT_EQ(storedRows(), (Rows{{4, 5}}));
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

TEST_F(ReaderPass, RecordsEveryStoredRow)
{
    const testsupport::TempDirectory directory("velkor-pass");
    ASSERT_FALSE(directory.path().empty());
    const std::string file = directory / "rows.csv";
    setNumberOfChannels(2);
    ASSERT_TRUE(startCSVRecording(file, {"a", "b"}));
    sendAndPass("\n1.5,-2\r\n3,4\r\n5\r");
    stopCSVRecording();

    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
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
