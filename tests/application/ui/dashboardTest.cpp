// The dashboard frame: the combined plot, its single cursor, the render error lines, the individual plot
// windows and the theme, driven headless through the interface as a user would drive them.
//
// Index of this file:
// [SECTION] Data and helpers
// [SECTION] Combined plot
// [SECTION] Render errors
// [SECTION] Single cursor
// [SECTION] Individual windows
// [SECTION] Theme and legend popup
#include "dashboardFixture.h"

#include "channelLinePlot.h"
#include "dualCursors.h"
#include "individualPlots.h"

#include <set>

using namespace dashboard_test;

//-----------------------------------------------------------------------------
// [SECTION] Data and helpers
//-----------------------------------------------------------------------------

namespace
{
const std::vector<float> kTimes = {0, 1, 2, 3, 4};
const std::vector<std::vector<float>> kThreeChannels = {
    {10, 20, 30, 40, 50}, {-1, -2, -3, -4, -5}, {0.5f, 0.25f, 0.5f, 0.25f, 0.5f}};
} // namespace

static int prv_count(const std::string& haystack, const std::string& needle)
{
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

static ImVec2 prv_plotPixel(const ImPlotPlot* p, double x, double y)
{
    return ImVec2(p->Axes[ImAxis_X1].PlotToPixels(x), p->Axes[ImAxis_Y1].PlotToPixels(y));
}

//-----------------------------------------------------------------------------
// [SECTION] Combined plot
//-----------------------------------------------------------------------------

TEST_F(DashboardTest, CombinedPlotDrawsEveryLabelledChannelThroughItsSamplesInItsPaletteColour)
{
    const ImGuiStyle before = ImGui::GetStyle();
    configureChannels(3);
    testsupport::setStore(kThreeChannels, kTimes);
    frames(3);

    ImPlotPlot* p = combined();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Items.GetLegendCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(p->Items.GetLegendLabel(i), ("Channel " + std::to_string(i + 1)).c_str());
        const std::vector<ImVec2> line =
            verticesOf(kLiveView, ImGui::ColorConvertFloat4ToU32(linePalette[i]));
        for (size_t k = 0; k < kTimes.size(); ++k)
            EXPECT_TRUE(Near(line, prv_plotPixel(p, kTimes[k], kThreeChannels[i][k]))) << "sample " << k;
    }
    // The axes fit the data exactly.
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_X1].Range.Min, 0.0);
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_X1].Range.Max, 4.0);
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_Y1].Range.Min, -5.0);
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_Y1].Range.Max, 50.0);
    // The Live View's roomier spacing stays inside its window.
    EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, before.ItemSpacing.x);
    EXPECT_EQ(ImGui::GetStyle().FramePadding.y, before.FramePadding.y);
    // No switch is on: no individual window, no statistics.
    EXPECT_FALSE(shown("Channel 1 - Individual View"));
    EXPECT_FALSE(shown("Channel Statistics"));
}

