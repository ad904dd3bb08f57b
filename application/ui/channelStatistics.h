// Channel Statistics: a dockable window with one table row per configured channel that holds values
// (count, minimum, maximum, mean, range, time span), a colour mark per row and a small legend. Also the
// channel colour table and the number format the table uses. Main thread only.
//
// The window keeps what it has computed between frames: rows it has already seen are not summed again, and
// a frame in which the store did not change costs a comparison.
//
// [SECTION] Channel colours
// [SECTION] Statistics
// [SECTION] Statistics window
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>
#include <vector>

// [SECTION] Channel colours
// Ten colours; the first three are the line colours of the plots (linePalette points at them).
extern const ImVec4 CHANNEL_COLORS[10];
// Entry `channel` of CHANNEL_COLORS, grey (0.5, 0.5, 0.5, 1) outside 0..9.
ImVec4 getChannelColor(int channel);

// [SECTION] Statistics
// One channel's row. The mean is the exact sum of the values, rounded to a double, over their count: it does
// not depend on the order in which rows were added or left, so a running total gives the very mean a fresh
// one would. A value that is not a number takes no part in the minimum and maximum (they are NaN only when
// no value is a number) but makes the mean NaN; the reader stores finite values only.
struct ChannelSummary
{
    int count = 0;
    float minimum = 0.0f, maximum = 0.0f, mean = 0.0f, timeSpan = 0.0f;
    double range = 0.0;
};

// The summary of a non-empty channel from scratch. The time span needs time stamps that correspond to the
// values one by one; otherwise it is 0.
ChannelSummary summariseChannel(const std::vector<float>& values, const std::vector<float>& times);

// The summaries of a sequence of frame snapshots, each computed from what changed since the previous one. The
// store only ever gains rows at its newest end and loses them at its oldest; whatever else happened between
// two snapshots (a clear, a new channel count, vectors of other lengths) is seen and summed afresh. Every
// summary equals summariseChannel of the same snapshot.
class ChannelStatisticsTracker
{
public:
    ChannelStatisticsTracker();
    ~ChannelStatisticsTracker();
    ChannelStatisticsTracker(const ChannelStatisticsTracker&) = delete;
    ChannelStatisticsTracker& operator=(const ChannelStatisticsTracker&) = delete;

    void update(const std::vector<float>& times, const std::vector<std::vector<float>>& channels);
    // Of channel `channel` (non-empty) of the last snapshot given to update.
    ChannelSummary summary(size_t channel) const;

private:
    struct Window;               // a copy of one vector of the last snapshot with its running figures
    std::vector<Window> windows; // the time stamps first, then one per channel vector
};

// [SECTION] Statistics window
// Fixed notation with three decimals: 1.5 gives "1.500", -0.0004 gives "-0.000".
std::string formatValue(float value);
// Draws the window from a frame snapshot (it never reads the channel store itself).
void renderChannelStatisticsWindow(const std::vector<float>& times,
                                   const std::vector<std::vector<float>>& channels);
