// A pseudo-terminal standing in for a serial device: the test writes the device's bytes into the master
// side, the program opens the slave by its "/dev/pts/N" path like any serial port.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

class PtyDevice
{
public:
    PtyDevice()
    {
        char name[128] = {};
        if (openpty(&masterFd, &slaveFd, name, nullptr, nullptr) != 0)
        {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        // Raw at once: the default cooked mode would turn CR into LF and echo.
        termios tty;
        tcgetattr(slaveFd, &tty);
        cfmakeraw(&tty);
        tcsetattr(slaveFd, TCSANOW, &tty);
        slavePath = name;
    }
    ~PtyDevice()
    {
        closeMaster();
        if (slaveFd >= 0)
            close(slaveFd);
    }
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    const std::string& path() const { return slavePath; }
    int master() const { return masterFd; }
    int slave() const { return slaveFd; }

    // Writes everything (blocking while the terminal's input queue is full).
    void send(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t n = write(masterFd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                ADD_FAILURE() << "write to the pty master failed";
                return;
            }
            done += static_cast<size_t>(n);
        }
    }

    // Bytes that arrived at the device side and nobody has read yet.
    int queued() const
    {
        int count = 0;
        ioctl(slaveFd, FIONREAD, &count);
        return count;
    }

    // The pty hands bytes over asynchronously: wait until `count` of them can be read.
    bool waitQueued(int count) const
    {
        return waitFor([&] { return queued() >= count; });
    }
    // Waits until the program has read everything sent so far.
    bool waitConsumed() const
    {
        return waitFor([&] { return queued() == 0; });
    }

    // What the program wrote to the device, read without waiting.
    std::string receivedByDevice()
    {
        std::string text;
        int available = 0;
        ioctl(masterFd, FIONREAD, &available);
        while (available > 0)
        {
            char buffer[256];
            const ssize_t n = read(masterFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
            ioctl(masterFd, FIONREAD, &available);
        }
        return text;
    }

    // The device goes away: the slave side is hung up.
    void closeMaster()
    {
        if (masterFd >= 0)
            close(masterFd);
        masterFd = -1;
    }

    template <typename Condition>
    static bool waitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    int masterFd = -1;
    int slaveFd = -1;
    std::string slavePath;
};
