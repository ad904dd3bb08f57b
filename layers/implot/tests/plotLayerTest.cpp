// The plotting layer's behaviour as the program's views rely on it, checked on a headless Dear ImGui frame.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Axes: conversions, fitting
// [SECTION] Input: pan and zoom
// [SECTION] Legend, hover, popups
// [SECTION] Setup and plot lifetime
// [SECTION] Lines: decimation, vertex budget, allocations
// [SECTION] What a plot shows by default
#include "headlessPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace
{
// Shorthand for an axis that refits to its data on every frame; the tests pass it to `Frame` for
// both axes.
const ImPlotAxisFlags kFit = ImPlotAxisFlags_AutoFit;

// Owns copies of its x and y arrays so that a test can swap in new data with `data = Series(...)`
// between frames, while the plotted item keeps its label.
struct Series
{
    std::vector<float> xs, ys;
    Series(std::vector<float> x, std::vector<float> y) : xs(std::move(x)), ys(std::move(y)) {}
    // The point count comes from `xs` alone, so both vectors must have the same length; a shorter
    // `ys` would be read past its end.
    void Plot(const char* label, ImPlotLineFlags flags = 0) const
    {
        ImPlot::PlotLine(label, xs.data(), ys.data(), (int)xs.size(), flags);
    }
};
} // namespace

// Opaque colour in the packed form a draw vertex stores, so that vertex colours can be compared
// with `EXPECT_EQ`.
static ImU32 prv_rgb(int r, int g, int b)
{
    return IM_COL32(r, g, b, 255);
}

//-----------------------------------------------------------------------------
// [SECTION] Axes: conversions, fitting
//-----------------------------------------------------------------------------

TEST_F(HeadlessPlot, PixelAndPlotCoordinatesRoundTripOverTheDefaultRange)
{
    // A warm-up frame with no items creates the plot, so the second frame sees a laid-out plot
    // area with its default limits.
    Frame(nullptr);
    Frame(
        [&]
        {
            const ImPlotRect lim = ImPlot::GetPlotLimits();
            EXPECT_DOUBLE_EQ(lim.X.Min, 0.0);
            EXPECT_DOUBLE_EQ(lim.X.Max, 1.0);
            EXPECT_DOUBLE_EQ(lim.Y.Min, 0.0);
            EXPECT_DOUBLE_EQ(lim.Y.Max, 1.0);
            // The conversions are checked against the pixel rectangle the plot laid out this
            // frame, not against the window.
            const ImRect r = ImPlot::GetCurrentPlot()->PlotRect;
            // y grows upward: (0,0) is the bottom left corner of the plot area, (1,1) the top right one.
            const ImVec2 origin = ImPlot::PlotToPixels(0, 0);
            const ImVec2 corner = ImPlot::PlotToPixels(ImPlotPoint(1, 1));
            EXPECT_FLOAT_EQ(origin.x, r.Min.x);
            EXPECT_FLOAT_EQ(origin.y, r.Max.y);
            EXPECT_FLOAT_EQ(corner.x, r.Max.x);
            EXPECT_FLOAT_EQ(corner.y, r.Min.y);
            // The point (-3.5, 12) lies well outside the [0,1] range: the mapping must also
            // extrapolate there. The 1e-4 tolerance covers pixels being floats.
            for (const ImPlotPoint p :
                 {ImPlotPoint(0.25, 0.75), ImPlotPoint(-3.5, 12.0), ImPlotPoint(0.5, 0.5)})
            {
                const ImPlotPoint back = ImPlot::PixelsToPlot(ImPlot::PlotToPixels(p));
                EXPECT_NEAR(back.x, p.x, 1e-4);
                EXPECT_NEAR(back.y, p.y, 1e-4);
            }
        });
}

// The `##cursor` item spans far more than the data, so any leak of it into the fit would show at
// once in the expected limits.
TEST_F(HeadlessPlot, AutoFitFollowsTheDataOneFrameLaterAndIgnoresNoFitItems)
{
    Series data({0, 4, 10}, {-2, 3, 1});
    Series noFit({-50, 100}, {-80, 90});
    auto items = [&]
    {
        data.Plot("data");
        noFit.Plot("##cursor", ImPlotItemFlags_NoFit);
    };
    ImPlotRect seen;
    Frame(
        [&]
        {
            items();
            seen = ImPlot::GetPlotLimits();
        },
        kFit, kFit);
    // During the first frame the plot still shows its default [0,1] range, because the fit is
    // gathered while items are drawn and applied only at the next frame.
    EXPECT_DOUBLE_EQ(seen.X.Max, 1.0) << "the fit shows from the next frame on";
    Frame(
        [&]
        {
            items();
            seen = ImPlot::GetPlotLimits();
        },
        kFit, kFit);
    // The NoFit item's -50..100 and -80..90 are ignored: X spans 0..10 and Y spans -2..3, exactly,
    // because the default style adds no fit padding.
    EXPECT_DOUBLE_EQ(seen.X.Min, 0.0);
    EXPECT_DOUBLE_EQ(seen.X.Max, 10.0);
    EXPECT_DOUBLE_EQ(seen.Y.Min, -2.0);
    EXPECT_DOUBLE_EQ(seen.Y.Max, 3.0);

    // New data: the limits follow, again one frame later.
    data = Series({5, 20}, {7, 7});
    Frame(items, kFit, kFit);
    // `Limits()` is read after the frame has ended, so it already holds the fit gathered during
    // that frame, the one the next frame will show.
    const ImPlotRect now = Limits();
    EXPECT_DOUBLE_EQ(now.X.Min, 5.0);
    EXPECT_DOUBLE_EQ(now.X.Max, 20.0);
    // Both y values are 7, so the span is zero; the fit widens it to 7 - 0.5 = 6.5 and 7 + 0.5 =
    // 7.5.
    EXPECT_DOUBLE_EQ(now.Y.Min, 6.5) << "a single value gets half a unit on each side";
    EXPECT_DOUBLE_EQ(now.Y.Max, 7.5);

    // No fitted point (only a NoFit item) leaves the limits as they are.
    Frame([&] { noFit.Plot("##cursor", ImPlotItemFlags_NoFit); }, kFit, kFit);
    // A frame whose only item is NoFit gives the fit no point, so X keeps 5..20 from the frame
    // before.
    EXPECT_DOUBLE_EQ(Limits().X.Max, 20.0);
}

