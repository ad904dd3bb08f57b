// Individual plot windows.
//
// Unlike the "Live View" window these leave the interface style and anti-aliasing as they are.
//
// Index of this file:
// [SECTION] Windows
// [SECTION] Plot views
#include "individualPlots.h"

#include "channelLinePlot.h"
#include "dashboardPlot.h"
#include "dataReceptionSettings.h"
#include "dockSpaceId.h"
#include "dualCursors.h"
#include "viewerSettings.h"

#include <imgui_dock.h>
#include <implot.h>

//-----------------------------------------------------------------------------
// [SECTION] Windows
//-----------------------------------------------------------------------------

// The single cursor of a channel's window, while its plot is hovered: a line at the sample nearest to the
// mouse and its time and value. No dots here, whatever the dot switch says.
static void prv_singleCursor(int channel, const std::string& name, const std::vector<float>& times,
                             const std::vector<std::vector<float>>& channels)
{
    // The sample nearest to the mouse's time, found with the same search the dual cursors use; -1
    // when the snapshot has no time stamps or the search finds none.
    const int best = findNearestSampleIndex(times, ImPlot::GetPlotMousePos().x);
    // A channel outside the snapshot, or one whose vector is too short to reach that sample, draws
    // no line and no tooltip.
    if (best < 0 || static_cast<size_t>(channel) >= channels.size() ||
        static_cast<size_t>(best) >= channels[static_cast<size_t>(channel)].size())
        return;
    const float time = times[static_cast<size_t>(best)];
    const float value = channels[static_cast<size_t>(channel)][static_cast<size_t>(best)];
    // NoFit keeps this one-sample line out of the plot's auto-fit, so moving the mouse never
    // changes the axes.
    ImPlot::PlotInfLines("##cursor", &time, 1, ImPlotItemFlags_NoFit);
    ImGui::SetTooltip("Time: %.3fs\n%s: %.3f", static_cast<double>(time), name.c_str(),
                      static_cast<double>(value));
}

static void prv_channelPlot(int channel, const std::string& name, const std::vector<float>& times,
                            const std::vector<std::vector<float>>& channels)
{
    const bool hasData = !times.empty();
    // EndPlot runs only when this returns true, as ImPlot requires; an empty snapshot still opens
    // the plot but skips the line, cursors and popup.
    if (!beginDashboardPlot(name.c_str(), name.c_str(), hasData))
        return;
    if (hasData)
    {
        renderChannelPlotSnapshot(channel, name, linePalette[channel % 3], times, channels);
        // The dual-cursor callback passes the dot switch on; the single-cursor callback ignores
        // it.
        renderDashboardCursor(
            [&](bool dots) { renderDualCursorsForIndividualPlot(channel, name, dots, times, channels); },
            [&](bool) { prv_singleCursor(channel, name, times, channels); }); // no dots here
        renderPlotTypeLegendPopup(channel, name);
    }
    ImPlot::EndPlot();
}

void renderIndividualPlotWindows(const std::vector<float>& times,
                                 const std::vector<std::vector<float>>& channels)
{
    std::vector<bool> visibility;
    getChannelVisibility(visibility);
    std::vector<std::string> labels;
    getDataLabels(labels);

    // Only channels 0..2 get windows, and only those that have both a label and a visibility flag.
    for (int i = 0;
         i < 3 && static_cast<size_t>(i) < labels.size() && static_cast<size_t>(i) < visibility.size(); ++i)
    {
        if (!visibility[static_cast<size_t>(i)])
            continue;
        // A window's identity is its title: renaming a channel opens a new window.
        const std::string& name = labels[static_cast<size_t>(i)];
        const std::string title = name + " - Individual View";
        // FirstUseEver applies the dock and the size only the first time a window of this title
        // appears; after that the user's layout is kept.
        ImGui::SetNextWindowDockID(getDockSpaceId(), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(400, 300), ImGuiCond_FirstUseEver);
        if (ImGui::Begin(title.c_str()))
            prv_channelPlot(i, name, times, channels);
        // End is called whether or not Begin returned true, as ImGui requires.
        ImGui::End();
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Plot views
//-----------------------------------------------------------------------------

static int currentPlotView = 0;

int getCurrentPlotView()
{
    return currentPlotView;
}

void setCurrentPlotView(int view)
{
    currentPlotView = view;
}

int getNumberOfPlotViews()
{
    // For example, 3 channels give 4 views, numbered 0 to 3.
    return getNumberOfChannels() + 1;
}

std::string getPlotViewName(int view)
{
    if (view == 0)
        return "Combined View";
    std::vector<std::string> labels;
    getDataLabels(labels);
    // With two labels, view 2 returns labels[1] and view 5 falls through to "Channel 5".
    if (view >= 1 && static_cast<size_t>(view - 1) < labels.size())
        return labels[static_cast<size_t>(view - 1)];
    return "Channel " + std::to_string(view);
}

int getNumberOfVisiblePlotViews()
{
    std::vector<bool> visibility;
    getChannelVisibility(visibility);
    int count = 0;
    // Counts every switched-on flag in the vector, without the label check or the first-three
    // limit that the window loop applies.
    for (const bool on : visibility)
        count += on ? 1 : 0;
    return count;
}

std::string getVisiblePlotViewName(int k)
{
    std::vector<bool> visibility;
    getChannelVisibility(visibility);
    std::vector<std::string> labels;
    getDataLabels(labels);
    int seen = 0;
    for (int j = 0;
         j < 3 && static_cast<size_t>(j) < labels.size() && static_cast<size_t>(j) < visibility.size(); ++j)
    {
        // seen is compared before it is incremented: with flags on, off, on and k = 1, j = 0
        // raises seen to 1, and j = 2 matches and returns labels[2].
        if (visibility[static_cast<size_t>(j)] && seen++ == k)
            return labels[static_cast<size_t>(j)];
    }
    return "";
}

int getVisiblePlotViewChannelIndex(int k)
{
    std::vector<bool> visibility;
    getChannelVisibility(visibility);
    int seen = 0;
    // Labels are not checked here, so this can return the index of a switched-on channel that has
    // no label.
    for (int j = 0; j < 3 && static_cast<size_t>(j) < visibility.size(); ++j)
    {
        if (visibility[static_cast<size_t>(j)] && seen++ == k)
            return j;
    }
    return -1;
}
