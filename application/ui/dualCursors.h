// Dual cursors: one pair of vertical cursors shared by every dashboard plot. Left clicks place cursor 1,
// then cursor 2, then move the nearer one; a drag moves it; a right click hides both. Each plot shows
// them with tabs above and below its area, optional dots where they meet the lines, and tooltips with the
// cursor times and values and their differences.
//
// [SECTION] Nearest sample
// [SECTION] Dual cursors
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

// [SECTION] Nearest sample
// Index of the time stamp nearest to x (the older one on a tie), -1 when there is none (no times, x not a
// number, or every distance beyond the float range). The distance is taken in double and rounded to a
// float. `times` must not decrease, as the store keeps them. Shared by every cursor of the dashboard, so
// that they all pick the same sample for the same time.
int findNearestSampleIndex(const std::vector<float>& times, double x);

// [SECTION] Dual cursors
// Both run between ImPlot::BeginPlot and ImPlot::EndPlot, after the plot's lines, while the cursors are on in
// dual mode and the frame snapshot holds time stamps. A drag moves the cursor only in the plot where it
// began: every other plot would convert the mouse with its own axes.

// The combined plot: all labelled channels. Does nothing when `enabled` is false.
void renderDualCursors(bool enabled, const std::vector<std::string>& labels, int channelCount,
                       bool intersectionDots, const std::vector<float>& times,
                       const std::vector<std::vector<float>>& channels);
// A channel's own plot.
void renderDualCursorsForIndividualPlot(int channel, const std::string& name, bool intersectionDots,
                                        const std::vector<float>& times,
                                        const std::vector<std::vector<float>>& channels);

// The shared cursor state, as the plots see it.
struct DualCursorState
{
    double cursor1X = 0.0, cursor2X = 0.0;
    bool cursor1Active = false, cursor2Active = false;
    bool cursor1Dragging = false, cursor2Dragging = false;
};
DualCursorState getDualCursorState();
