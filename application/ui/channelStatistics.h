// Channel Statistics: a dockable window with one table row per configured channel that holds values
// (count, minimum, maximum, mean, range, time span), a colour mark per row and a small legend. Also the
// channel colour table and the number format the table uses.
//
// [SECTION] Channel colours
// [SECTION] Statistics window
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

// [SECTION] Channel colours
// Ten colours; the first three are the line colours of the plots (linePalette).
extern const ImVec4 CHANNEL_COLORS[10];
// Entry `channel` of CHANNEL_COLORS, grey (0.5, 0.5, 0.5, 1) outside 0..9.
ImVec4 getChannelColor(int channel);

// [SECTION] Statistics window
// Fixed notation with three decimals: 1.5 gives "1.500", -0.0004 gives "-0.000".
std::string formatValue(float value);
// Draws the window from a frame snapshot (it never reads the channel store itself).
void renderChannelStatisticsWindow(const std::vector<float>& times,
                                   const std::vector<std::vector<float>>& channels);
