// The dual cursors, shared by the combined plot and the individual plot windows: clicks, drags across
// plots, tooltips, dots, and the time axis they must leave alone.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Clicks, drags and fitting
// [SECTION] Tooltips and marks
// [SECTION] History left behind
// [SECTION] Nearest sample
#include "dashboardFixture.h"

#include "dualCursors.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

using namespace dashboard_test;

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{
const std::vector<float> kTimes = {0, 1, 2, 3, 4};
const std::vector<std::vector<float>> kTwoChannels = {{10, 20, 30, 40, 50}, {5, 4, 3, 2, 1}};
} // namespace

static std::string prv_fixed(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", v);
    return buffer;
}

// One pixel of a plot, in seconds: the interface puts the mouse on whole pixels, so a click lands within it
// of the time aimed at.
static double prv_pixelTolerance(const ImPlotPlot* p)
{
    return 1.0 / p->Axes[ImAxis_X1].ScaleToPixel + 1e-9;
}

namespace
{

class DualCursorsTest : public DashboardTest
{
protected:
    void start(int channels, const std::vector<float>& times, const std::vector<std::vector<float>>& values)
    {
        configureChannels(channels);
        testsupport::setStore(values, times);
        setCursors(true, true, true);
        frames(2);
        clearCursors();
    }
    // Two channels of kTimes, channel `window`'s own plot shown too, cursor 1 at time 1 and cursor 2 at 3.
    void cursorsAtOneAndThree(int window)
    {
        configureChannels(2);
        setVisibility(window, true);
        start(2, kTimes, kTwoChannels);
        click(at(combined(), 1));
        click(at(combined(), 3));
    }
};

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Clicks, drags and fitting
//-----------------------------------------------------------------------------

TEST_F(DualCursorsTest, ClicksPlaceCursorOneThenTwoThenMoveTheNearerAndARightClickHidesBoth)
{
    start(1, {0, 2, 4, 6, 8, 10}, {{0, 1, 2, 3, 4, 5}});
    ImPlotPlot* p = combined();
    const double tol = prv_pixelTolerance(p);

    click(at(p, 2));
    DualCursorState s = getDualCursorState();
    EXPECT_TRUE(s.cursor1Active);
    EXPECT_FALSE(s.cursor2Active);
    EXPECT_NEAR(s.cursor1X, 2, tol);
    EXPECT_FALSE(s.cursor1Dragging); // released

    click(at(p, 8));
    s = getDualCursorState();
    EXPECT_TRUE(s.cursor2Active);
    EXPECT_NEAR(s.cursor1X, 2, tol);
    EXPECT_NEAR(s.cursor2X, 8, tol);

    click(at(p, 4)); // nearer to cursor 1
    s = getDualCursorState();
    EXPECT_NEAR(s.cursor1X, 4, tol);
    EXPECT_NEAR(s.cursor2X, 8, tol);
    click(at(p, 7)); // nearer to cursor 2
    s = getDualCursorState();
    EXPECT_NEAR(s.cursor1X, 4, tol);
    EXPECT_NEAR(s.cursor2X, 7, tol);

    click(at(p, 5), 1);
    s = getDualCursorState();
    EXPECT_FALSE(s.cursor1Active || s.cursor2Active);
    EXPECT_NEAR(s.cursor1X, 4, tol); // positions stay stored
    EXPECT_NEAR(s.cursor2X, 7, tol);
    EXPECT_EQ(verticesOf(kLiveView, IM_COL32(255, 0, 0, 200)).size(), 0u); // no marker tabs

    click(at(p, 9)); // places cursor 1 afresh
    s = getDualCursorState();
    EXPECT_TRUE(s.cursor1Active);
    EXPECT_FALSE(s.cursor2Active);
    EXPECT_NEAR(s.cursor1X, 9, tol);
}

// With an individual window open, both plots run the cursor input every frame; the cursor must follow the
// mouse in the plot where the drag began, converted with that plot's axes, also when the mouse leaves it.
TEST_F(DualCursorsTest, ADragMovesTheCursorInThePlotWhereItBeganOnly)
{
    configureChannels(1);
    setVisibility(0, true);
    start(1, {0, 2, 4, 6, 8, 10}, {{0, 1, 2, 3, 4, 5}});
    ImPlotPlot* c = combined();
    ImPlotPlot* i = individual(0);
    ASSERT_NE(i, nullptr);
    const double tol = prv_pixelTolerance(c);

    mouse = at(c, 2);
    leftDown = true;
    frame();
    mouse = at(c, 6);
    frame();
    DualCursorState s = getDualCursorState();
    EXPECT_TRUE(s.cursor1Dragging);
    EXPECT_NEAR(s.cursor1X, 6, tol);

    // Out of the plot, over the individual window: still the combined plot's axes.
    mouse = ImVec2(i->PlotRect.Min.x + 50, i->PlotRect.GetCenter().y);
    frame();
    s = getDualCursorState();
    EXPECT_NEAR(s.cursor1X, c->Axes[ImAxis_X1].PixelsToPlot(mouse.x), tol);
    EXPECT_GT(s.cursor1X, 10);

    // Without a mouse position (the pointer left the program's window) the cursor stays put.
    const double before = getDualCursorState().cursor1X;
    mouse = ImVec2(-FLT_MAX, -FLT_MAX);
    frame();
    EXPECT_EQ(getDualCursorState().cursor1X, before);
    EXPECT_TRUE(getDualCursorState().cursor1Dragging);

    leftDown = false;
    frame();
    const double released = getDualCursorState().cursor1X;
    EXPECT_FALSE(getDualCursorState().cursor1Dragging);
    mouse = at(c, 3);
    frames(2);
    EXPECT_EQ(getDualCursorState().cursor1X, released);

    // A drag begun in the individual plot follows its axes.
    mouse = at(i, 4);
    leftDown = true;
    frame();
    mouse = at(i, 5);
    frame();
    leftDown = false;
    frame();
    s = getDualCursorState();
    EXPECT_TRUE(s.cursor2Active);
    EXPECT_NEAR(s.cursor2X, 5, prv_pixelTolerance(i));
    EXPECT_EQ(s.cursor1X, released);
}

// A cursor outside the data, left from before a reset or dragged past the edge, must not stretch the
// auto-fitted time axis: the fit would follow the cursor and the cursor the mouse, frame after frame.
TEST_F(DualCursorsTest, CursorsTakeNoPartInFittingTheTimeAxis)
{
    start(1, {0, 1, 2, 3, 4}, {{1, 2, 3, 4, 5}});
    ImPlotPlot* p = combined();
    click(at(p, 1));
    click(at(p, 3));

    // Dragged past the right edge.
    mouse = at(p, 3);
    leftDown = true;
    frame();
    mouse = ImVec2(p->PlotRect.Max.x + 60, mouse.y);
    frames(4);
    leftDown = false;
    frame();
    EXPECT_GT(getDualCursorState().cursor2X, 4.0);
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_X1].Range.Min, 0.0);
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_X1].Range.Max, 4.0);

    // New data far from both cursors (the store was reset).
    testsupport::setStore({{1, 2, 3, 4, 5}}, {10, 11, 12, 13, 14});
    frames(3);
    EXPECT_TRUE(getDualCursorState().cursor1Active);
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_X1].Range.Min, 10.0);
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_X1].Range.Max, 14.0);
}

