// Live View Settings.
//
// The store's values are file-local: the panel that edits them lives in this file too, everyone else
// reads them through the getters. Every run starts from the defaults below; nothing is saved.
//
// Index of this file:
// [SECTION] History length
// [SECTION] Channel labels and plot switches
// [SECTION] Cursor and display options
#include "viewerSettings.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

//-----------------------------------------------------------------------------
// [SECTION] History length
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread at every append: a single atomic value.

static std::atomic<int> bufferDataSize{kDefaultBufferSize};

int viewerDataSize()
{
    return bufferDataSize.load();
}

void setViewerDataSize(int size)
{
    bufferDataSize.store(std::clamp(size, 0, 10000));
}

//-----------------------------------------------------------------------------
// [SECTION] Channel labels and plot switches
//-----------------------------------------------------------------------------
// Main thread only. The panel sizes the label list to the channel count each frame it draws it, so the
// list stays empty until the panel has been drawn with channels configured.

static std::vector<std::string> dataLabels;
static bool channelVisibility[3] = {false, false, false};

std::vector<std::string> resolveDuplicateChannelNames(const std::vector<std::string>& labels)
{
    std::vector<std::string> names = labels;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i].empty())
            names[i] = "Channel " + std::to_string(i + 1);
    }

    std::unordered_map<std::string, int> occurrences;
    for (const std::string& name : names)
        ++occurrences[name];

    // One pass only: a numbered name that happens to equal another entry is left as it is.
    std::unordered_map<std::string, int> seen;
    for (std::string& name : names)
    {
        if (occurrences[name] > 1)
        {
            const int k = ++seen[name];
            name += " (" + std::to_string(k) + ")";
        }
    }
    return names;
}

void getDataLabels(std::vector<std::string>& labels)
{
    labels = resolveDuplicateChannelNames(dataLabels);
}

void getChannelVisibility(std::vector<bool>& visibility)
{
    visibility.clear();
    visibility.insert(visibility.end(), std::begin(channelVisibility), std::end(channelVisibility));
}

//-----------------------------------------------------------------------------
// [SECTION] Cursor and display options
//-----------------------------------------------------------------------------

static bool enableCursors = false;
static bool useDualCursors = false;
static bool showIntersectionDots = true;
static bool showChannelStatistics = false;

void getCursorSettings(bool& cursorsEnabled, bool& dualCursors, bool& intersectionDots)
{
    cursorsEnabled = enableCursors;
    dualCursors = useDualCursors;
    intersectionDots = showIntersectionDots;
}

bool isChannelStatisticsEnabled()
{
    return showChannelStatistics;
}
