// Channel line plot: one channel's line inside an open plot, shared by the combined plot and the
// individual plot windows, with what decides how a line looks (palette, weights, plot type).
//
// [SECTION] Line look
// [SECTION] Drawing
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

// [SECTION] Line look

// Line colours: channel i is drawn in entry i % 3 in every plot. The three entries are the first ones of
// CHANNEL_COLORS (channelStatistics.h), so a channel's statistics row and its line match.
extern const ImVec4* const linePalette;

// Weight of channel i's line; the table grows on demand with weight 1.0.
float getLineThickness(int channel);
// Stores the weight clamped to 0.1..4.0.
void setLineThickness(int channel, float thickness);

// The kinds of plot a channel can be drawn as. Lines are the only kind so far; the legend popup already
// offers the choice so that new kinds slot in without changing the plots.
enum class PlotType
{
    Line = 0
};
PlotType getChannelPlotType(int channel);
void setChannelPlotType(int channel, PlotType type);
const char* getPlotTypeName(PlotType type);

// [SECTION] Drawing
// Both are called between ImPlot::BeginPlot and ImPlot::EndPlot. A channel that cannot be drawn (missing,
// empty, or not as long as the time stamps) draws nothing and writes a "[RENDER ERROR] Channel ..." line to
// the standard output stream, in every frame while it lasts, never while it holds bufferMutex.

// Draws channel `channel` of a frame snapshot as the line `name`. Takes no lock.
void renderChannelPlotSnapshot(int channel, const std::string& name, const ImVec4& colour,
                               const std::vector<float>& times,
                               const std::vector<std::vector<float>>& channels);
// The same from the channel store itself, holding bufferMutex while it reads; the caller must not hold it.
void renderChannelPlot(int channel, const std::string& name, const ImVec4& colour);

// The right-click popup of the legend entry `name`: the plot type of channel `channel`.
void renderPlotTypeLegendPopup(int channel, const std::string& name);
