// The statistics window's table and legend as they appear on screen, and the small rules the views share:
// channel colours, the number format, line weights and plot types.
//
// Index of this file:
// [SECTION] Reading the table
// [SECTION] Statistics table
// [SECTION] Channel look
// [SECTION] A model of the store
// [SECTION] Running figures
#include "dashboardFixture.h"

#include "channelLinePlot.h"
#include "channelStatistics.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace dashboard_test;

//-----------------------------------------------------------------------------
// [SECTION] Reading the table
//-----------------------------------------------------------------------------

// A table row as on screen: cells are separated by wide gaps, words within a cell by one space.
static std::vector<std::string> prv_cells(const std::string& line)
{
    std::vector<std::string> cells;
    size_t at = 0;
    while (at < line.size())
    {
        const size_t gap = line.find("  ", at);
        cells.push_back(line.substr(at, gap - at));
        if (gap == std::string::npos)
            break;
        at = line.find_first_not_of(' ', gap);
    }
    return cells;
}

static std::vector<std::vector<std::string>> prv_rows(const std::vector<TextLine>& lines)
{
    std::vector<std::vector<std::string>> rows;
    for (const TextLine& l : lines)
        rows.push_back(prv_cells(l.text));
    return rows;
}

namespace
{

using Row = std::vector<std::string>;
} // namespace

