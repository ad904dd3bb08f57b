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
#include "dockSpaceId.h"
#include "dualCursors.h"
#include "generalSettings.h"
#include "iconGlyphs.h"
#include "individualPlots.h"
#include "serialTerminal.h"
#include "viewerSettings.h"

#include <imgui_dock.h>
#include <implot.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

std::mutex dataMutex;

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

    char number[64];
    std::string text = "Time: ";
    std::snprintf(number, sizeof(number), "%f", static_cast<double>(time));
    text += number;
    text += "s\n";
    ImDrawList* drawList = ImPlot::GetPlotDrawList();
    for (int l = 0; l < channelCount && static_cast<size_t>(l) < labels.size(); ++l)
    {
        // A channel shorter than the time stamps has no value here.
        if (static_cast<size_t>(l) >= channels.size() || index >= channels[static_cast<size_t>(l)].size())
            continue;
        const float value = channels[static_cast<size_t>(l)][index];
        if (intersectionDots)
        {
            const ImVec2 at = ImPlot::PlotToPixels(time, value);
            drawList->AddCircleFilled(at, 4.0f, IM_COL32(255, 255, 255, 255), 8);
            drawList->AddCircle(at, 4.0f, IM_COL32(0, 0, 0, 255), 8, 2.0f);
        }
        text += labels[static_cast<size_t>(l)];
        text += ": ";
        std::snprintf(number, sizeof(number), "%f", static_cast<double>(value));
        text += number;
        text += "\n";
    }
    ImGui::SetTooltip("%s", text.c_str());
}

//-----------------------------------------------------------------------------
// [SECTION] Live View
//-----------------------------------------------------------------------------

static void prv_combinedPlot(const std::vector<float>& times, const std::vector<std::vector<float>>& channels)
{
    if (!ImPlot::BeginPlot("Combined View", ImGui::GetContentRegionAvail()))
        return;
    if (isThemeDarkSelected())
        ImPlot::StyleColorsDark();
    else
        ImPlot::StyleColorsLight();
    // Thin lines without anti-aliasing cost a third of the vertices; the rest of this window follows.
    if (ImDrawList* drawList = ImPlot::GetPlotDrawList())
        drawList->Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);

    const int channelCount = static_cast<int>(channels.size());
    std::vector<std::string> labels;
    getDataLabels(labels);
    const int drawn = std::min(channelCount, static_cast<int>(labels.size()));
    const bool hasData = !times.empty();
    // Without data the empty plot can be panned and zoomed.
    const ImPlotAxisFlags axisFlags = hasData ? ImPlotAxisFlags_AutoFit : ImPlotAxisFlags_None;
    ImPlot::SetupAxes("Time (s)", "Value", axisFlags, axisFlags);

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

    bool cursorsOn = false, dualCursors = false, intersectionDots = false;
    getCursorSettings(cursorsOn, dualCursors, intersectionDots);
    if (cursorsOn && dualCursors)
        renderDualCursors(true, labels, channelCount, intersectionDots, times, channels);
    else if (cursorsOn && ImPlot::IsPlotHovered())
        prv_singleCursor(labels, channelCount, intersectionDots, times, channels);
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
    std::lock_guard<std::mutex> lock(dataMutex);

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
