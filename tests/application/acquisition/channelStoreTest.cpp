// The channel store: the history length, the reset and its line, the snapshot, and the channel count
// change that must keep every vector the same length.
#include "channelStore.h"
#include "acquisitionState.h"
#include "outputCapture.h"
#include "viewerSettings.h"

#include <gtest/gtest.h>

#include <thread>

using testsupport::OutputCapture;

class ChannelStore : public testing::Test
{
protected:
    // Every case starts from the default history length and an empty store, then holds the store's lock.
    void SetUp() override
    {
        testsupport::resetAcquisitionState();
        lock = std::unique_lock<std::mutex>(bufferMutex);
    }

    // Appends `count` rows numbered from `first`: row k holds k in every channel and k as its time.
    static void addRows(int first, int count)
    {
        std::vector<float> row(channelsData.size());
        for (int k = first; k < first + count; ++k)
        {
            std::fill(row.begin(), row.end(), static_cast<float>(k));
            prv_addDataAtomically(row, static_cast<float>(k));
        }
    }

    static void expectRows(int first, int last)
    {
        const size_t expected = last >= first ? static_cast<size_t>(last - first + 1) : 0;
        ASSERT_EQ(xValues.size(), expected);
        for (const std::vector<float>& channel : channelsData)
            ASSERT_EQ(channel.size(), expected);
        if (expected == 0)
            return;
        EXPECT_EQ(xValues.front(), first);
        EXPECT_EQ(xValues.back(), last);
        for (const std::vector<float>& channel : channelsData)
        {
            EXPECT_EQ(channel.front(), first);
            EXPECT_EQ(channel.back(), last);
        }
    }

    std::unique_lock<std::mutex> lock;
};

TEST_F(ChannelStore, KeepsTheNewestRowsOfTheHistoryLength)
{
    initializeChannelData(2);
    addRows(1, 1001);
    expectRows(2, 1001);
}

TEST_F(ChannelStore, HistoryLengthZeroKeepsNothing)
{
    setViewerDataSize(0);
    initializeChannelData(3);
    for (int k = 0; k < 3; ++k)
    {
        addRows(k, 1);
        expectRows(0, -1);
    }
}

TEST_F(ChannelStore, ShorterHistoryTakesEffectAtTheNextRow)
{
    initializeChannelData(2);
    addRows(1, 1000);
    setViewerDataSize(10);
    addRows(1001, 1);
    expectRows(992, 1001);
    setViewerDataSize(20);
    addRows(1002, 5);
    expectRows(992, 1006);
}

// The reader appends a whole pass and trims once: the same store as trimming after every row.
TEST_F(ChannelStore, OneTrimAfterManyAppendsKeepsTheNewestRows)
{
    setViewerDataSize(100);
    initializeChannelData(3);
    std::vector<float> row(3);
    for (int k = 1; k <= 250; ++k)
    {
        std::fill(row.begin(), row.end(), static_cast<float>(k));
        appendRow(row, static_cast<float>(k));
    }
    trimToHistoryLength();
    expectRows(151, 250);
}

TEST_F(ChannelStore, ValuesBeyondTheChannelsAreIgnored)
{
    initializeChannelData(2);
    prv_addDataAtomically({1, 2, 3}, 0.5f);
    EXPECT_EQ(channelsData, (std::vector<std::vector<float>>{{1}, {2}}));

    initializeChannelData(0);
    prv_addDataAtomically({}, 0.7f);
    EXPECT_TRUE(channelsData.empty());
    EXPECT_EQ(xValues, std::vector<float>{0.7f});
}

// A new channel count empties the time stamps too, so the channels do not stay empty next to a full
// time axis; the time base goes on.
TEST_F(ChannelStore, ChannelCountChangeEmptiesEveryVector)
{
    initializeChannelData(2);
    addRows(1, 1000);
    const auto origin = startTime1;
    initializeChannelData(3);
    EXPECT_EQ(channelsData.size(), 3u);
    expectRows(0, -1);
    EXPECT_EQ(startTime1, origin);

    addRows(1, 5);
    expectRows(1, 5);
}

TEST_F(ChannelStore, ResetEmptiesTheStoreAndRestartsTheTimeBase)
{
    initializeChannelData(2);
    {
        // The line is the caller's to write once it has released the lock: the reset writes nothing.
        OutputCapture out(1);
        EXPECT_EQ(resetChannelsData(), 0u);
        addRows(1, 1000);
        totalPausedDuration = 3.0;
        wasPaused = true;
        const auto before = startTime1;
        while (std::chrono::steady_clock::now() <= before)
        {
            // until the clock has moved on, so that a restarted time base shows
        }
        EXPECT_EQ(resetChannelsData(), 1000u);
        EXPECT_GT(startTime1, before);
        EXPECT_TRUE(out.lines().empty());
        reportReset(0); // empty store: no line
        reportReset(1000);
        out.restore();
        EXPECT_EQ(out.lines(),
                  std::vector<std::string>{"[RESET WARNING] Clearing data with 1000 data points"});
    }
    EXPECT_EQ(channelsData.size(), 2u);
    expectRows(0, -1);
    EXPECT_EQ(totalPausedDuration, 0.0);
    EXPECT_FALSE(wasPaused);
}

TEST(ChannelStoreSnapshot, CopiesTheWholeStore)
{
    testsupport::resetAcquisitionState();
    std::vector<float> times{9};
    std::vector<std::vector<float>> channels{{9}};
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        initializeChannelData(2);
    }
    getDataSnapshot(times, channels);
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(channels, (std::vector<std::vector<float>>{{}, {}}));

    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        prv_addDataAtomically({1, 2}, 0.25f);
    }
    getDataSnapshot(times, channels);
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        prv_addDataAtomically({3, 4}, 0.5f);
    }
    EXPECT_EQ(times, std::vector<float>{0.25f});
    EXPECT_EQ(channels, (std::vector<std::vector<float>>{{1}, {2}}));
}
