// Serial link internals shared with the reader thread (and the tests): the port descriptor, the port
// session counter, the lock that keeps a read off a closing port, and the line-settings builder.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <termios.h>

// The open device's descriptor, -1 while no port is open. Any value >= 0 is an open port: 0 is a valid
// descriptor when the program was started with its standard input closed.
extern std::atomic<int> hSerial;

// Counts port sessions: a successful open and a close each add one. The reader compares it with the
// value of its previous pass, which tells it that the port it reads now is not the one it read before
// even when a close and an open both happened between two of its passes.
extern std::atomic<uint32_t> portSession;

// Held by the reader while it reads or flushes the descriptor, and by closeCOMPort (and the closes of a
// failed open) while it closes it: a read or a flush never meets a descriptor that is being closed, or one
// whose number has since been given to another file. Taken alone or inside bufferMutex (the port panel
// closes under bufferMutex), never the other way round; nobody waits on the device, and no line is
// written, while it is held.
extern std::mutex portReadMutex;

// An eventfd (non-blocking) that every close of the port signals: the reader waits on it beside the
// port's descriptor, so that its wait ends, and its hold on the closed file with it, the moment the port
// is closed. The reader drains it; -1 if it could not be made (the wait then ends at its time limit).
extern const int portClosedEvent;

// Fills `tty` (zeroed first) with the link's line settings. False when the baud rate is not supported.
bool buildLineSettings(termios& tty, uint32_t baudRate, uint8_t stopBits, uint8_t parity);
