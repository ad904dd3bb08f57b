// Serial link: opens, closes and writes the one serial device the program talks to.
//
// Every call returns a status and prints only what its comment says. Opening, closing and writing run on
// the main thread; the reader thread (serialReader.h) reads the open device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Status of the serial layer (values 5, 7 and 8 are not used).
enum BrelmCode_t : int32_t
{
    CODE_WRITE_FAILED = 0,  // write failed or took fewer bytes than asked
    CODE_SUCCESS = 1,       // success; for a reader pass: nothing more to do
    CODE_READ_FAILED = 2,   // read failed with an error other than EAGAIN/EINTR
    CODE_OPEN_FAILED = 3,   // the device did not open, or the baud rate is not supported
    CODE_CONFIG_FAILED = 4, // reading or applying the line settings failed
    CODE_NO_PORTS = 6,      // no serial device was found
    CODE_ROW_COMPLETE = 9,  // a reader pass stored at least one row
    CODE_WRITE_REFUSED = 10 // nothing written: no port open, null data or length 0
};

// Opens "/dev/" + name (or the name itself when it begins with "/dev/") with 8 data bits, raw, no flow
// control and reads that return at once. Baud rates: 9600, 19200, 38400, 57600, 115200. Parity code:
// 0 none, 1 even, 2 odd. Stop-bits code: 2 gives two stop bits, anything else one. The device is opened
// exclusively (an advisory lock on it and the terminal's exclusive mode): a device another program holds
// that way is refused with CODE_OPEN_FAILED and left untouched. Every failure writes one line on the
// standard error stream and leaves no port open. Call it only while no port is open.
BrelmCode_t openCOMPort(const std::string& portName, uint32_t baudRate, uint8_t stopBits, uint8_t parity);

// Closes the open device; returns what close returned, or -1 when no port was open. What the device has not
// taken of the program's writes is discarded rather than waited for, and the device is free for another
// open (this program's or another's) as soon as this returns.
int closeCOMPort();

// Writes `length` bytes in order. CODE_SUCCESS when all were taken, CODE_WRITE_FAILED when a write failed
// or the device made no room for the rest within a moment (a device that takes nothing never blocks the
// caller for good; what it took before stays sent), CODE_WRITE_REFUSED when nothing was tried.
BrelmCode_t writeSerialData(const unsigned char* data, size_t length);
BrelmCode_t writeSerialString(const std::string& text);
