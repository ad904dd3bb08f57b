// The acquisition globals as the program starts with them, for the cases that read or write them: each
// such case starts from here, whatever ran before it in the same process. Names program types: for tests
// that link the acquisition core.
#pragma once

#include "channelStore.h"
#include "dataReceptionSettings.h"
#include "serialSettings.h"
#include "serialTerminal.h"
#include "storeContents.h"
#include "viewerSettings.h"

#include <chrono>
#include <mutex>

namespace testsupport
{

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
