// The acquisition globals for the cases that read or write them: the store set the way the reader would
// leave it, and everything as the program starts with it, so that each such case starts from a known state
// whatever ran before it in the same process. Names program types: for tests that link the acquisition
// core.
#pragma once

#include "channelStore.h"
#include "dataReceptionSettings.h"
#include "serialSettings.h"
#include "serialTerminal.h"
#include "viewerSettings.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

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

// An empty store with no channel vectors and a time base that starts now, no channels configured, the
// default history length, the port flags down and reception running. The port itself is the test's to
// open and close.
inline void resetAcquisitionState()
{
    setStore({});
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        startTime1 = std::chrono::steady_clock::now();
        totalPausedDuration = 0.0;
        wasPaused = false;
    }
    setNumberOfChannels(0);
    setViewerDataSize(kDefaultBufferSize);
    portOpened.store(false);
    errorInSerialReadings.store(false);
    pauseIncomingData.store(false);
}

} // namespace testsupport