//-----------------------------------------------------------------------------
// [SECTION] Tooltips and marks
//-----------------------------------------------------------------------------

TEST_F(DualCursorsTest, CombinedTooltipShowsTimesValuesAndDifferences)
{
    start(2, kTimes, kTwoChannels);
    ImPlotPlot* p = combined();

    click(at(p, 1));
    const double c1 = getDualCursorState().cursor1X;
    mouse = at(p, c1);
    frames(2);
    EXPECT_EQ(tooltip(),
              "Cursor 1 - Time: " + prv_fixed(c1) + "s\n---\nChannel 1: 20.000000\nChannel 2: 4.000000\n");

    click(at(p, 3));
    const double c2 = getDualCursorState().cursor2X;
    const std::string dt = "\xce\x94T: " + prv_fixed(std::fabs(c2 - c1)) + "s\n";
    mouse = at(p, c1 + 0.05);
    frames(2);
    EXPECT_EQ(
        tooltip(),
        "Cursor 1 - Time: " + prv_fixed(c1) + "s\n" + dt +
            "---\nChannel 1: 20.000000 (\xce\x94: 20.000000)\nChannel 2: 4.000000 (\xce\x94: -2.000000)\n");
    mouse = at(p, c2 - 0.05);
    frames(2);
    EXPECT_EQ(
        tooltip(),
        "Cursor 2 - Time: " + prv_fixed(c2) + "s\n" + dt +
            "---\nChannel 1: 40.000000 (\xce\x94: 20.000000)\nChannel 2: 2.000000 (\xce\x94: -2.000000)\n");
    mouse = at(p, c1 + 0.3); // out of reach of both
    frames(2);
    EXPECT_EQ(tooltip(), "");

    // Both within reach: cursor 2's tooltip is the one shown.
    clearCursors();
    click(at(p, 1.0));
    click(at(p, 1.1));
    mouse = at(p, (getDualCursorState().cursor1X + getDualCursorState().cursor2X) * 0.5);
    frames(2);
    EXPECT_EQ(tooltip().rfind("Cursor 2 - Time: ", 0), 0u) << tooltip();
}

