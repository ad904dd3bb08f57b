// Serial Terminal.
//
// Index of this file:
// [SECTION] Pause flag
#include "serialTerminal.h"

//-----------------------------------------------------------------------------
// [SECTION] Pause flag
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread at every turn: a single atomic value.

std::atomic<bool> pauseIncomingData{false};

bool isDataReceptionPaused()
{
    return pauseIncomingData.load();
}
