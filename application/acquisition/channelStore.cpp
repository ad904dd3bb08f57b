// Channel store: the shared vectors, their time base, the append and the trim. The vectors are guarded
// by bufferMutex (the functions that change them expect the caller to hold it); the time base is used on
// the reader thread only (channelStore.h). Nothing here writes a line while bufferMutex is held: the reset
// line goes out through reportReset, after the lock is released.
#include "channelStore.h"

#include "lineWriter.h"
#include "viewerSettings.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

std::vector<std::vector<float>> channelsData;
std::vector<float> xValues;
std::mutex bufferMutex;

std::chrono::steady_clock::time_point startTime1 = std::chrono::steady_clock::now();
double totalPausedDuration = 0.0;
bool wasPaused = false;
std::chrono::steady_clock::time_point pauseStartTime;
uint32_t timeBaseRestarts = 0;

void getDataSnapshot(std::vector<float>& timeStamps, std::vector<std::vector<float>>& channels)
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    timeStamps = xValues;
    channels = channelsData;
}

void appendRow(const std::vector<float>& row, float timeStamp)
{
    const size_t n = std::min(row.size(), channelsData.size());
    for (size_t i = 0; i < n; ++i)
        channelsData[i].push_back(row[i]);
    xValues.push_back(timeStamp);
}

void trimToHistoryLength()
{
    const uint64_t historyLength = static_cast<uint64_t>(std::max(viewerDataSize(), 0));

    uint64_t excess = 0;
    for (const std::vector<float>& channel : channelsData)
    {
        if (channel.size() > historyLength)
            excess = std::max<uint64_t>(excess, channel.size() - historyLength);
    }
    if (xValues.size() > historyLength)
        excess = std::max<uint64_t>(excess, xValues.size() - historyLength);
    if (excess == 0)
        return;

    // Every vector loses the same count, so vectors that correspond at their newest ends keep doing so.
    for (std::vector<float>& channel : channelsData)
    {
        if (channel.size() >= excess)
            channel.erase(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    if (xValues.size() >= excess)
        xValues.erase(xValues.begin(), xValues.begin() + static_cast<std::ptrdiff_t>(excess));
}

void prv_addDataAtomically(const std::vector<float>& row, float timeStamp)
{
    appendRow(row, timeStamp);
    trimToHistoryLength();
}

void initializeChannelData(int count)
{
    // Emptying the time stamps too keeps every vector the same length: new channel vectors next to a
    // full time axis would otherwise be trimmed back to nothing at every row.
    channelsData.clear();
    channelsData.resize(static_cast<size_t>(std::max(count, 0)));
    xValues.clear();
}

size_t resetChannelsData()
{
    const size_t cleared = xValues.size();
    startTime1 = std::chrono::steady_clock::now();
    ++timeBaseRestarts;
    totalPausedDuration = 0.0;
    wasPaused = false;
    for (std::vector<float>& channel : channelsData)
        channel.clear();
    xValues.clear();
    return cleared;
}

void reportReset(size_t clearedRows)
{
    if (clearedRows != 0)
        writeLine(std::cout,
                  "[RESET WARNING] Clearing data with " + std::to_string(clearedRows) + " data points");
}
