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
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        // Raw at once: the default cooked mode would turn CR into LF and echo.
        termios tty;
        tcgetattr(m_slave, &tty);
        cfmakeraw(&tty);
        tcsetattr(m_slave, TCSANOW, &tty);
        m_path = name;
    }
    ~PtyDevice()
    {
        closeMaster();
        if (m_slave >= 0)
            close(m_slave);
    }
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    const std::string& path() const { return m_path; }
    int master() const { return m_master; }
    int slave() const { return m_slave; }

    // Writes everything (blocking while the terminal's input queue is full).
    void send(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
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
        ioctl(m_slave, FIONREAD, &count);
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
        ioctl(m_master, FIONREAD, &available);
        while (available > 0)
        {
            char buffer[256];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
            ioctl(m_master, FIONREAD, &available);
        }
        return text;
    }

    // The device goes away: the slave side is hung up.
    void closeMaster()
    {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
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
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};