// A device that sends one value over and over: half a unit on each side is lost in rounding far from zero,
// yet the line must still show in the middle of the plot, not outside the limits of earlier data.
TEST_F(HeadlessPlot, SingleValueFitsAroundItAtAnyMagnitude)
{
    // At 1e16 adjacent doubles are 2 apart, so 1e16 ± 0.5 rounds back to 1e16 and a fixed half
    // unit would leave a zero span; 3.4e38 sits near the largest float.
    for (const float v : {7.0f, -2.5e15f, 1e16f, -1e20f, 3.4e38f})
    {
        Series data({0, 1, 2}, {v, v, v});
        // The first frame gathers the fit; the second frame shows it and is the one checked.
        Frame([&] { data.Plot("data"); }, kFit, kFit);
        Frame(
            [&]
            {
                const ImPlotRect lim = ImPlot::GetPlotLimits();
                // Strict inequalities: the range must really enclose the value, not collapse onto
                // it.
                EXPECT_LT(lim.Y.Min, (double)v) << v;
                EXPECT_GT(lim.Y.Max, (double)v) << v;
                const Mesh m = Capture([&] { data.Plot("data"); });
                ASSERT_FALSE(m.vtx.empty()) << v;
                const ImRect r = ImPlot::GetCurrentPlot()->PlotRect;
                // A flat line at the middle of the fitted range must be drawn along the vertical
                // centre of the plot area, within 2 px.
                for (const ImDrawVert& vert : m.vtx)
                    EXPECT_NEAR(vert.pos.y, r.GetCenter().y, 2.0f) << v;
            },
            kFit, kFit);
    }
}

// Without AutoFit the limits fit the data of the first frame once and are then left alone.
TEST_F(HeadlessPlot, FirstFrameFitsOnceWithoutAutoFit)
{
    Series data({1, 3}, {2, 4});
    Frame([&] { data.Plot("data"); });
    // The first frame already fits x to 1..3, with no frame's delay.
    EXPECT_DOUBLE_EQ(Limits().X.Max, 3.0);
    data = Series({1, 30}, {2, 40});
    Frame([&] { data.Plot("data"); });
    EXPECT_DOUBLE_EQ(Limits().X.Max, 3.0) << "without AutoFit later data does not move the limits";
}

TEST_F(HeadlessPlot, NonFinitePointsNeitherDrawNorExtendTheFit)
{
    // NaN and infinity sit between the finite values 1, 2 and 3, so no two finite points are
    // neighbours.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    Series data({0, 1, 2, 3, 4}, {1, nan, 2, inf, 3});
    Frame([&] { data.Plot("data"); }, kFit, kFit);
    Frame(
        [&]
        {
            const ImPlotRect lim = ImPlot::GetPlotLimits();
            // Only the finite values 1, 2 and 3 count: Y spans exactly 1..3, with the infinity at
            // x = 3 ignored.
            EXPECT_DOUBLE_EQ(lim.Y.Min, 1.0);
            EXPECT_DOUBLE_EQ(lim.Y.Max, 3.0);
            const Mesh m = Capture([&] { data.Plot("data"); });
            for (const ImDrawVert& v : m.vtx)
                EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
            // A segment needs two neighbouring finite points, and none exist here, so the line
            // yields no vertices at all.
            EXPECT_TRUE(m.vtx.empty()) << "every finite point is isolated between gaps";
        },
        kFit, kFit);
}

//-----------------------------------------------------------------------------
// [SECTION] Input: pan and zoom
//-----------------------------------------------------------------------------

