// Channel line plot: one channel's line in the plot being drawn, from the frame's snapshot or from the store
// under bufferMutex, and the legend popup that renames a channel. Main thread only.
//
// Index of this file:
// [SECTION] Line look
// [SECTION] Drawing
// [SECTION] Legend popup
#include "channelLinePlot.h"

#include "channelStatistics.h"
#include "channelStore.h"
#include "lineWriter.h"

#include <implot.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <string>

//-----------------------------------------------------------------------------
// [SECTION] Line look
//-----------------------------------------------------------------------------

// Blue, green and purple: the first three channel colours, so that a line and its statistics row match.
const ImVec4* const linePalette = CHANNEL_COLORS;

// Main thread only.
static std::vector<float> channelLineThickness;

static void prv_growLineThickness(int channel)
{
    if (channel >= 0 && static_cast<size_t>(channel) >= channelLineThickness.size())
        channelLineThickness.resize(static_cast<size_t>(channel) + 1, 1.0f);
}

float getLineThickness(int channel)
{
    if (channel < 0)
        return 1.0f;
    prv_growLineThickness(channel);
    return channelLineThickness[static_cast<size_t>(channel)];
}

void setLineThickness(int channel, float thickness)
{
    if (channel < 0)
        return;
    prv_growLineThickness(channel);
    channelLineThickness[static_cast<size_t>(channel)] = std::clamp(thickness, 0.1f, 4.0f);
}

PlotType getChannelPlotType(int /*channel*/)
{
    return PlotType::Line;
}

void setChannelPlotType(int /*channel*/, PlotType /*type*/)
{
    // Lines are the only kind: nothing to switch to yet.
}

const char* getPlotTypeName(PlotType /*type*/)
{
    return "Line Plot";
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------
// The store keeps every channel as long as its time stamps, so the error lines below should never appear;
// they stay so that a change which breaks that rule shows at once instead of drawing values against the
// wrong times.

static void prv_plotLine(int channel, const std::string& name, const ImVec4& colour,
                         const std::vector<float>& times, const std::vector<float>& values)
{
    ImPlot::PushStyleColor(ImPlotCol_Line, colour);
    ImPlot::PushStyleVar(ImPlotStyleVar_LineWeight, getLineThickness(channel));
    ImPlot::PlotLine(name.c_str(), times.data(), values.data(), static_cast<int>(times.size()));
    ImPlot::PopStyleVar();
    ImPlot::PopStyleColor();
}

void renderChannelPlotSnapshot(int channel, const std::string& name, const ImVec4& colour,
                               const std::vector<float>& times,
                               const std::vector<std::vector<float>>& channels)
{
    if (channel < 0 || static_cast<size_t>(channel) >= channels.size() ||
        channels[static_cast<size_t>(channel)].empty())
    {
        writeLine(std::cout,
                  "[RENDER ERROR] Channel " + std::to_string(channel) + " has no data in snapshot");
        return;
    }
    const std::vector<float>& values = channels[static_cast<size_t>(channel)];
    if (values.size() != times.size())
    {
        writeLine(std::cout, "[RENDER ERROR] Channel " + std::to_string(channel) +
                                 " size mismatch (snapshot) - channelData: " + std::to_string(values.size()) +
                                 ", xValues: " + std::to_string(times.size()));
        return;
    }
    prv_plotLine(channel, name, colour, times, values);
}

void renderChannelPlot(int channel, const std::string& name, const ImVec4& colour)
{
    // The line about a channel that cannot be drawn goes out after the store is released: a standard
    // output that has stopped taking lines would otherwise keep the reader from storing.
    std::string error;
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        if (channel < 0 || static_cast<size_t>(channel) >= channelsData.size() ||
            channelsData[static_cast<size_t>(channel)].empty())
        {
            error = "[RENDER ERROR] Channel " + std::to_string(channel) +
                    " has no data - channelsData.size(): " + std::to_string(channelsData.size()) +
                    ", channel empty: 1";
        }
        else if (channelsData[static_cast<size_t>(channel)].size() != xValues.size())
        {
            error = "[RENDER ERROR] Channel " + std::to_string(channel) + " size mismatch - channelData: " +
                    std::to_string(channelsData[static_cast<size_t>(channel)].size()) +
                    ", xValues: " + std::to_string(xValues.size());
        }
        else
        {
            prv_plotLine(channel, name, colour, xValues, channelsData[static_cast<size_t>(channel)]);
            return;
        }
    }
    writeLine(std::cout, error);
}

//-----------------------------------------------------------------------------
// [SECTION] Legend popup
//-----------------------------------------------------------------------------

void renderPlotTypeLegendPopup(int channel, const std::string& name)
{
    if (!ImPlot::BeginLegendPopup(name.c_str(), ImGuiMouseButton_Right))
        return;
    ImGui::Text("Plot Type for %s:", name.c_str());
    ImGui::Separator();
    const PlotType current = getChannelPlotType(channel);
    if (ImGui::MenuItem(getPlotTypeName(PlotType::Line), nullptr, current == PlotType::Line, true))
        setChannelPlotType(channel, PlotType::Line);
    ImPlot::EndLegendPopup();
}