TEST_F(DashboardTest, OnlyLabelledChannelsAreDrawn)
{
    drawViewerSettings = false; // the label list stays empty, as before the settings section is first shown
    testsupport::setStore(kThreeChannels, kTimes);
    frames(3);
    EXPECT_EQ(combined()->Items.GetLegendCount(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(verticesOf(kLiveView, ImGui::ColorConvertFloat4ToU32(linePalette[i])).empty());
}

// After data has been shown the axes keep its range when the store empties (the port closed): the message
// must sit in the middle of that range, not at (0.5, 0.5), which lies outside it.
TEST_F(DashboardTest, NoDataAvailableSitsInTheMiddleOfWhateverTheAxesShow)
{
    configureChannels(1);
    testsupport::setStore({{1, 2, 3, 4, 5}}, {100, 101, 102, 103, 104});
    frames(3);
    setCursors(true, false, true);
    testsupport::setStore({{}}, {});
    mouse = at(combined(), 102);
    frames(3);

    ImPlotPlot* p = combined();
    EXPECT_DOUBLE_EQ(p->Axes[ImAxis_X1].Range.Min, 100.0); // the range data left behind
    const std::vector<TextLine> text = windowText(kLiveView, true);
    auto it = std::find_if(text.begin(), text.end(),
                           [](const TextLine& l) { return l.text == "No data available"; });
    ASSERT_NE(it, text.end());
    const ImVec2 centre = p->PlotRect.GetCenter();
    EXPECT_NEAR((it->min.x + it->max.x) * 0.5f, centre.x, 2.0f);
    EXPECT_NEAR((it->min.y + it->max.y) * 0.5f, centre.y, 8.0f); // glyph boxes, not the line box
    // No legend, no cursor, no tooltip without data, even with cursors on and the mouse over the plot.
    EXPECT_EQ(p->Items.GetLegendCount(), 0);
    EXPECT_EQ(tooltip(), "");
    EXPECT_EQ(p->Items.GetItem(p->Items.GetItemID("##cursor")), nullptr);
}

TEST_F(DashboardTest, EmptyPlotBeforeAnyDataCanBeZoomed)
{
    frames(2);
    ImPlotPlot* p = combined();
    const ImPlotRange before = p->Axes[ImAxis_X1].Range;
    mouse = p->PlotRect.GetCenter();
    frame();
    ImGui::GetIO().MouseWheel = 1.0f;
    frame();
    EXPECT_LT(p->Axes[ImAxis_X1].Range.Size(), before.Size());
    EXPECT_TRUE(hasText(windowText(kLiveView, true), "No data available"));
}

//-----------------------------------------------------------------------------
// [SECTION] Render errors
//-----------------------------------------------------------------------------

// A channel the plots cannot draw is reported once per plot that shows it, in every frame, and draws nothing.
TEST_F(DashboardTest, ChannelsThatCannotBeDrawnWriteTheirRenderErrorLineEveryFrame)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<float>> channels;
        int channel;
        const char* line;
        int perFrame; // the combined plot and the channel's own window, or only its window
    };
    const Case cases[] = {
        {"shorter than the time stamps",
         {{1, 2, 3}, {7, 8}, {4, 5, 6}},
         1,
         "[RENDER ERROR] Channel 1 size mismatch (snapshot) - channelData: 2, xValues: 3\n",
         2},
        {"missing from the snapshot",
         {{1, 2, 3}, {4, 5, 6}},
         2,
         "[RENDER ERROR] Channel 2 has no data in snapshot\n",
         1},
    };
    configureChannels(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVisibility(c.channel, true);
        testsupport::setStore(c.channels, {0, 1, 2});
        frame();
        testing::internal::CaptureStdout();
        frames(2);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(prv_count(out, c.line), 2 * c.perFrame) << out;
        EXPECT_EQ(prv_count(out, "[RENDER ERROR]"), 2 * c.perFrame) << out;
        EXPECT_TRUE(
            verticesOf(kLiveView, ImGui::ColorConvertFloat4ToU32(linePalette[c.channel % 3])).empty());
        setVisibility(c.channel, false);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Single cursor
//-----------------------------------------------------------------------------

TEST_F(DashboardTest, SingleCursorShowsTheNearestSampleOfEveryLabelledChannel)
{
    configureChannels(3);
    testsupport::setStore(kThreeChannels, kTimes);
    setCursors(true, false, true);
    frames(2);
    mouse = at(combined(), 2.3);
    frames(2);

    EXPECT_EQ(tooltip(),
              "Time: 2.000000s\nChannel 1: 30.000000\nChannel 2: -3.000000\nChannel 3: 0.500000\n");
    ImPlotPlot* p = combined();
    EXPECT_EQ(p->Items.GetLegendCount(), 3); // the cursor line has no legend entry
    const std::vector<ImVec2> white = verticesOf(kLiveView, IM_COL32(255, 255, 255, 255));
    const std::vector<ImVec2> black = verticesOf(kLiveView, IM_COL32(0, 0, 0, 255));
    for (int i = 0; i < 3; ++i)
    {
        const ImVec2 dot = prv_plotPixel(p, 2, kThreeChannels[i][2]);
        EXPECT_TRUE(Near(white, dot, 4.5f)) << i;
        EXPECT_TRUE(Near(black, dot, 5.5f)) << i;
    }

    // Without dots: the same tooltip, no white circles.
    setCursors(true, false, false);
    frames(2);
    EXPECT_EQ(tooltip(),
              "Time: 2.000000s\nChannel 1: 30.000000\nChannel 2: -3.000000\nChannel 3: 0.500000\n");
    EXPECT_FALSE(Near(verticesOf(kLiveView, IM_COL32(255, 255, 255, 255)), prv_plotPixel(p, 2, 30), 4.5f));

    // Away from the plot there is no cursor.
    mouse = ImVec2(1900, 1050);
    frames(2);
    EXPECT_EQ(tooltip(), "");
}

TEST_F(DashboardTest, SingleCursorTakesAChannelsValueOnlyWhereItsVectorReaches)
{
    configureChannels(2);
    testsupport::setStore({{10, 20, 30, 40, 50}, {-1, -2}}, kTimes);
    setCursors(true, false, true);
    testing::internal::CaptureStdout(); // the short channel's error lines
    frames(2);
    mouse = at(combined(), 1);
    frames(2);
    EXPECT_EQ(tooltip(), "Time: 1.000000s\nChannel 1: 20.000000\nChannel 2: -2.000000\n");
    mouse = at(combined(), 3);
    frames(2);
    EXPECT_EQ(tooltip(), "Time: 3.000000s\nChannel 1: 40.000000\n");
    testing::internal::GetCapturedStdout();
}

TEST_F(DashboardTest, SingleCursorWithoutLabelsShowsOnlyTheTime)
{
    setCursors(true, false, true);
    drawViewerSettings = false;
    testsupport::setStore(kThreeChannels, kTimes);
    frames(2);
    // No line, so nothing fits the axes: they keep their first range, 0 to 1.
    mouse = at(combined(), 0.9);
    frames(2);
    EXPECT_EQ(tooltip(), "Time: 1.000000s\n");
}

TEST_F(DashboardTest, NearestSampleGoesToTheOlderSampleOnATie)
{
    struct Case
    {
        std::vector<float> times;
        double x;
        int expected;
    };
    const Case cases[] = {
        {{}, 1.0, -1},
        {{0, 1, 2}, 0.5, 0},
        {{0, 1, 2}, 1.5, 1},
        {{0, 1, 2}, -7.0, 0},
        {{0, 1, 2}, 1e6, 2},
        {{1, 1, 1}, 1.0, 0},
        // The distances differ in double precision but are the same float: still a tie.
        {{1, 3}, 2.0 + 1e-12, 0},
        {{1, 3}, 2.0 + 1e-3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findNearestSampleIndex(c.times, c.x), c.expected) << c.x;
}

//-----------------------------------------------------------------------------
// [SECTION] Individual windows
//-----------------------------------------------------------------------------

TEST_F(DashboardTest, IndividualWindowsFollowTheirSwitchesAndLabels)
{
    configureChannels(3);
    setVisibility(0, true);
    setVisibility(2, true);
    configureChannels(2); // labels Channel 1 and Channel 2: channel 3 has none, so no window
    testsupport::setStore({kThreeChannels[0], kThreeChannels[1]}, kTimes);
    frames(3);

    ImGuiWindow* one = ImGui::FindWindowByName("Channel 1 - Individual View");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->Active);
    EXPECT_FALSE(shown("Channel 2 - Individual View"));
    EXPECT_FALSE(shown("Channel 3 - Individual View"));
    ImPlotPlot* p = individual(0);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->GetAxisLabel(p->Axes[ImAxis_Y1]), "Channel 1");
    ASSERT_EQ(p->Items.GetLegendCount(), 1);
    EXPECT_TRUE(
        Near(verticesOf("Channel 1 - Individual View", ImGui::ColorConvertFloat4ToU32(linePalette[0])),
             prv_plotPixel(p, 3, 40)));

    // Its single cursor: time and value with three decimals, no dots whatever the switch says.
    setCursors(true, false, true);
    mouse = at(p, 1.2);
    frames(2);
    EXPECT_EQ(tooltip(), "Time: 1.000s\nChannel 1: 20.000\n");
    EXPECT_FALSE(Near(verticesOf("Channel 1 - Individual View", IM_COL32(255, 255, 255, 255)),
                      prv_plotPixel(p, 1, 20), 4.5f));

    // The plot views number the combined view and the channels.
    EXPECT_EQ(getNumberOfPlotViews(), 3);
    EXPECT_EQ(getPlotViewName(0), "Combined View");
    EXPECT_EQ(getPlotViewName(2), "Channel 2");
    EXPECT_EQ(getPlotViewName(5), "Channel 5");
    EXPECT_EQ(getNumberOfVisiblePlotViews(), 2);
    EXPECT_EQ(getVisiblePlotViewChannelIndex(0), 0);
    EXPECT_EQ(getVisiblePlotViewChannelIndex(1), 2);
    EXPECT_EQ(getVisiblePlotViewName(0), "Channel 1");
    EXPECT_EQ(getVisiblePlotViewName(1), "");
    EXPECT_EQ(getVisiblePlotViewChannelIndex(2), -1);
}

TEST_F(DashboardTest, LabelsHoldingTheLibrarysIdentifierMarksKeepTheirChannelsApart)
{
    // "##" in a label hides what follows it and "###" makes the rest the identifier: labelled so, two
    // channels shared one legend entry and one individual window.
    configureChannels(2);
    const char* typed[] = {"x###", "y###"};
    for (int i = 0; i < 2; ++i)
        typeLabel(i, typed[i]);
    setVisibility(0, true);
    setVisibility(1, true);
    testsupport::setStore({kThreeChannels[0], kThreeChannels[1]}, kTimes);
    frames(3);

    std::vector<std::string> labels;
    getDataLabels(labels);
    ASSERT_EQ(labels.size(), 2u);
    ImPlotPlot* p = combined();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Items.GetLegendCount(), 2);
    std::set<ImGuiWindow*> windows;
    for (int i = 0; i < 2; ++i)
    {
        const std::string& label = labels[static_cast<size_t>(i)];
        SCOPED_TRACE(label);
        EXPECT_EQ(label.find("##"), std::string::npos);
        EXPECT_EQ(label[0], typed[i][0]);
        EXPECT_EQ(p->Items.GetLegendLabel(i), label);
        ImGuiWindow* w = ImGui::FindWindowByName((label + " - Individual View").c_str());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Active);
        windows.insert(w);
    }
    EXPECT_EQ(windows.size(), 2u);
}

