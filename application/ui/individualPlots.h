// Individual plot windows: a dockable plot window per channel 0..2 whose "Show Individual Plot" switch is
// on and which has a label, with the channel's line, the dashboard's cursors and the legend popup. Also the
// numbering of plot views: 0 the combined view, k the view of channel k - 1.
//
// [SECTION] Windows
// [SECTION] Plot views
#pragma once

#include <string>
#include <vector>

// [SECTION] Windows
// Draws the windows from a frame snapshot (it never reads the channel store itself).
void renderIndividualPlotWindows(const std::vector<float>& times,
                                 const std::vector<std::vector<float>>& channels);

// [SECTION] Plot views
int getCurrentPlotView();
void setCurrentPlotView(int view);
// The configured channel count plus one (the combined view).
int getNumberOfPlotViews();
// "Combined View" for 0, the channel's label for 1.., "Channel v" without one.
std::string getPlotViewName(int view);
// Views whose switch is on, counted in channel order from 0.
int getNumberOfVisiblePlotViews();
// The label of the k-th switched-on labelled channel, "" when there is none.
std::string getVisiblePlotViewName(int k);
// The channel index of the k-th switched-on channel, -1 when there is none.
int getVisiblePlotViewChannelIndex(int k);
