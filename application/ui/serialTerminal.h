// Serial Terminal: the pause flag of data reception and the dockable terminal window.
//
// Index of this file:
// [SECTION] Pause flag
// [SECTION] Terminal window
#pragma once

#include <atomic>
#include <string>

// [SECTION] Pause flag
// Set by the terminal's Stop button, cleared by Play. While it is set the reader thread discards what
// arrives and leaves the channel store alone; it starts cleared at every run.
extern std::atomic<bool> pauseIncomingData;

bool isDataReceptionPaused();

// [SECTION] Terminal window
// Called by the dashboard once per frame, before its other windows: adds one line with the newest value
// of each channel to the terminal's line ring, then draws the "Serial Terminal" window. Main thread only;
// takes bufferMutex for the moment of reading the newest values, so a caller must not hold it.
void serialTerminal();

// Sends `text` to the open port: as it stands, or (hex mode) as the bytes its whitespace-separated
// hexadecimal tokens give, followed by byte 13 and then byte 10 when asked. True when the serial link
// wrote every byte; false for an empty text, a bad hexadecimal token, no open port or a failed write.
bool serialTerminalSend(const std::string& text, bool appendCR, bool appendLF, bool hexMode);