TEST_F(DashboardTest, IndividualWindowBeforeAnyDataIsAnEmptyPlot)
{
    configureChannels(1);
    setVisibility(0, true);
    setCursors(true, true, true);
    frames(2);
    ImPlotPlot* p = individual(0);
    ASSERT_NE(p, nullptr);
    mouse = at(p, 0.5);
    frames(2);
    EXPECT_STREQ(p->GetAxisLabel(p->Axes[ImAxis_X1]), "Time (s)");
    EXPECT_STREQ(p->GetAxisLabel(p->Axes[ImAxis_Y1]), "Channel 1");
    EXPECT_EQ(p->Items.GetLegendCount(), 0);
    EXPECT_EQ(tooltip(), "");
}

//-----------------------------------------------------------------------------
// [SECTION] Theme and legend popup
//-----------------------------------------------------------------------------

TEST_F(DashboardTest, ThemeChangeRecoloursThePlots)
{
    ImPlotStyle dark, light;
    ImPlot::StyleColorsDark(&dark);
    ImPlot::StyleColorsLight(&light);
    auto same = [](const ImVec4& a, const ImVec4& b)
    { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; };

    frame();
    EXPECT_TRUE(same(ImPlot::GetStyle().Colors[ImPlotCol_PlotBg], dark.Colors[ImPlotCol_PlotBg]));
    setDarkTheme(false);
    frame();
    EXPECT_TRUE(same(ImPlot::GetStyle().Colors[ImPlotCol_PlotBg], light.Colors[ImPlotCol_PlotBg]));
    setDarkTheme(true);
    frame();
    EXPECT_TRUE(same(ImPlot::GetStyle().Colors[ImPlotCol_PlotBg], dark.Colors[ImPlotCol_PlotBg]));
}

TEST_F(DashboardTest, RightClickOnALegendEntryOffersThePlotType)
{
    configureChannels(2);
    testsupport::setStore({kThreeChannels[0], kThreeChannels[1]}, kTimes);
    setCursors(true, true, true);
    frames(2);
    clearCursors();
    ImPlotPlot* p = combined();
    click(at(p, 2));
    ASSERT_EQ(p->Items.GetLegendCount(), 2);
    click(p->Items.GetLegendItem(1)->LegendHoverRect.GetCenter(), 1);
    frame(); // the popup sizes itself to its contents in its first frame

    std::string popup;
    for (ImGuiWindow* w : GImGui->Windows)
        if ((w->Flags & ImGuiWindowFlags_Popup) && w->Active)
            popup += joined(windowText(w));
    EXPECT_EQ(popup, "Plot Type for Channel 2:\nLine Plot\n");
    EXPECT_TRUE(getDualCursorState().cursor1Active); // a right click on the legend does not clear the cursors
}
