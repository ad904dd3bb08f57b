// Serial Terminal: the pause flag of data reception.
//
// [SECTION] Pause flag
#pragma once

#include <atomic>

// Set by the terminal's Stop button, cleared by Play. While it is set the reader thread discards what
// arrives and leaves the channel store alone; it starts cleared at every run.
extern std::atomic<bool> pauseIncomingData;

bool isDataReceptionPaused();
