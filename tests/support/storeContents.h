// What the channel store holds, read under its lock the way the plots read it, and set the way the reader
// would leave it. Names program types: for tests that link the acquisition core.
#pragma once

#include "channelStore.h"

#include <algorithm>
#include <mutex>
#include <vector>

using Rows = std::vector<std::vector<float>>;

// Rows as stored, oldest first (channel values only).
inline Rows storedRows()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    Rows rows(xValues.size());
    for (size_t r = 0; r < rows.size(); ++r)
    {
        for (const std::vector<float>& channel : channelsData)
            rows[r].push_back(channel[r]);
    }
    return rows;
}

inline size_t storedCount()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    return xValues.size();
}

namespace testsupport
{

// Replaces the store's contents: the channel vectors and their time stamps. Without time stamps every row
// of the longest channel gets 0, so a test can stage channels of unequal length (a state the reader never
// leaves) to see how a view copes.
inline void setStore(const std::vector<std::vector<float>>& channels, const std::vector<float>& times = {})
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    channelsData = channels;
    if (!times.empty())
    {
        xValues = times;
        return;
    }
    size_t rows = 0;
    for (const std::vector<float>& channel : channels)
        rows = std::max(rows, channel.size());
    xValues.assign(rows, 0.0f);
}

} // namespace testsupport