TEST_F(HeadlessPlot, LeftDragPansAndWheelZoomsOnlyWithoutAutoFit)
{
    // Each case states whether the mouse is expected to move the view under these axis flags.
    struct Case
    {
        ImPlotAxisFlags flags;
        bool moves;
    };
    for (const Case c : {Case{0, true}, Case{kFit, false}})
    {
        SCOPED_TRACE(c.moves ? "without auto-fit" : "with auto-fit");
        // A fresh context for each case, so that limits panned or zoomed in the first case do not
        // carry into the second.
        TearDown();
        SetUp();
        Series data({0, 1}, {0, 1});
        auto items = [&] { data.Plot("data"); };
        // Two warm-up frames let the plot lay out and apply its fit before `plotRect` is read.
        Frame(items, c.flags, c.flags);
        Frame(items, c.flags, c.flags);
        const ImRect r = plotRect;
        const ImVec2 centre = r.GetCenter();
        mouse = centre;
        // One frame with the mouse resting over the centre makes the plot hovered before the
        // button goes down; a press with no earlier hover would not start a drag.
        Frame(items, c.flags, c.flags);
        leftDown = true;
        Frame(items, c.flags, c.flags);
        // The move happens while the button is held, so the frame that follows pans by (100, 50)
        // pixels.
        mouse = centre + ImVec2(100, 50);
        ImPlotRect panned;
        Frame(
            [&]
            {
                items();
                panned = ImPlot::GetPlotLimits();
            },
            c.flags, c.flags);
        leftDown = false;
        Frame(items, c.flags, c.flags);
        if (c.moves)
        {
            // Dragging right and down moves the view left and up: the data follows the mouse.
            EXPECT_NEAR(panned.X.Min, -100.0 / r.GetWidth(), 1e-6);
            EXPECT_NEAR(panned.X.Max, 1.0 - 100.0 / r.GetWidth(), 1e-6);
            EXPECT_NEAR(panned.Y.Min, 50.0 / r.GetHeight(), 1e-6);
        }
        else
        {
            EXPECT_DOUBLE_EQ(panned.X.Min, 0.0);
            EXPECT_DOUBLE_EQ(panned.Y.Min, 0.0);
        }

        // The wheel zooms about the point under the mouse.
        ImPlotPoint before, after;
        ImPlotRect zoomed;
        Frame(
            [&]
            {
                items();
                // The plot position under the mouse before the wheel moves, so that it can be
                // compared with the position after the zoom.
                before = ImPlot::GetPlotMousePos();
            },
            c.flags, c.flags);
        const ImPlotRect pre = Limits();
        // One notch of the wheel, toward zooming in.
        wheel = 1;
        Frame(
            [&]
            {
                items();
                after = ImPlot::GetPlotMousePos();
                zoomed = ImPlot::GetPlotLimits();
            },
            c.flags, c.flags);
        if (c.moves)
        {
            // One notch shrinks each span to 0.9 of its size, e.g. 1.0 to 0.9, while the point
            // under the mouse stays put to within 1e-6.
            EXPECT_NEAR(zoomed.X.Size(), pre.X.Size() * 0.9, 1e-9);
            EXPECT_NEAR(zoomed.Y.Size(), pre.Y.Size() * 0.9, 1e-9);
            EXPECT_NEAR(after.x, before.x, 1e-6);
            EXPECT_NEAR(after.y, before.y, 1e-6);
        }
        else
        {
            // With AutoFit the refit wins over the wheel, and the span stays at the default 1.
            EXPECT_DOUBLE_EQ(zoomed.X.Size(), 1.0);
        }
    }
}

TEST_F(HeadlessPlot, MousePositionExtrapolatesOutsideThePlot)
{
    Frame(nullptr);
    const ImRect r = plotRect;
    // One plot width right of the right edge and one plot height above the top: with [0,1] axes
    // that is one extra unit past 1 on each axis, so (2, 2).
    mouse = ImVec2(r.Max.x + r.GetWidth(), r.Min.y - r.GetHeight());
    Frame(
        [&]
        {
            const ImPlotPoint p = ImPlot::GetPlotMousePos();
            EXPECT_NEAR(p.x, 2.0, 1e-5);
            EXPECT_NEAR(p.y, 2.0, 1e-5);
            // The position is still computed out there, but the plot does not count as hovered.
            EXPECT_FALSE(ImPlot::IsPlotHovered());
        });
}

//-----------------------------------------------------------------------------
// [SECTION] Legend, hover, popups
//-----------------------------------------------------------------------------

TEST_F(HeadlessPlot, LegendListsThisFramesItemsInOrderWithoutHashHashNames)
{
    Series s({0, 1}, {0, 1});
    std::vector<std::string> labels;
    Frame(
        [&]
        {
            s.Plot("Temp");
            const float at = 0.5f;
            // The `##` prefix gives this item an empty display name, so it gets no legend entry.
            ImPlot::PlotInfLines("##cursor", &at, 1);
            s.Plot("Volt##second");
            // The same label in the same frame is the same item: the legend keeps one entry for
            // it, in the place of its first call.
            s.Plot("Temp"); // the same item again: one entry
            s.Plot("hidden", ImPlotItemFlags_NoLegend);
            ImPlotItemGroup& items = ImPlot::GetCurrentPlot()->Items;
            for (int i = 0; i < items.GetLegendCount(); ++i)
                labels.push_back(items.GetLegendLabel(i));
        });
    // Only the display names stay, in call order: "Volt##second" shows as "Volt", and the cursor
    // and the NoLegend item are left out.
    EXPECT_EQ(labels, (std::vector<std::string>{"Temp", "Volt"}));
}

TEST_F(HeadlessPlot, PushedColourWinsAndNewItemsTakeTheNextColormapColour)
{
    Series s({0, 1}, {0.5f, 0.5f});
    const float at = 0.5f;
    // Draws one frame and reports the colour of the first vertex of each item, read from meshes
    // captured one item at a time.
    auto frame = [&](ImU32* line, ImU32* first, ImU32* second)
    {
        Frame(
            [&]
            {
                ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(1, 0, 0, 1));
                const Mesh m = Capture([&] { s.Plot("red"); });
                ImPlot::PopStyleColor();
                // Both inf lines sit at x = 0.5, so each draws vertices whose colour can be read.
                const Mesh a = Capture([&] { ImPlot::PlotInfLines("##a", &at, 1); });
                const Mesh b = Capture([&] { ImPlot::PlotInfLines("##b", &at, 1); });
                ASSERT_FALSE(m.vtx.empty());
                ASSERT_FALSE(a.vtx.empty());
                ASSERT_FALSE(b.vtx.empty());
                *line = m.vtx[0].col;
                *first = a.vtx[0].col;
                *second = b.vtx[0].col;
            });
    };
    ImU32 line = 0, first = 0, second = 0;
    frame(&line, &first, &second);
    EXPECT_EQ(line, prv_rgb(255, 0, 0));
    // The red line took the pushed colour, so the first unpinned item gets the first colormap
    // colour and the next one the second.
    EXPECT_EQ(first, prv_rgb(76, 114, 176)) << "the pushed colour does not use up a colormap colour";
    EXPECT_EQ(second, prv_rgb(221, 132, 82));
    // Items keep their colours on later frames.
    frame(&line, &first, &second);
    EXPECT_EQ(first, prv_rgb(76, 114, 176));
    EXPECT_EQ(second, prv_rgb(221, 132, 82));
}

