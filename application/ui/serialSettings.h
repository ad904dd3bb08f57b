// Serial Communication Settings: the port panel's state that the rest of the program reads.
//
// [SECTION] Port-open and read-error flags
#pragma once

#include <atomic>

// Set by the port panel after a successful open, cleared (under bufferMutex) just before it closes the
// port. The reader thread reads the port only while it is set.
extern std::atomic<bool> portOpened;
// Raised by serialReadingsError when the open port could not be read; the port panel closes the port
// when it sees it and clears it after the next successful open.
extern std::atomic<bool> errorInSerialReadings;

bool isSerialPortOpened();
void serialReadingsError();
