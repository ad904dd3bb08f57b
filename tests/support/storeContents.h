// What the channel store holds, read under its lock the way the plots read it. Names program types: for
// tests that link the acquisition core.
#pragma once

#include "channelStore.h"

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