TEST_F(HeadlessPlot, LegendClickHidesAnItemFromDrawingAndFitting)
{
    Series low({0, 1}, {0, 1});
    Series high({0, 1}, {0, 10});
    size_t highVertices = 0;
    ImRect entry;
    // Each frame captures the vertices of "high" and stores its legend entry's rectangle, so the
    // mouse can later be put on it.
    auto frame = [&]
    {
        Frame(
            [&]
            {
                low.Plot("low");
                highVertices = Capture([&] { high.Plot("high"); }).vtx.size();
                entry = ImPlot::GetCurrentPlot()->Items.GetItem("high")->LegendHoverRect;
            },
            kFit, kFit);
    };
    frame();
    frame();
    EXPECT_GT(highVertices, 0u);
    // With both items shown, the fit spans up to 10, the top of "high".
    EXPECT_DOUBLE_EQ(Limits().Y.Max, 10.0);

    // The entry's rectangle comes from a frame already drawn; one frame with the mouse resting
    // there lets the legend see the hover before the press.
    mouse = entry.GetCenter();
    frame();
    leftDown = true;
    frame();
    leftDown = false;
    // Two frames after the release: one in which the hidden item is left out of the fit, and one
    // that shows the new limits.
    frame();
    frame();
    EXPECT_EQ(highVertices, 0u) << "hidden items draw nothing";
    // With "high" hidden, only "low" is fitted, and its top is 1.
    EXPECT_DOUBLE_EQ(Limits().Y.Max, 1.0) << "and do not take part in the fit";
    // The item stays known to the plot, with its Show flag cleared; only its drawing and fitting
    // stop.
    EXPECT_FALSE(ImPlot::GetCurrentContext()->Plots.GetByIndex(0)->Items.GetItem("high")->Show);

    // The mouse is still over the entry, so a second press and release toggles the flag back.
    leftDown = true;
    frame();
    leftDown = false;
    frame();
    EXPECT_GT(highVertices, 0u) << "a second click shows it again";
}

TEST_F(HeadlessPlot, LegendPopupOpensOnRightReleaseOverItsEntry)
{
    Series s({0, 1}, {0, 1});
    bool open = false;
    ImRect entry;
    // Each frame stores the entry's rectangle and whether the legend popup for "Temp" began in
    // that frame.
    auto frame = [&]
    {
        Frame(
            [&]
            {
                s.Plot("Temp");
                entry = ImPlot::GetCurrentPlot()->Items.GetItem("Temp")->LegendHoverRect;
                open = ImPlot::BeginLegendPopup("Temp");
                if (open)
                {
                    ImGui::TextUnformatted("Plot Type for Temp:");
                    ImPlot::EndLegendPopup();
                }
            });
    };
    frame();
    frame();

    // A release over the plot area opens nothing.
    mouse = plotRect.GetCenter();
    rightDown = true;
    frame();
    rightDown = false;
    frame();
    // A right press and release over the plot area, away from the legend, must not open the legend
    // popup.
    EXPECT_FALSE(open);

    mouse = entry.GetCenter();
    frame();
    rightDown = true;
    frame();
    EXPECT_FALSE(open) << "not on the press";
    rightDown = false;
    frame();
    // The popup opens on the frame of the release, not on the press.
    EXPECT_TRUE(open) << "on the release";
    frame();
    EXPECT_TRUE(open) << "and it stays open";

    // While the popup is open it blocks the plot: no hover.
    mouse = plotRect.GetCenter();
    // Starts true, so that a callback that never ran would fail the check instead of passing it.
    bool hovered = true;
    Frame(
        [&]
        {
            s.Plot("Temp");
            hovered = ImPlot::IsPlotHovered();
            // The popup is kept alive this frame; otherwise it would close and stop blocking the
            // plot.
            if (ImPlot::BeginLegendPopup("Temp"))
                ImPlot::EndLegendPopup();
        });
    EXPECT_FALSE(hovered);
}

TEST_F(HeadlessPlot, PlotIsHoveredOverItsAreaOnlyNotOverAxesOrLegend)
{
    Series s({0, 1}, {0, 1});
    ImRect legend;
    // Puts the mouse at `p`, runs one frame, reports whether the plot was hovered, and refreshes
    // the legend entry's rectangle along the way.
    auto hoveredAt = [&](ImVec2 p)
    {
        mouse = p;
        bool hovered = false;
        Frame(
            [&]
            {
                s.Plot("a legend entry");
                hovered = ImPlot::IsPlotHovered();
                legend = ImPlot::GetCurrentPlot()->Items.GetItem("a legend entry")->LegendHoverRect;
            });
        return hovered;
    };
    // Two warm-up frames with the mouse off screen lay out the plot and its legend before
    // `plotRect` and the entry's rectangle are used.
    hoveredAt(ImVec2(-1, -1));
    hoveredAt(ImVec2(-1, -1));
    const ImRect r = plotRect;
    EXPECT_TRUE(hoveredAt(r.GetCenter()));
    // 10 px left of the plot area falls on the y axis, and 10 px below it on the x axis; neither
    // counts as the plot.
    EXPECT_FALSE(hoveredAt(ImVec2(r.Min.x - 10, r.GetCenter().y))) << "y axis";
    EXPECT_FALSE(hoveredAt(ImVec2(r.GetCenter().x, r.Max.y + 10))) << "x axis";
    EXPECT_FALSE(hoveredAt(legend.GetCenter())) << "legend";
    // (1000, 300) lies right of the host window, which is 800 px wide by default.
    EXPECT_FALSE(hoveredAt(ImVec2(1000, 300))) << "outside the window";
}

