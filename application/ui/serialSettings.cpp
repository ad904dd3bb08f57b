// Serial Communication Settings.
//
// Index of this file:
// [SECTION] Port-open and read-error flags
#include "serialSettings.h"

//-----------------------------------------------------------------------------
// [SECTION] Port-open and read-error flags
//-----------------------------------------------------------------------------
// Written on the main thread, read by the reader thread without a lock: single atomic values.

std::atomic<bool> portOpened{false};
std::atomic<bool> errorInSerialReadings{false};

bool isSerialPortOpened()
{
    return portOpened.load();
}

void serialReadingsError()
{
    errorInSerialReadings.store(true);
}
