// Data Reception Settings.
//
// Index of this file:
// [SECTION] Channel count
#include "dataReceptionSettings.h"

#include <algorithm>
#include <atomic>

//-----------------------------------------------------------------------------
// [SECTION] Channel count
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread once per pass: a single atomic value.

static std::atomic<int> numChannels{0};

int getNumberOfChannels()
{
    return numChannels.load();
}

void setNumberOfChannels(int count)
{
    numChannels.store(std::clamp(count, 0, 3));
}
