// The terminal's and the port panel's controls against the real reader thread and a pseudo-terminal
// device that keeps sending rows: Stop and Play, and a device that hangs up while the port is open.
#include "channelStore.h"
#include "dataReceptionSettings.h"
#include "portControl.h"
#include "ptyDevice.h"
#include "serialReader.h"
#include "serialSettings.h"
#include "serialTerminal.h"
#include "uiHarness.h"
#include "viewerSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The reader's flushes, seen through the linker (-Wl,--wrap=tcflush): a paused turn flushes the device's
// input.
extern "C" int __real_tcflush(int fd, int queue);
static std::atomic<int> flushes{0};
extern "C" int __wrap_tcflush(int fd, int queue)
{
    flushes.fetch_add(1);
    return __real_tcflush(fd, queue);
}

namespace
{
struct Store
{
    std::vector<float> times;
    std::vector<float> values;
};
} // namespace

static Store prv_storedNow()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    return {xValues, channelsData.empty() ? std::vector<float>() : channelsData[0]};
}

namespace
{

class TerminalWithReader : public testing::Test
{
protected:
    void SetUp() override
    {
        setNumberOfChannels(1);
        setViewerDataSize(10000);
        pauseIncomingData.store(false);
        threadRunning.store(true);
        reader = std::thread(startSerialThread);
        ASSERT_EQ(openPortLikePanel(device.path()), CODE_SUCCESS);
    }
    void TearDown() override
    {
        stopFeeding();
        closePortLikePanel();
        endSerialThread();
        reader.join();
        pauseIncomingData.store(false);
        errorInSerialReadings.store(false);
        setNumberOfChannels(0);
        setViewerDataSize(kDefaultBufferSize);
    }

    // The device sends the next of the rows 1, 2, 3, ... (a line feed opens a row, a carriage return
    // closes it).
    void sendRow() { device.send("\n" + std::to_string(nextRow.fetch_add(1)) + "\r"); }
    // A row every 5 ms until stopped.
    void startFeeding()
    {
        feeding.store(true);
        feeder = std::thread(
            [this]
            {
                while (feeding.load())
                {
                    sendRow();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }
    void stopFeeding()
    {
        feeding.store(false);
        if (feeder.joinable())
            feeder.join();
    }

    std::function<void()> draw;
    PtyDevice device;
    std::thread reader, feeder;
    std::atomic<bool> feeding{false};
    std::atomic<int> nextRow{1};
    UiHarness ui{[this] { draw(); }};
};

TEST_F(TerminalWithReader, StopHoldsTheStoreAndPlayResumesWithoutAGapInTheTimeAxis)
{
    draw = [] { serialTerminal(); };
    startFeeding();
    ASSERT_TRUE(PtyDevice::waitFor([] { return prv_storedNow().times.size() >= 20; }));

    ui.frame();
    ui.click("Stop");
    ASSERT_TRUE(isDataReceptionPaused());
    const auto stoppedAt = std::chrono::steady_clock::now();
    // Once a paused turn has flushed the device's input, a pass under way at the click has ended and
    // stored what it read.
    const int flushesAtStop = flushes.load();
    ASSERT_TRUE(PtyDevice::waitFor([&] { return flushes.load() > flushesAtStop; }));
    const Store paused = prv_storedNow();
    // The device goes on sending, a hundred rows at its pace of one every 5 ms (a pause long beside the
    // time between two rows, which the time axis must not show), and all of it is thrown away by the paused
    // turns.
    const int firstRowWhileStopped = nextRow.load();
    ASSERT_TRUE(PtyDevice::waitFor([&] { return nextRow.load() >= firstRowWhileStopped + 100; }));
    stopFeeding();
    const int flushesAfterFeeding = flushes.load();
    ASSERT_TRUE(PtyDevice::waitFor([&] { return flushes.load() > flushesAfterFeeding; }));
    const Store later = prv_storedNow();
    EXPECT_EQ(later.times, paused.times);
    EXPECT_EQ(later.values, paused.values);

    // Every frame still adds a line: the same newest value.
    ui.frames(3);
    const std::string newest = std::to_string(static_cast<int>(paused.values.back())) + ".0000";
    EXPECT_TRUE(ui.showsRun(newest)) << ui.screen();

    const int firstRowAfterPlay = nextRow.load();
    ui.click("Play");
    ASSERT_FALSE(isDataReceptionPaused());
    const double pausedSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stoppedAt).count();
    startFeeding();
    ASSERT_TRUE(PtyDevice::waitFor([&] { return prv_storedNow().times.size() > paused.times.size(); }));
    const Store resumed = prv_storedNow();
    const float before = paused.times.back();
    const float after = resumed.times[paused.times.size()];
    // The pause is not on the time axis: the next row's stamp is later, but by less than the pause.
    EXPECT_GT(after, before);
    EXPECT_LT(after - before, pausedSeconds);
    // What arrived while paused was dropped: the rows go on from what the device sent after Play.
    EXPECT_GE(resumed.values[paused.times.size()], static_cast<float>(firstRowAfterPlay));
}

// The reader reports a device that went away through the read-error flag; the port panel closes the port
// in its next frame and says why.
TEST_F(TerminalWithReader, ADeviceThatHangsUpClosesThePortThroughThePanel)
{
    draw = inSettingsWindow({{"NavigationBarSerial", serialComSettings}});
    ui.frame();
    EXPECT_TRUE(ui.shows("Close COM Port")) << ui.screen();

    device.closeMaster();
    ASSERT_TRUE(PtyDevice::waitFor([] { return errorInSerialReadings.load(); }));
    ui.frame();
    EXPECT_FALSE(isSerialPortOpened());
    ui.frame();
    EXPECT_FALSE(ui.shows("Close COM Port")) << ui.screen();
    if (!ui.shows("No COM ports available.")) // the text shows above the open button
    {
        EXPECT_TRUE(ui.showsRun("Error while trying to read.")) << ui.screen();
    }
}
} // namespace