TEST_F(DualCursorsTest, IndividualTooltipShowsCursorOneWithTheValueDifference)
{
    configureChannels(2);
    setVisibility(1, true);
    start(2, kTimes, kTwoChannels);
    ImPlotPlot* p = individual(1);
    ASSERT_NE(p, nullptr);

    click(at(p, 0));
    const double c1 = getDualCursorState().cursor1X;
    mouse = at(p, 3); // anywhere over the plot
    frames(2);
    EXPECT_EQ(tooltip(), "Time: " + prv_fixed(c1) + "s\nChannel 2: 5.000000\n");
    click(at(p, 3.9)); // nearest sample: the last
    mouse = at(p, 2);
    frames(2);
    EXPECT_EQ(tooltip(), "Time: " + prv_fixed(c1) + "s\nChannel 2: 5.000000 (\xce\x94: -4.000000)\n");
}

TEST_F(DualCursorsTest, EveryPlotShowsBothCursorsWithTabsAndDots)
{
    cursorsAtOneAndThree(0);
    ImPlotPlot* c = combined();
    mouse = ImVec2(1900, 1050);
    frames(2);

    struct Plot
    {
        const char* window;
        ImPlotPlot* plot;
        int channels;
        ImU32 outline;
    };
    const Plot plots[] = {{kLiveView, c, 2, IM_COL32(255, 255, 255, 255)},
                          {"Channel 1 - Individual View", individual(0), 1, IM_COL32(0, 0, 0, 255)}};
    const ImU32 tab[2] = {IM_COL32(255, 0, 0, 200), IM_COL32(0, 138, 230, 200)};
    const ImU32 dot[2] = {IM_COL32(255, 0, 0, 255), IM_COL32(0, 138, 230, 255)};
    const int sample[2] = {1, 3};
    for (const Plot& pl : plots)
    {
        SCOPED_TRACE(pl.window);
        const std::vector<ImVec2> outline = verticesOf(pl.window, pl.outline);
        for (int k = 0; k < 2; ++k)
        {
            const double x = k == 0 ? getDualCursorState().cursor1X : getDualCursorState().cursor2X;
            const float px = pl.plot->Axes[ImAxis_X1].PlotToPixels(x);
            // Tabs 8 by 12 pixels just above and just below the plot area.
            const std::vector<ImVec2> tabs = verticesOf(pl.window, tab[k]);
            EXPECT_TRUE(Near(tabs, ImVec2(px, pl.plot->PlotRect.Min.y - 12), 4.5f)) << k;
            EXPECT_TRUE(Near(tabs, ImVec2(px, pl.plot->PlotRect.Max.y + 12), 4.5f)) << k;
            const std::vector<ImVec2> fills = verticesOf(pl.window, dot[k]);
            for (int ch = 0; ch < pl.channels; ++ch)
            {
                const ImVec2 at(pl.plot->Axes[ImAxis_X1].PlotToPixels(kTimes[sample[k]]),
                                pl.plot->Axes[ImAxis_Y1].PlotToPixels(kTwoChannels[ch][sample[k]]));
                EXPECT_TRUE(Near(fills, at, 4.5f)) << k << " " << ch;
                EXPECT_TRUE(Near(outline, at, 5.5f)) << k << " " << ch;
            }
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] History left behind
//-----------------------------------------------------------------------------

// Streaming data scrolls under cursors that stay at their time: once the history no longer reaches a
// cursor, no sample stands in for it. The oldest sample would otherwise wear that cursor's dot and lend
// it a value measured at another time.
TEST_F(DualCursorsTest, ACursorTheHistoryHasLeftBehindMeetsNoSample)
{
    cursorsAtOneAndThree(1);
    const double c1 = getDualCursorState().cursor1X;
    const ImU32 dot[2] = {IM_COL32(255, 0, 0, 255), IM_COL32(0, 138, 230, 255)};

    struct Case
    {
        const char* what;
        std::vector<float> times;
        std::vector<std::vector<float>> values;
        bool dots[2];        // a dot of cursor k on the sample nearest to it
        std::string tooltip; // of channel 2's window, hovered away from both cursors
    };
    const Case cases[] = {
        {"both behind", {5, 6, 7, 8, 9}, {{60, 70, 80, 90, 99}, {9, 8, 7, 6, 5}}, {false, false}, ""},
        {"cursor 1 behind", {2, 3, 4, 5, 6}, {{30, 40, 50, 60, 70}, {4, 3, 2, 1, 0}}, {false, true}, ""},
        {"one row at cursor 2", {3}, {{40}, {2}}, {false, true}, ""},
        {"both within",
         {0.8f, 1.6f, 2.4f, 3.2f},
         {{1, 2, 3, 4}, {8, 6, 4, 2}},
         {true, true},
         "Channel 2: 8.000000 (\xce\x94: -6.000000)\n"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        testsupport::setStore(k.values, k.times);
        mouse = ImVec2(1900, 1050);
        frames(2); // the axes fit the new data
        const DualCursorState s = getDualCursorState();
        const double xs[2] = {s.cursor1X, s.cursor2X};
        for (const auto& [window, plot, channels] :
             {std::make_tuple(kLiveView, combined(), 2),
              std::make_tuple("Channel 2 - Individual View", individual(1), 1)})
        {
            for (int cursor = 0; cursor < 2; ++cursor)
            {
                const int nearest = findNearestSampleIndex(k.times, xs[cursor]);
                const std::vector<ImVec2> fills = verticesOf(window, dot[cursor]);
                for (int ch = 2 - channels; ch < 2; ++ch)
                {
                    const ImVec2 p(plot->Axes[ImAxis_X1].PlotToPixels(k.times[nearest]),
                                   plot->Axes[ImAxis_Y1].PlotToPixels(k.values[ch][nearest]));
                    EXPECT_EQ(Near(fills, p, 4.5f), k.dots[cursor]) << window << " cursor " << cursor + 1;
                }
            }
        }
        mouse = at(individual(1), (k.times.front() + k.times.back()) * 0.5);
        frames(2);
        EXPECT_EQ(tooltip(), "Time: " + prv_fixed(c1) + "s\n" + k.tooltip);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Nearest sample
//-----------------------------------------------------------------------------

// The rule every cursor follows, as plainly as it can be written: the distance in double rounded to a
// float, the first strictly smaller one wins.
static int prv_linearNearest(const std::vector<float>& times, double x)
{
    int best = -1;
    float bestDistance = FLT_MAX;
    for (size_t k = 0; k < times.size(); ++k)
    {
        const float d = static_cast<float>(std::fabs(static_cast<double>(times[k]) - x));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// The search halves the time vector; it must pick the very sample a scan of every time would, also where
// distances tie: duplicate stamps, stamps so large that neighbours round to one float distance, a cursor
// half-way between two samples, and cursors at no number or beyond every float.
TEST(NearestSample, HalvingFindsTheSampleAScanFinds)
{
    unsigned seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    struct Case
    {
        const char* what;
        double start, meanStep;
        double duplicateShare; // of rows that repeat the stamp before them
        size_t rows;
    };
    const Case cases[] = {
        {"uneven steps", 0.0, 0.01, 0.0, 200},
        {"many duplicates", 3.0, 0.02, 0.5, 200},
        {"steps below the float resolution", 100000.0, 0.001, 0.0, 300},
        {"negative stamps", -5.0, 0.03, 0.2, 100},
        {"one row", 2.0, 0.0, 0.0, 1},
        {"two equal rows", 2.0, 0.0, 1.0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<float> times;
        double t = c.start;
        for (size_t k = 0; k < c.rows; ++k)
        {
            if (k > 0 && next() >= c.duplicateShare)
                t += c.meanStep * 2.0 * next();
            times.push_back(static_cast<float>(t));
        }
        std::vector<double> xs = {std::nan(""),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e300,
                                  -1e300,
                                  -0.0,
                                  static_cast<double>(times.front()) - 1.0,
                                  static_cast<double>(times.back()) + 1.0};
        for (size_t k = 0; k < times.size(); ++k)
        {
            xs.push_back(times[k]);
            if (k + 1 < times.size())
                xs.push_back((static_cast<double>(times[k]) + times[k + 1]) * 0.5); // a tie
        }
        for (int k = 0; k < 500; ++k)
            xs.push_back(times.front() + (static_cast<double>(times.back()) - times.front() + 0.2) * next() -
                         0.1);
        for (const double x : xs)
            EXPECT_EQ(findNearestSampleIndex(times, x), prv_linearNearest(times, x)) << "x = " << x;
    }
    EXPECT_EQ(findNearestSampleIndex({}, 1.0), -1);
}