static bool prv_hasRow(const std::vector<Row>& rows, const Row& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

//-----------------------------------------------------------------------------
// [SECTION] Statistics table
//-----------------------------------------------------------------------------

TEST_F(DashboardTest, StatisticsTableShowsEachChannelsNumbers)
{
    configureChannels(2);
    // Channel 2 holds fewer values than there are time stamps: no time span can be given for it.
    testsupport::setStore({{1.5f, -2.0f, 3.0f}, {7.0f}}, {1.0f, 2.0f, 3.5f});
    setStatistics(true);
    testing::internal::CaptureStdout(); // channel 2's render error lines
    frames(2);
    testing::internal::GetCapturedStdout();

    const std::vector<Row> rows = prv_rows(windowText("Channel Statistics"));
    EXPECT_TRUE(prv_hasRow(rows, Row{"Channel Statistics"}));
    EXPECT_TRUE(prv_hasRow(rows, Row{"Channel", "Count", "Min", "Max", "Avg", "Range", "Time Span"}));
    EXPECT_TRUE(prv_hasRow(rows, Row{"Channel 1", "3", "-2.000", "3.000", "0.833", "5.000", "2.500 s"}));
    EXPECT_TRUE(prv_hasRow(rows, Row{"Channel 2", "1", "7.000", "7.000", "7.000", "0.000", "0.000 s"}));
    EXPECT_TRUE(prv_hasRow(rows, Row{"Legend: Channel 1", "Channel 2"}) ||
                prv_hasRow(rows, Row{"Legend:", "Channel 1", "Channel 2"}))
        << testing::PrintToString(rows);
    // A colour mark per row and per legend entry.
    for (int k = 0; k < 2; ++k)
        EXPECT_GE(verticesOf("Channel Statistics", ImGui::ColorConvertFloat4ToU32(getChannelColor(k))).size(),
                  8u);
}

// Values a device may send: a steady reading with many decimals over the whole default history, and readings
// near the top of the float range. The average lies between minimum and maximum, and no finite data gives
// "inf".
TEST_F(DashboardTest, StatisticsStayTrueForLongAndLargeReadings)
{
    configureChannels(3);
    setStatistics(true);
    const size_t rows = 1000;
    std::vector<float> times(rows);
    for (size_t k = 0; k < rows; ++k)
        times[k] = 0.01f * static_cast<float>(k);
    std::vector<float> large(rows, 3.0e38f);
    large[0] = -3.0e38f;
    testsupport::setStore({std::vector<float>(rows, 12345.678f), std::vector<float>(rows, 2.0e38f), large},
                          times);
    frames(2);

    const std::vector<Row> table = prv_rows(windowText("Channel Statistics"));
    const Row* steady = nullptr;
    for (const Row& r : table)
        if (r.front() == "Channel 1")
            steady = &r;
    ASSERT_NE(steady, nullptr) << testing::PrintToString(table);
    EXPECT_EQ(*steady, (Row{"Channel 1", "1000", "12345.678", "12345.678", "12345.678", "0.000", "9.990 s"}));
    for (const Row& r : table)
        for (const std::string& cell : r)
            EXPECT_EQ(cell.find("inf"), std::string::npos) << testing::PrintToString(r);
}

TEST_F(DashboardTest, StatisticsNameUnlabelledChannelsAndSkipEmptyOnes)
{
    setStatistics(true);
    drawViewerSettings = false; // the label list stays empty
    setNumberOfChannels(3);
    testsupport::setStore({{4, 4}, {}, {2, 6}}, {0, 1});
    testing::internal::CaptureStdout();
    frames(2);
    testing::internal::GetCapturedStdout();

    const std::vector<Row> rows = prv_rows(windowText("Channel Statistics"));
    EXPECT_TRUE(prv_hasRow(rows, Row{"Channel 1", "2", "4.000", "4.000", "4.000", "0.000", "1.000 s"}));
    EXPECT_TRUE(prv_hasRow(rows, Row{"Channel 3", "2", "2.000", "6.000", "4.000", "4.000", "1.000 s"}));
    for (const Row& r : rows)
        EXPECT_NE(r.front(), "Channel 2");
}

TEST_F(DashboardTest, StatisticsWithoutChannelsSayThereIsNoData)
{
    setStatistics(true);
    struct Case
    {
        int count;
        std::vector<std::vector<float>> channels;
    };
    const Case cases[] = {{0, {{1, 2}}}, {2, {}}};
    for (const Case& c : cases)
    {
        setNumberOfChannels(c.count);
        testsupport::setStore(c.channels, {0, 1});
        frames(2);
        // The title bar, then the message alone.
        EXPECT_EQ(joined(windowText("Channel Statistics")),
                  "Channel Statistics\nNo channel data available\n");
        EXPECT_FALSE(verticesOf("Channel Statistics", IM_COL32(255, 128, 0, 255)).empty());
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Channel look
//-----------------------------------------------------------------------------

TEST(ChannelLook, ColoursFormatsWeightsAndPlotTypes)
{
    const ImVec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    auto same = [](const ImVec4& a, const ImVec4& b)
    { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; };
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(same(getChannelColor(i), CHANNEL_COLORS[i])) << i;
    EXPECT_TRUE(same(getChannelColor(2), ImVec4(0.6f, 0.2f, 0.8f, 1.0f)));
    EXPECT_TRUE(same(getChannelColor(9), ImVec4(0.0f, 0.6f, 0.8f, 1.0f)));
    EXPECT_TRUE(same(getChannelColor(10), grey));
    EXPECT_TRUE(same(getChannelColor(-1), grey));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(same(linePalette[i], CHANNEL_COLORS[i])) << i;

    const std::pair<float, const char*> formats[] = {{1.5f, "1.500"},
                                                     {-0.0004f, "-0.000"},
                                                     {0.0f, "0.000"},
                                                     {1234.5678f, "1234.568"},
                                                     {-1234.5f, "-1234.500"}};
    for (const auto& f : formats)
        EXPECT_EQ(formatValue(f.first), f.second);

    EXPECT_EQ(getLineThickness(5), 1.0f);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(getLineThickness(i), 1.0f);
    setLineThickness(0, 9.0f);
    EXPECT_EQ(getLineThickness(0), 4.0f);
    setLineThickness(0, 0.0f);
    EXPECT_EQ(getLineThickness(0), 0.1f);
    setLineThickness(7, 2.5f);
    EXPECT_EQ(getLineThickness(7), 2.5f);
    EXPECT_EQ(getLineThickness(6), 1.0f);
    setLineThickness(0, 1.0f);
    setLineThickness(7, 1.0f);

    EXPECT_EQ(getChannelPlotType(0), PlotType::Line);
    setChannelPlotType(1, PlotType::Line);
    EXPECT_EQ(getChannelPlotType(1), PlotType::Line);
    EXPECT_STREQ(getPlotTypeName(PlotType::Line), "Line Plot");
}

//-----------------------------------------------------------------------------
// [SECTION] A model of the store
//-----------------------------------------------------------------------------

namespace
{
// A store as the reader keeps it, changed the ways the program changes it.
struct ModelStore
{
    std::vector<float> times;
    std::vector<std::vector<float>> channels;
    double clock = 0.0;

    void append(size_t rows, const std::function<float()>& value, const std::function<double()>& step)
    {
        for (size_t r = 0; r < rows; ++r)
        {
            clock += step();
            times.push_back(static_cast<float>(clock));
            for (std::vector<float>& c : channels)
                c.push_back(value());
        }
    }
    void trim(size_t history)
    {
        for (std::vector<float>* v : vectors())
            if (v->size() > history)
                v->erase(v->begin(), v->end() - static_cast<std::ptrdiff_t>(history));
    }
    std::vector<std::vector<float>*> vectors()
    {
        std::vector<std::vector<float>*> all = {&times};
        for (std::vector<float>& c : channels)
            all.push_back(&c);
        return all;
    }
};
} // namespace

// What the table shows, from the values alone: count, minimum and maximum (numbers only), the mean near the
// one a long-double sum gives.
static void prv_expectPlainlyTrue(const ChannelSummary& s, const std::vector<float>& values)
{
    float lo = std::numeric_limits<float>::quiet_NaN(), hi = lo;
    // Huge and ordinary readings summed apart: the huge ones cancel exactly, and then the ordinary ones
    // count in full.
    long double huge = 0, ordinary = 0;
    for (const float v : values)
    {
        (std::fabs(v) > 1e30f ? huge : ordinary) += v;
        if (!std::isnan(v))
        {
            lo = std::isnan(lo) || v < lo ? v : lo;
            hi = std::isnan(hi) || v > hi ? v : hi;
        }
    }
    EXPECT_EQ(s.count, static_cast<int>(values.size()));
    EXPECT_EQ(s.minimum, lo);
    EXPECT_EQ(s.maximum, hi);
    const double mean = static_cast<double>((huge + ordinary) / values.size());
    EXPECT_NEAR(s.mean, mean, 1e-6 * std::max(1.0, std::fabs(mean)));
}

static bool prv_same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(a)) == 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Running figures
//-----------------------------------------------------------------------------

// The window keeps its figures from frame to frame. Whatever happened to the store in between (rows added,
// the oldest dropped, the history shortened or lengthened, the channel count changed, the store cleared,
// a channel out of step with the time stamps, nothing at all), every row must equal a fresh summary of the
// same snapshot, to the last bit.
TEST(ChannelStatisticsTracker, EverySnapshotGivesWhatAFreshSummaryGives)
{
    std::mt19937 random(2024);
    auto uniform = [&](double lo, double hi)
    { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    // Noisy readings with repeats (sliding extremes tie), occasional huge ones whose leaving must not take
    // the small ones' sum with it, and tiny ones.
    auto value = [&]() -> float
    {
        if (chance(0.02))
            return chance(0.5) ? 3.0e38f : -3.0e38f;
        if (chance(0.02))
            return 1.0e-40f;
        if (chance(0.2))
            return 5.0f;
        return static_cast<float>(std::round(uniform(-100, 100) * 8) / 8);
    };
    // Steps of the clock, sometimes below a float's resolution: equal stamps.
    auto step = [&] { return chance(0.2) ? 0.0 : uniform(0.0, 0.02); };

    ModelStore store;
    store.channels.resize(3);
    size_t history = 200;
    ChannelStatisticsTracker tracker;
    for (int round = 0; round < 3000; ++round)
    {
        const double what = uniform(0, 1);
        const char* change = "";
        if (what < 0.6)
        {
            change = "rows arrived";
            store.append(static_cast<size_t>(uniform(0, 30)), value, step);
            store.trim(history);
        }
        else if (what < 0.7)
        {
            change = "no change";
        }
        else if (what < 0.8)
        {
            change = "history length changed";
            history = static_cast<size_t>(uniform(1, 400));
            store.trim(history);
        }
        else if (what < 0.85)
        {
            change = "channel count changed";
            store.times.clear(); // the time base goes on
            store.channels.assign(static_cast<size_t>(uniform(0, 5)), {});
        }
        else if (what < 0.9)
        {
            change = "store cleared";
            for (std::vector<float>* v : store.vectors())
                v->clear();
            store.clock = 0.0;
        }
        else if (what < 0.95 && !store.channels.empty())
        {
            change = "a channel out of step";
            std::vector<float>& c =
                store.channels[static_cast<size_t>(uniform(0, store.channels.size() - 0.5))];
            if (!c.empty())
                c.pop_back();
        }
        else
        {
            change = "one value changed in place";
            if (!store.channels.empty() && !store.channels[0].empty())
                store.channels[0][store.channels[0].size() / 2] += 1.0f;
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << change);

        tracker.update(store.times, store.channels);
        for (size_t k = 0; k < store.channels.size(); ++k)
        {
            if (store.channels[k].empty())
                continue;
            const ChannelSummary kept = tracker.summary(k);
            const ChannelSummary fresh = summariseChannel(store.channels[k], store.times);
            ASSERT_EQ(kept.count, fresh.count) << k;
            ASSERT_TRUE(prv_same(kept.minimum, fresh.minimum)) << k;
            ASSERT_TRUE(prv_same(kept.maximum, fresh.maximum)) << k;
            ASSERT_TRUE(prv_same(kept.mean, fresh.mean)) << k << ": " << kept.mean << " " << fresh.mean;
            ASSERT_TRUE(prv_same(static_cast<float>(kept.range), static_cast<float>(fresh.range))) << k;
            ASSERT_TRUE(prv_same(kept.timeSpan, fresh.timeSpan)) << k;
            prv_expectPlainlyTrue(kept, store.channels[k]);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Sums that a running double total gets wrong once rows leave: a huge reading swallows the small ones
// added after it, and taking it out again leaves nothing of them.
TEST(ChannelStatisticsTracker, ARowThatLeavesTakesOnlyItselfOutOfTheMean)
{
    struct Case
    {
        const char* what;
        std::vector<float> first; // dropped afterwards
        std::vector<float> staying;
        float mean;
    };
    const Case cases[] = {
        {"huge then ones", {3.0e38f}, {1, 1, 1, 1}, 1.0f},
        {"opposite huge ones", {3.0e38f, -3.0e38f, 3.0e38f}, {0.25f, 0.75f}, 0.5f},
        {"large then fractions", {16777216.0f}, {0.1f, 0.2f, 0.3f}, 0.2f},
        {"tiny ones", {1.0f}, {1.0e-40f, 3.0e-40f}, 2.0e-40f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<float> values = c.first;
        values.insert(values.end(), c.staying.begin(), c.staying.end());
        std::vector<float> times(values.size());
        for (size_t k = 0; k < times.size(); ++k)
            times[k] = static_cast<float>(k);
        ChannelStatisticsTracker tracker;
        tracker.update(times, {values});
        times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(c.first.size()));
        tracker.update(times, {c.staying});
        EXPECT_FLOAT_EQ(tracker.summary(0).mean, c.mean);
        EXPECT_EQ(tracker.summary(0).count, static_cast<int>(c.staying.size()));
    }
}
