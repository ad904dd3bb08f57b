// Reader thread: the program's only consumer of the serial device.
//
// Each turn either carries out the pause (discarding what arrives) or runs one pass, which reads what the
// device has sent, parses it into rows (rowParser.h), stamps each row at the read that completed it,
// stores every completed row in the channel store (channelStore.h) and, while a recording runs, then
// writes the pass's rows to the CSV file (csvRecorder.h) once the store's lock is released. With a port
// open a turn starts as soon as the device sends (10 ms at the latest, 1 ms at the soonest while it only
// trickles); otherwise turns are 10 ms apart.
#pragma once

#include "serialLink.h"

#include <atomic>

// Raised by the process entry before it starts the thread; endSerialThread clears it.
extern std::atomic<bool> threadRunning;

// The thread body: runs turns until threadRunning is false.
void startSerialThread();
void endSerialThread();

// One pass. CODE_ROW_COMPLETE when at least one row was stored, CODE_READ_FAILED after a read error
// (or while the failed port is still the open one), CODE_SUCCESS otherwise.
BrelmCode_t readSerialData();