//-----------------------------------------------------------------------------
// [SECTION] Setup and plot lifetime
//-----------------------------------------------------------------------------

TEST_F(HeadlessPlot, ThemeAndDrawListCallsBeforeSetupDoNotLockIt)
{
    // The frame is driven by hand, so that the lock state can be checked between single calls
    // inside one plot.
    ImGui::NewFrame();
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ASSERT_TRUE(ImPlot::BeginPlot("Plot"));
    ImPlot::StyleColorsLight();
    // Changing the flags of the plot's draw list is also a call that comes before setup.
    ImPlot::GetPlotDrawList()->Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);
    // Styling and draw-list calls before setup leave setup open, so `SetupAxes` is still accepted
    // after them.
    EXPECT_FALSE(ImPlot::GetCurrentPlot()->SetupLocked);
    ImPlot::SetupAxes("Time (s)", "Value", kFit, kFit);
    EXPECT_TRUE(ImPlot::GetCurrentPlot()->Axes[ImAxis_X1].IsAutoFitting());
    ImPlot::PlotText("No data available", 0.5, 0.5);
    // The first plotting call locks setup; later setup calls in this plot would come too late.
    EXPECT_TRUE(ImPlot::GetCurrentPlot()->SetupLocked);
    ImPlot::EndPlot();
    ImGui::End();
    ImGui::Render();
}

TEST_F(HeadlessPlot, PlotTextIsCentredOnItsPoint)
{
    Frame(
        [&]
        {
            const Mesh m = Capture([&] { ImPlot::PlotText("No data available", 0.5, 0.5); });
            ASSERT_FALSE(m.vtx.empty());
            // Bounding box of every vertex the text drew, glyph quads included.
            ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
            for (const ImDrawVert& v : m.vtx)
            {
                lo = ImMin(lo, v.pos);
                hi = ImMax(hi, v.pos);
            }
            const ImVec2 centre = ImPlot::PlotToPixels(0.5, 0.5);
            // Its middle must sit on the plot point (0.5, 0.5) within 3 px on each axis.
            EXPECT_NEAR((lo.x + hi.x) * 0.5f, centre.x, 3.0f);
            EXPECT_NEAR((lo.y + hi.y) * 0.5f, centre.y, 3.0f);
        });
}

