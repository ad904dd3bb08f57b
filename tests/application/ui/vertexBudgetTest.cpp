// The Live View's vertex budget: whatever the window size, its draw list stays within the 65,535 vertices
// that 16-bit indices address (Dear ImGui stops the program past them), with long noisy lines, both
// cursors with their dots, the legend, the mouse position and a tooltip all drawn.
#include "dashboardFixture.h"

#include "channelLinePlot.h"
#include "dualCursors.h"

#include <random>

using namespace dashboard_test;

namespace
{

struct BudgetCase
{
    const char* name;
    ImVec2 window;
    int points; // per line
};

std::ostream& operator<<(std::ostream& os, const BudgetCase& c)
{
    return os << c.name;
}

class VertexBudget : public DashboardTest, public ::testing::WithParamInterface<BudgetCase>
{
};

} // namespace

TEST_P(VertexBudget, LiveViewStaysWithinSixteenBitIndicesWithNoisyLinesCursorsDotsAndTooltip)
{
    const BudgetCase& c = GetParam();
    ImGui::GetIO().DisplaySize = ImVec2(c.window.x + 400, c.window.y + 100);
    liveViewSize = c.window;
    const int n = c.points;
    std::vector<float> times(n);
    std::vector<std::vector<float>> channels(3, std::vector<float>(n));
    std::mt19937 generator(3u);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int i = 0; i < n; ++i)
    {
        times[(size_t)i] = (float)i * 0.01f;
        for (std::vector<float>& values : channels)
            values[(size_t)i] = noise(generator);
    }
    configureChannels(3);
    testsupport::setStore(channels, times);
    setCursors(true, true, true);
    frames(2);
    clearCursors();
    const ImPlotPlot* p = combined();
    ASSERT_NE(p, nullptr);
    const double end = (n - 1) * 0.01;
    click(at(p, end * 0.25));
    click(at(p, end * 0.75));
    mouse = at(p, end * 0.75); // on cursor 2: its tooltip
    frames(2);

    ImGuiWindow* live = ImGui::FindWindowByName(kLiveView);
    ASSERT_NE(live, nullptr);
    EXPECT_LE(live->DrawList->VtxBuffer.Size, 65535);
    EXPECT_LE((int)live->DrawList->_VtxCurrentIdx, 65535);
    std::printf("[ figures  ] %s: %d vertices in the Live View's draw list\n", c.name,
                live->DrawList->VtxBuffer.Size);
    EXPECT_NE(tooltip().find("Cursor 2 - Time: "), std::string::npos);
    EXPECT_FALSE(verticesOf(kLiveView, IM_COL32(255, 0, 0, 200)).empty()) << "cursor 1's tabs";
    EXPECT_FALSE(verticesOf(kLiveView, IM_COL32(0, 138, 230, 255)).empty()) << "cursor 2's dots";
    // Every line whole: from the left edge of the plot area to its right edge.
    for (int i = 0; i < 3; ++i)
    {
        float left = FLT_MAX, right = -FLT_MAX;
        for (const ImVec2& v : verticesOf(kLiveView, ImGui::ColorConvertFloat4ToU32(linePalette[i])))
        {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
        }
        EXPECT_LE(left, p->PlotRect.Min.x + 2) << "channel " << i;
        EXPECT_GE(right, p->PlotRect.Max.x - 2) << "channel " << i;
    }
    const std::string legend = joined(windowText(kLiveView));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(legend.find("Channel " + std::to_string(i + 1)), std::string::npos) << legend;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, VertexBudget,
                         ::testing::Values(BudgetCase{"width1280", ImVec2(1280, 720), 10000},
                                           BudgetCase{"width1920", ImVec2(1920, 1080), 10000},
                                           BudgetCase{"width3840", ImVec2(3840, 2160), 10000},
                                           // The longest lines still drawn segment by segment at that width.
                                           BudgetCase{"width3840Points4400", ImVec2(3840, 2160), 4400}),
                         [](const ::testing::TestParamInfo<BudgetCase>& info)
                         { return std::string(info.param.name); });
