// A channel line read from the store itself: the line about a channel it cannot draw never keeps the store's
// lock, so a standard output that has stopped taking lines holds up only the frame that writes, never the
// reader that stores.
#include "channelLinePlot.h"

#include "acquisitionState.h"
#include "channelStore.h"
#include "ptyDevice.h"
#include "stalledStream.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

// The store's lock released by the drawing thread, seen through the linker (-Wl,--wrap=pthread_mutex_unlock).
extern "C" int __real_pthread_mutex_unlock(pthread_mutex_t* mutex);
static std::atomic<bool> watching{false};
static std::atomic<bool> storeReleasedByDrawing{false};
static thread_local bool drawingThread = false;
extern "C" int __wrap_pthread_mutex_unlock(pthread_mutex_t* mutex)
{
    const int result = __real_pthread_mutex_unlock(mutex);
    if (watching.load() && drawingThread && mutex == bufferMutex.native_handle())
        storeReleasedByDrawing.store(true);
    return result;
}

namespace
{

using testsupport::StalledStream;

struct Case
{
    const char* name;
    std::vector<std::vector<float>> channels;
    std::vector<float> times;
    int channel;
    const char* line;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ChannelLinePlotStore : public ::testing::TestWithParam<Case>
{
protected:
    void TearDown() override
    {
        watching.store(false);
        testsupport::resetAcquisitionState();
    }
};

TEST_P(ChannelLinePlotStore, WritesItsErrorLineOnlyAfterReleasingTheStore)
{
    const Case& c = GetParam();
    testsupport::setStore(c.channels, c.times);
    storeReleasedByDrawing.store(false);
    watching.store(true);

    StalledStream out(1);
    ASSERT_TRUE(out.stalled());
    std::thread drawing(
        [&]
        {
            drawingThread = true;
            renderChannelPlot(c.channel, "line", ImVec4(1, 1, 1, 1));
        });
    // While the drawing thread waits to write its line, the store is free.
    const bool released = PtyDevice::waitFor([] { return storeReleasedByDrawing.load(); });
    std::unique_lock<std::mutex> reader(bufferMutex, std::defer_lock);
    const bool storeFree = released && reader.try_lock();
    if (reader.owns_lock())
        reader.unlock();
    const std::string written = out.release("\n");
    drawing.join();

    EXPECT_TRUE(storeFree);
    EXPECT_EQ(written, std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelLinePlotStore,
    ::testing::Values(Case{"missingChannel",
                           {{1.0f}},
                           {0.5f},
                           2,
                           "[RENDER ERROR] Channel 2 has no data - channelsData.size(): 1, channel empty: 1"},
                      Case{"shorterThanTheTimes",
                           {{1.0f}},
                           {0.5f, 0.6f},
                           0,
                           "[RENDER ERROR] Channel 0 size mismatch - channelData: 1, xValues: 2"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