TEST_F(HeadlessPlot, CollapsedWindowBeginsNoPlot)
{
    // Runs two frames, so that the check also holds once the collapse has taken effect on a frame
    // that came before.
    for (int frame = 0; frame < 2; ++frame)
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::SetNextWindowCollapsed(true);
        ImGui::Begin("collapsed", nullptr, ImGuiWindowFlags_NoSavedSettings);
        // A collapsed window has no room for a plot: `BeginPlot` returns false, so `EndPlot` must
        // not be called.
        EXPECT_FALSE(ImPlot::BeginPlot("Plot"));
        ImGui::End();
        ImGui::Render();
        // After a frame in which no plot began, no plot is left current.
        EXPECT_EQ(ImPlot::GetCurrentPlot(), nullptr);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Lines: decimation, vertex budget, allocations
//-----------------------------------------------------------------------------

TEST_F(HeadlessPlot, LongLineCostsVerticesByWidthAndKeepsEveryColumnsExtremes)
{
    const int n = 100000;
    std::vector<float> xs(n), ys(n);
    for (int i = 0; i < n; ++i)
    {
        // x runs from 0 to 1 over 100,000 points, and the sine makes 40 full periods over that
        // span.
        xs[i] = (float)i / (n - 1);
        ys[i] = std::sin(6.2831853f * 40.0f * xs[i]);
    }
    // The spike is one sample among about 140 per pixel column in a plot several hundred pixels
    // wide; any reduction that averages would flatten it.
    ys[n / 2] = 5.0f; // a one-sample spike must survive the reduction
    Series s(xs, ys);
    Frame([&] { s.Plot("line"); }, kFit, kFit);
    Frame(
        [&]
        {
            const Mesh m = Capture([&] { s.Plot("line"); });
            const float width = plotRect.GetWidth();
            // With 4 vertices per quad, at most two quads per column gives 8 vertices per column,
            // plus two columns of slack; for a width of 700 px that is at most 5,616 vertices, and
            // at least 1,400 by the lower bound.
            EXPECT_LE(m.vtx.size(), (size_t)(8 * (width + 2)))
                << "at most two quads per column: its piece and a segment joining it";
            EXPECT_GE(m.vtx.size(), (size_t)(2 * width));
            float top = FLT_MAX, bottom = -FLT_MAX;
            for (const ImDrawVert& v : m.vtx)
            {
                // Screen y grows downward, so the smallest y is the highest point drawn, and the
                // largest y is the lowest.
                top = ImMin(top, v.pos.y);
                bottom = ImMax(bottom, v.pos.y);
            }
            // Within half the line weight, 1.5 px with its anti-aliased fringe, and the column's own width.
            EXPECT_NEAR(top, ImPlot::PlotToPixels(0.5, 5.0).y, 3.5f) << "the spike";
            // The troughs at -1 are the lowest values, and they must reach the bottom of the fit.
            EXPECT_NEAR(bottom, ImPlot::PlotToPixels(0.0, -1.0).y, 3.5f) << "the troughs";
        },
        kFit, kFit);
}

// Contiguous float arrays, the program's case, are reduced by a faster path than strided ones; both must
// draw the very same line and fit the very same limits, on data that tests where a column begins and ends:
// noise on uneven and repeated time stamps, stamps far from zero, steep steps, gaps, and time running back.
TEST_F(HeadlessPlot, ContiguousAndStridedLinesDrawAlike)
{
    struct Case
    {
        const char* what;
        double start, step;
        int n;
        // `i % nanEvery == 0` also holds for i = 0, so the first value is a gap as well.
        int nanEvery;   // a gap in the values every so many points (0: none)
        // Each step back is 300 nominal steps, which is larger than the time gained since the last
        // one, so time truly falls below earlier stamps.
        int backEvery;  // the time steps back every so many points (0: never)
    };
    const Case cases[] = {
        {"noise on uneven stamps", 0.0, 0.001, 20000, 0, 0},
        {"stamps far from zero", 100000.0, 0.0005, 20000, 0, 0},
        {"gaps", 3.0, 0.002, 12000, 997, 0},
        {"time running back", 0.0, 0.001, 12000, 0, 1499},
    };
    unsigned seed = 99;
    // Linear congruential generator with a fixed seed: the same data on every run. The top 24 bits
    // divided by 2^24 give a float in [0, 1).
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / (float)(1u << 24);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<float> xs((size_t)c.n), ys((size_t)c.n);
        double t = c.start;
        for (int i = 0; i < c.n; ++i)
        {
            const float r = next();
            // Otherwise r lies in [0.2, 1), so the step lies between 0.4 and 2 nominal steps:
            // uneven stamps.
            t += r < 0.2f ? 0.0 : c.step * 2.0 * r; // a fifth repeat the stamp before
            if (c.backEvery > 0 && i % c.backEvery == c.backEvery - 1)
                t -= c.step * 300.0;
            xs[(size_t)i] = (float)t;
            // Blocks of 700 points alternate between noise in [-1, 1) and noise in [40, 41),
            // making steep steps at each block boundary.
            ys[(size_t)i] = (i / 700) % 2 == 0 ? next() * 2.0f - 1.0f : 40.0f + next();
            if (c.nanEvery > 0 && i % c.nanEvery == 0)
                ys[(size_t)i] = NAN;
        }
        // An offset of a whole turn reads the same points through the strided path.
        const std::function<void()> ways[2] = {
            [&] { ImPlot::PlotLine("line", xs.data(), ys.data(), c.n); },
            [&] { ImPlot::PlotLine("line", xs.data(), ys.data(), c.n, 0, c.n, (int)sizeof(float)); }};
        Mesh meshes[2];
        ImPlotRect limits[2];
        for (int k = 0; k < 2; ++k)
        {
            // The path is fitted on one frame and captured on the next, so that both meshes are
            // drawn under the limits fitted to their own data.
            Frame(ways[k], kFit, kFit);
            Frame([&] { meshes[k] = Capture(ways[k]); }, kFit, kFit);
            limits[k] = Limits();
        }
        // Exact equality, not a tolerance: both paths must pick the same extremes from the same
        // points.
        EXPECT_EQ(limits[0].X.Min, limits[1].X.Min);
        EXPECT_EQ(limits[0].X.Max, limits[1].X.Max);
        EXPECT_EQ(limits[0].Y.Min, limits[1].Y.Min);
        EXPECT_EQ(limits[0].Y.Max, limits[1].Y.Max);
        ASSERT_EQ(meshes[0].vtx.size(), meshes[1].vtx.size());
        EXPECT_GT(meshes[0].vtx.size(), 0u);
        size_t differ = 0;
        // Counts the vertices whose positions differ at all; vertex count, index list and limits
        // are compared separately.
        for (size_t v = 0; v < meshes[0].vtx.size(); ++v)
            differ += meshes[0].vtx[v].pos.x != meshes[1].vtx[v].pos.x ||
                      meshes[0].vtx[v].pos.y != meshes[1].vtx[v].pos.y;
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(meshes[0].idx, meshes[1].idx);
    }
}

TEST_F(HeadlessPlot, WindowDrawListStaysWithinSixteenBitIndicesWhateverIsPlotted)
{
    // Twelve long noisy lines in a wide plot would need far more than 65,535 vertices: the layer must draw
    // what fits and stop (Dear ImGui aborts the program on an overflowing draw list).
    windowSize = ImVec2(1280, 720);
    // x = 0..99,999, one point per unit, so each pixel column of the 1280 px wide plot holds many
    // points.
    const int n = 100000;
    std::vector<float> xs(n), ys(n);
    unsigned seed = 1;
    for (int i = 0; i < n; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        xs[i] = (float)i;
        // Values from the generator's high bits span 0..32,767, so every column has a wide spread
        // that the reduction cannot merge away.
        ys[i] = (float)((seed >> 16) & 0x7FFF);
    }
    Series s(xs, ys);
    auto lines = [&]
    {
        for (int k = 0; k < 12; ++k)
        {
            const std::string label = "line " + std::to_string(k);
            s.Plot(label.c_str());
        }
    };
    Frame(lines, kFit, kFit);
    Frame(lines, kFit, kFit);
    ImDrawData* dd = ImGui::GetDrawData();
    for (int i = 0; i < dd->CmdListsCount; ++i)
        EXPECT_LT(dd->CmdLists[i]->VtxBuffer.Size, 65536);
    // The cap must not be met by drawing little or nothing: more than 50,000 vertices must still
    // get through.
    EXPECT_GT(dd->TotalVtxCount, 50000);
}

