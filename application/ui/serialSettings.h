// Serial Communication Settings: the port panel and the state of it that the rest of the program reads.
//
// [SECTION] Port-open and read-error flags
// [SECTION] Port panel
#pragma once

#include <atomic>

// [SECTION] Port-open and read-error flags
// Set by the port panel after a successful open, cleared (under bufferMutex) just before it closes the
// port. The reader thread reads the port only while it is set.
extern std::atomic<bool> portOpened;
// Raised by serialReadingsError when the open port could not be read; the port panel closes the port
// when it sees it and clears it after the next successful open.
extern std::atomic<bool> errorInSerialReadings;

bool isSerialPortOpened();
void serialReadingsError();

// [SECTION] Port panel
// Draws the "Serial Communication Settings" section into the current window: while the port is closed
// the device under /dev (remembered by name), baud rate, stop bits and parity and an open button; while
// it is open the open device's name and a close button. Main thread only, once per frame while the
// section's host shows it.
void serialComSettings();
