// Dashboard.
//
// Index of this file:
// [SECTION] Single cursor
// [SECTION] Live View
// [SECTION] Dashboard frame
#include "dashboard.h"

#include "channelLinePlot.h"
#include "channelStatistics.h"
#include "channelStore.h"
#include "dashboardPlot.h"
#include "dockSpaceId.h"
#include "dualCursors.h"
#include "iconGlyphs.h"
#include "individualPlots.h"
#include "serialTerminal.h"
#include "viewerSettings.h"

#include <imgui_dock.h>
#include <implot.h>

#include <algorithm>
#include <string>
#include <vector>

static const char* const kLiveViewTitle = ICON_FA_LINE_CHART " Live View";

//-----------------------------------------------------------------------------
// [SECTION] Single cursor
//-----------------------------------------------------------------------------

// The combined plot's single cursor, while the plot is hovered: a line at the sample nearest to the mouse,
// optional dots on the labelled channels there, and a tooltip with the time and every channel's value.
static void prv_singleCursor(const std::vector<std::string>& labels, int channelCount, bool intersectionDots,
                             const std::vector<float>& times, const std::vector<std::vector<float>>& channels)
{
    const int best = findNearestSampleIndex(times, ImPlot::GetPlotMousePos().x);
    if (best < 0)
        return;
    const size_t index = static_cast<size_t>(best);
    const float time = times[index];
    ImPlot::PlotInfLines("##cursor", &time, 1, ImPlotItemFlags_NoFit);

    std::string text = "Time: ";
    appendFixed(text, time);
    text += "s\n";
    for (int l = 0; l < channelCount && static_cast<size_t>(l) < labels.size(); ++l)
    {
        // A channel shorter than the time stamps has no value here.
        if (static_cast<size_t>(l) >= channels.size() || index >= channels[static_cast<size_t>(l)].size())
            continue;
        const float value = channels[static_cast<size_t>(l)][index];
        if (intersectionDots)
            drawIntersectionDot(ImPlot::PlotToPixels(time, value), IM_COL32(255, 255, 255, 255),
                                IM_COL32(0, 0, 0, 255));
        text += labels[static_cast<size_t>(l)];
        text += ": ";
        appendFixed(text, value);
        text += "\n";
    }
    ImGui::SetTooltip("%s", text.c_str());
}

//-----------------------------------------------------------------------------
// [SECTION] Live View
//-----------------------------------------------------------------------------

static void prv_combinedPlot(const std::vector<float>& times, const std::vector<std::vector<float>>& channels)
{
    const bool hasData = !times.empty();
    if (!beginDashboardPlot("Combined View", "Value", hasData))
        return;
    // Thin lines without anti-aliasing cost a third of the vertices; the rest of this window follows.
    if (ImDrawList* drawList = ImPlot::GetPlotDrawList())
        drawList->Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);

    const int channelCount = static_cast<int>(channels.size());
    std::vector<std::string> labels;
    getDataLabels(labels);
    const int drawn = std::min(channelCount, static_cast<int>(labels.size()));

    if (!hasData)
    {
        // In the middle of whatever the axes show: after the port closes they keep the last data's range.
        const ImPlotRect limits = ImPlot::GetPlotLimits();
        ImPlot::PlotText("No data available", (limits.X.Min + limits.X.Max) * 0.5,
                         (limits.Y.Min + limits.Y.Max) * 0.5);
        ImPlot::EndPlot();
        return;
    }

    for (int i = 0; i < drawn; ++i)
        renderChannelPlotSnapshot(i, labels[static_cast<size_t>(i)], linePalette[i % 3], times, channels);
    for (int i = 0; i < drawn; ++i)
        renderPlotTypeLegendPopup(i, labels[static_cast<size_t>(i)]);

    renderDashboardCursor([&](bool dots)
                          { renderDualCursors(true, labels, channelCount, dots, times, channels); },
                          [&](bool dots) { prv_singleCursor(labels, channelCount, dots, times, channels); });
    ImPlot::EndPlot();
}

static void prv_liveView(const std::vector<float>& times, const std::vector<std::vector<float>>& channels)
{
    ImGui::SetNextWindowDockID(getDockSpaceId(), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(600, 400), ImGuiCond_FirstUseEver);
    // Begin's result needs no test here: the plot itself refuses to begin in a collapsed or hidden window.
    ImGui::Begin(kLiveViewTitle);

    // Roomier spacing for this window's contents only: written back before the window ends.
    ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 savedItemSpacing = style.ItemSpacing;
    const ImVec2 savedFramePadding = style.FramePadding;
    style.ItemSpacing = ImVec2(12, 12);
    style.FramePadding = ImVec2(12, 4);

    prv_combinedPlot(times, channels);

    style.ItemSpacing = savedItemSpacing;
    style.FramePadding = savedFramePadding;
    ImGui::End();
}

//-----------------------------------------------------------------------------
// [SECTION] Dashboard frame
//-----------------------------------------------------------------------------

void plot()
{
    // The frame snapshot: the reader keeps appending to the store while the frame is drawn from this copy.
    std::vector<float> times;
    std::vector<std::vector<float>> channels;
    getDataSnapshot(times, channels);

    serialTerminal();
    prv_liveView(times, channels);
    renderIndividualPlotWindows(times, channels);
    if (isChannelStatisticsEnabled())
        renderChannelStatisticsWindow(times, channels);
}