namespace
{
// Counts only while `gCounting` is set, so that allocations outside plotting, such as the building
// of the data vectors, are left out.
int gCountedAllocations = 0;
bool gCounting = false;
} // namespace

// Allocator handed to Dear ImGui: it counts each allocation while counting is on, then defers to
// malloc.
static void* prv_countingAlloc(size_t size, void*)
{
    if (gCounting)
        ++gCountedAllocations;
    return malloc(size);
}
static void prv_countingFree(void* ptr, void*)
{
    free(ptr);
}

TEST_F(HeadlessPlot, WarmPlotFrameAllocatesNothing)
{
    // Installed before any data is built, so that every allocation Dear ImGui makes through it can
    // be counted.
    ImGui::SetAllocatorFunctions(prv_countingAlloc, prv_countingFree);
    const int n = 10000;
    std::vector<float> xs(n), ys(n);
    for (int i = 0; i < n; ++i)
    {
        xs[i] = (float)i * 0.01f;
        ys[i] = std::sin(xs[i]);
    }
    Series s(xs, ys);
    const float cursors[2] = {10.0f, 20.0f};
    auto body = [&]
    {
        // Counting starts inside the plot body and stays on until after the frame, so the plot's
        // own allocations during the rest of the frame are counted too.
        gCounting = true;
        ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(0, 0.4f, 0.8f, 1));
        ImPlot::PushStyleVar(ImPlotStyleVar_LineWeight, 1.0f);
        s.Plot("Temp");
        s.Plot("Volt");
        ImPlot::PopStyleVar();
        ImPlot::PopStyleColor();
        ImPlot::PlotInfLines("##cursor1", cursors, 1);
        ImPlot::PlotInfLines("##cursor2", cursors + 1, 1);
    };
    // Four warm-up frames let every buffer reach the size this body needs, so that the measured
    // frame only reuses them.
    for (int i = 0; i < 4; ++i)
        Frame(body, kFit, kFit);
    // Counts from the warm-up frames are dropped; only the fifth frame is judged.
    gCountedAllocations = 0;
    Frame(body, kFit, kFit); // EndPlot (legend, ticks) is counted too: counting stops after the frame
    gCounting = false;
    EXPECT_EQ(gCountedAllocations, 0);
    // Puts back plain malloc and free, so that later tests do not go through the counter.
    ImGui::SetAllocatorFunctions([](size_t size, void*) { return malloc(size); },
                                 [](void* ptr, void*) { free(ptr); });
}

//-----------------------------------------------------------------------------
// [SECTION] What a plot shows by default
//-----------------------------------------------------------------------------

TEST_F(HeadlessPlot, MousePositionShowsAtTheSouthEastCornerWhileHoveredUnlessTurnedOff)
{
    struct Case
    {
        const char* name;
        ImPlotFlags flags;
        bool hovered;
        bool shown;
    };
    const Case cases[] = {
        {"hovered", 0, true, true},
        {"turned off", ImPlotFlags_NoMouseText, true, false},
        {"not hovered", 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        plotFlags = c.flags;
        // Off every window, so that the first frame, which only reads a pixel position, hovers
        // nothing.
        mouse = ImVec2(-FLT_MAX, -FLT_MAX);
        ImVec2 at;
        // The pixel of the plot point (0.25, 0.75), found on a frame of its own, is where the
        // mouse will be put next.
        Frame([&] { at = ImPlot::PlotToPixels(0.25, 0.75); });
        // Otherwise 20 px left of the plot area and 5 px below it, over the axes and outside the
        // plot area.
        mouse = c.hovered ? at : ImVec2(plotRect.Min.x - 20, plotRect.Max.y + 5);
        Frame(nullptr);
        // The lower right quarter of the plot area holds nothing else.
        const ImRect corner(plotRect.GetCenter(), plotRect.Max);
        const std::string text = TextIn(corner);
        if (!c.shown)
        {
            EXPECT_EQ(text, "");
            continue;
        }
        // "x, y", each rounded to its axis' precision (ticks 0.02 apart: three decimals), then "%g". The
        // interface puts the mouse on whole pixels, a pixel being about 0.0015 here.
        double x = 0, y = 0;
        char tail = 0;
        // A count of 2 means both numbers were read and nothing followed them to fill `tail`.
        ASSERT_EQ(std::sscanf(text.c_str(), "%lf,%lf%c", &x, &y, &tail), 2) << text;
        EXPECT_NEAR(x, 0.25, 0.002);
        EXPECT_NEAR(y, 0.75, 0.002);
        for (const std::string& number : {text.substr(0, text.find(',')), text.substr(text.find(',') + 1)})
        {
            const size_t dot = number.find('.');
            if (dot != std::string::npos)
            {
                // At most three decimals, with no trailing zero: "0.25" passes, while "0.250" and
                // "0.2501" fail.
                EXPECT_LE(number.size() - dot - 1, 3u) << number;
                EXPECT_NE(number.back(), '0') << number;
            }
        }
        {
            const ImRect box = TextBox(corner);
            // The text ends 10 px inside the plot's bottom right corner, the default
            // MousePosPadding; y gets more tolerance than x.
            EXPECT_NEAR(box.Max.x, plotRect.Max.x - 10, 2.0f);
            EXPECT_NEAR(box.Max.y, plotRect.Max.y - 10, 4.0f);
        }
    }
}

TEST_F(HeadlessPlot, TickLabelsAreWrittenWithPercentG)
{
    const Series s({0.0f, 1.0f}, {80.0f, 81.0f});
    std::vector<std::string> labels;
    auto read = [&]
    {
        s.Plot("line");
        // Forces setup to lock now, so the ticker already holds this frame's ticks while the
        // callback is still running.
        ImPlot::SetupLock();
        const ImPlotTicker& ticker = ImPlot::GetCurrentPlot()->Axes[ImAxis_Y1].Ticker;
        labels.clear();
        for (int i = 0; i < ticker.Ticks.Size; ++i)
            if (ticker.Ticks[i].TextOffset >= 0)
                labels.push_back(ticker.GetText(i));
    };
    Frame(read, kFit, kFit);
    // The first frame gathers the fit; the second puts the y axis on 80..81, which is the range
    // the labels are read from.
    Frame(read, kFit, kFit);
    ASSERT_FALSE(labels.empty());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "80"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "80.5"), labels.end());
    // "%g" drops trailing zeros: 80 reads "80", never "80.0".
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "80.0"), labels.end());
}

