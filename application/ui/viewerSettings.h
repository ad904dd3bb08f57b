// Live View Settings: the viewer settings store (history length, channel labels, plot switches, cursor
// options, statistics switch) and the getters the rest of the program reads it through.
//
// Index of this file:
// [SECTION] History length
// [SECTION] Channel labels and plot switches
// [SECTION] Cursor and display options
// [SECTION] Live View Settings section
#pragma once

#include <string>
#include <vector>

constexpr int kDefaultBufferSize = 1000;

// [SECTION] History length
// How many of the newest rows the channel store keeps, 0..10000. Read by the reader thread.
int viewerDataSize();
// Stores the length clamped to 0..10000.
void setViewerDataSize(int size);

// [SECTION] Channel labels and plot switches
// Replaces `labels` with the display labels: one per stored label, empty ones named "Channel N" and
// repeated names numbered " (1)", " (2)", ..., and no two '#' side by side (a space parts them), since the
// views name their windows and legend entries after these.
void getDataLabels(std::vector<std::string>& labels);
std::vector<std::string> resolveDuplicateChannelNames(const std::vector<std::string>& labels);
// Always three entries, one per channel 0..2: "Show Individual Plot".
void getChannelVisibility(std::vector<bool>& visibility);

// [SECTION] Cursor and display options
void getCursorSettings(bool& cursorsEnabled, bool& dualCursors, bool& intersectionDots);
bool isChannelStatisticsEnabled();

// [SECTION] Live View Settings section
// Draws the section into the current window and edits the values above. Each frame it draws the label
// rows it also sizes the label list to the channel count. Main thread only.
void viewerSettings();
