// Serial link: opening with the line settings, closing, and bounded writes (main thread). The reader
// thread reads the descriptor under portReadMutex, which closing takes too (serialLinkInternal.h), and
// waits for it beside portClosedEvent, which every close signals; writes are serialised by txMutex.
#include "serialLink.h"
#include "lineWriter.h"
#include "serialLinkInternal.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::atomic<int> hSerial{-1};
std::atomic<uint32_t> portSession{0};
std::mutex portReadMutex;
const int portClosedEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

// Every write to the device happens while this is held.
static std::mutex txMutex;

static void prv_reportError(const std::string& line)
{
    writeLine(std::cerr, line);
}

static speed_t prv_speedFor(uint32_t baudRate)
{
    switch (baudRate)
    {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

bool buildLineSettings(termios& tty, uint32_t baudRate, uint8_t stopBits, uint8_t parity)
{
    // From all zeros: no input translation, no software or hardware flow control, no output processing,
    // non-canonical, no echo, no signal characters.
    std::memset(&tty, 0, sizeof tty);

    const speed_t speed = prv_speedFor(baudRate);
    if (speed == B0)
        return false;
    cfsetospeed(&tty, speed);
    cfsetispeed(&tty, speed);

    tty.c_cflag &= ~CSIZE;
    tty.c_cflag |= CS8;

    if (parity == 0)
    {
        tty.c_cflag &= ~PARENB;
    }
    else if (parity == 1)
    {
        tty.c_cflag |= PARENB;
        tty.c_cflag &= ~PARODD;
    }
    else if (parity == 2)
    {
        tty.c_cflag |= PARENB | PARODD;
    }

    // The terminal interface knows one or two stop bits; the panel's "1.5" (code 1) gives one.
    if (stopBits == 1)
        tty.c_cflag &= ~CSTOPB;
    else if (stopBits == 2)
        tty.c_cflag |= CSTOPB;

    tty.c_cflag |= CLOCAL | CREAD;

    // A read returns at once with what is there, 0 when nothing is.
    tty.c_cc[VTIME] = 0;
    tty.c_cc[VMIN] = 0;
    return true;
}

// Closes the descriptor and marks the end of a port session; when this returns, the device is free for a
// reopen or another program.
// - What the device has not taken yet is discarded: a close waits for unsent output to drain (on a real
//   UART or USB adapter up to the driver's closing wait, 30 s by default), and the window would wait with
//   it for a device that never takes it.
// - The terminal's exclusive mode is dropped: it belongs to the terminal, not to the descriptor, and
//   would otherwise keep refusing others for as long as something else holds the device open (a
//   pseudo-terminal's other side).
// - The advisory lock is released by hand: it belongs to the open file, which outlives the descriptor for
//   as long as the reader's wait still holds it (poll keeps a reference until it returns).
// - portClosedEvent then wakes that wait, so the open file itself goes at once as well.
static int prv_closeDescriptor()
{
    std::lock_guard<std::mutex> lock(portReadMutex);
    const int fd = hSerial.exchange(-1);
    if (fd < 0)
        return -1;
    portSession.fetch_add(1);
    tcflush(fd, TCOFLUSH);
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    const int result = close(fd);
    // Refused only by a counter at its limit, which is signalled already.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t signalled = write(portClosedEvent, &one, sizeof one);
    return result;
}

static void prv_reportInUse(const std::string& path)
{
    prv_reportError("Error opening serial port: " + path + " is in use by another program");
}

BrelmCode_t openCOMPort(const std::string& portName, uint32_t baudRate, uint8_t stopBits, uint8_t parity)
{
    std::string path = portName;
    if (path.rfind("/dev/", 0) != 0)
        path = "/dev/" + path;

    // O_NONBLOCK: on a UART whose carrier is down a blocking open may never return, and a blocking write
    // to a device that takes nothing (its queues full, nobody reading) never would either; writes wait
    // for room with a bound instead (writeSerialData). Reads are the same either way: VMIN = VTIME = 0
    // makes them return at once.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_SYNC | O_NONBLOCK);
    if (fd < 0)
    {
        // A terminal held in exclusive mode by another program refuses everyone but root.
        if (errno == EBUSY)
            prv_reportInUse(path);
        else
            prv_reportError(std::string("Error opening serial port: ") + std::strerror(errno));
        return CODE_OPEN_FAILED;
    }
    // The device is this program's alone, or not opened at all: two readers of one device each get part
    // of its bytes. The advisory lock holds between any two programs that take it (root included) and is
    // taken before anything of the device is changed or read, so a refused device is left as it was.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            prv_reportInUse(path);
        else
            prv_reportError(std::string("Error opening serial port: ") + std::strerror(error));
        return CODE_OPEN_FAILED;
    }
    hSerial.store(fd);
    // Counts as a session from here, so that closing it again below keeps opens and closes paired.
    portSession.fetch_add(1);

    termios tty;
    if (tcgetattr(fd, &tty) != 0)
    {
        prv_reportError(std::string("Error getting serial port attributes: ") + std::strerror(errno));
        prv_closeDescriptor();
        return CODE_CONFIG_FAILED;
    }
    // Exclusive mode keeps out programs that open the terminal without taking the lock.
    if (ioctl(fd, TIOCEXCL) != 0)
    {
        prv_reportError(std::string("Error setting serial port attributes: ") + std::strerror(errno));
        prv_closeDescriptor();
        return CODE_CONFIG_FAILED;
    }
    if (!buildLineSettings(tty, baudRate, stopBits, parity))
    {
        prv_reportError("Unsupported baud rate: " + std::to_string(baudRate));
        prv_closeDescriptor();
        return CODE_OPEN_FAILED;
    }
    if (tcsetattr(fd, TCSANOW, &tty) != 0)
    {
        prv_reportError(std::string("Error setting serial port attributes: ") + std::strerror(errno));
        prv_closeDescriptor();
        return CODE_CONFIG_FAILED;
    }
    return CODE_SUCCESS;
}

int closeCOMPort()
{
    return prv_closeDescriptor();
}

// How long a write waits for the device to make room. Far longer than a full transmit queue takes to drain
// at the lowest baud rate for the few hundred bytes the terminal sends, short enough that a device which
// takes nothing does not freeze the window for more than a moment.
static constexpr std::chrono::milliseconds kWriteRoomWait{2000};

// Every byte, in order, while the device keeps making room; false once it refuses, fails, or has not taken
// every byte within kWriteRoomWait of the start of the write (one deadline for the whole write, not a wait
// per stall). The descriptor is non-blocking, so no single call can hang.
static bool prv_writeAll(int fd, const unsigned char* data, size_t length)
{
    const auto deadline = std::chrono::steady_clock::now() + kWriteRoomWait;
    size_t written = 0;
    while (written < length)
    {
        const ssize_t n = write(fd, data + written, length - written);
        if (n > 0)
        {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd request{fd, POLLOUT, 0};
        poll(&request, 1, static_cast<int>(left.count()) + 1);
    }
    return true;
}

BrelmCode_t writeSerialData(const unsigned char* data, size_t length)
{
    const int fd = hSerial.load();
    if (fd < 0 || data == nullptr || length == 0)
        return CODE_WRITE_REFUSED;

    std::lock_guard<std::mutex> lock(txMutex);
    return prv_writeAll(fd, data, length) ? CODE_SUCCESS : CODE_WRITE_FAILED;
}

BrelmCode_t writeSerialString(const std::string& text)
{
    return writeSerialData(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