TEST_F(HeadlessPlot, PresetsSetTheColoursOfTheirNamesakes)
{
    // An automatic colour, one the style leaves to be worked out at draw time, and the value the
    // rows expect where a preset sets no fixed colour.
    const ImVec4 A = IMPLOT_AUTO_COL;
    struct Row
    {
        ImPlotCol col;
        ImVec4 dark, light;
    };
    const Row rows[] = {
        {ImPlotCol_Line, A, A},
        {ImPlotCol_Fill, A, A},
        {ImPlotCol_MarkerOutline, A, A},
        {ImPlotCol_MarkerFill, A, A},
        {ImPlotCol_ErrorBar, A, A},
        {ImPlotCol_FrameBg, ImVec4(1, 1, 1, 0.07f), ImVec4(1, 1, 1, 1)},
        {ImPlotCol_PlotBg, ImVec4(0, 0, 0, 0.50f), ImVec4(0.42f, 0.57f, 1, 0.13f)},
        {ImPlotCol_PlotBorder, ImVec4(0.43f, 0.43f, 0.50f, 0.50f), ImVec4(0, 0, 0, 0)},
        {ImPlotCol_LegendBg, ImVec4(0.08f, 0.08f, 0.08f, 0.94f), ImVec4(1, 1, 1, 0.98f)},
        {ImPlotCol_LegendBorder, ImVec4(0.43f, 0.43f, 0.50f, 0.50f), ImVec4(0.82f, 0.82f, 0.82f, 0.80f)},
        {ImPlotCol_LegendText, ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 1)},
        {ImPlotCol_TitleText, ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 1)},
        {ImPlotCol_InlayText, ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 1)},
        {ImPlotCol_AxisText, ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 1)},
        {ImPlotCol_AxisGrid, ImVec4(1, 1, 1, 0.25f), ImVec4(1, 1, 1, 1)},
        {ImPlotCol_AxisTick, A, ImVec4(0, 0, 0, 0.25f)},
        {ImPlotCol_AxisBg, A, A},
        {ImPlotCol_AxisBgHovered, A, A},
        {ImPlotCol_AxisBgActive, A, A},
        {ImPlotCol_Selection, ImVec4(1, 0.60f, 0, 1), ImVec4(0.82f, 0.64f, 0.03f, 1)},
        {ImPlotCol_Crosshairs, ImVec4(1, 1, 1, 0.50f), ImVec4(0, 0, 0, 0.50f)},
    };
    // One row for each colour, so a colour that is added must be given a row here, or the test
    // will not compile.
    static_assert(sizeof(rows) / sizeof(rows[0]) == ImPlotCol_COUNT, "one row per colour");
    ImPlotStyle dark, light;
    // Applied over each other, so that a colour a preset forgets to set shows.
    ImPlot::StyleColorsLight(&dark);
    ImPlot::StyleColorsDark(&dark);
    ImPlot::StyleColorsDark(&light);
    ImPlot::StyleColorsLight(&light);
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.col);
        for (int k = 0; k < 4; ++k)
        {
            // Compares all four components, x to w, through a pointer to the first component.
            EXPECT_NEAR((&dark.Colors[r.col].x)[k], (&r.dark.x)[k], 1e-6f);
            EXPECT_NEAR((&light.Colors[r.col].x)[k], (&r.light.x)[k], 1e-6f);
        }
    }
    EXPECT_FLOAT_EQ(dark.MinorAlpha, 0.25f);
    EXPECT_FLOAT_EQ(light.MinorAlpha, 1.0f);
    const ImPlotStyle defaults;
    // Zero fit padding is why the fits in earlier tests land exactly on the data, e.g. 0..10.
    EXPECT_EQ(defaults.FitPadding.x, 0.0f);
    EXPECT_EQ(defaults.FitPadding.y, 0.0f);
    // The 10 px that the mouse text test expects between the text and the plot's corner.
    EXPECT_EQ(defaults.MousePosPadding.x, 10.0f);
    EXPECT_EQ(defaults.MousePosPadding.y, 10.0f);
}
