// The virtual serial device as the program meets it: the tool runs as a process of its own, links itself
// into a private /dev, and the test opens that link and reads it the way the reader reads a port, while the
// tool is stopped and continued as a loaded machine deschedules it, and left unread until it must drop
// rows and say so.
//
// The rows carry no number, but the ramp channel does the counting: it rises by 20 / rate from one row to
// the next and starts over every 5 s, so within 5 s of the stream each row's ramp value names the row, and
// consecutive rows differ by exactly one step. A row lost, repeated or out of order breaks that.
//
// Needs root (the tool links itself under /dev, and the private /dev needs a mount namespace); skips
// otherwise. Waits for what it expects (a line from the tool, rows on the port, the tool's stop), never for
// a fixed time; the one fixed time is the 100 ms the tool is held stopped, which is the case itself.
//
// Index of this file:
// [SECTION] The device and the patience
// [SECTION] The tool as a process
// [SECTION] The port side
// [SECTION] Fixture
// [SECTION] Stopped and unread
#include "privateDev.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

//-----------------------------------------------------------------------------
// [SECTION] The device and the patience
//-----------------------------------------------------------------------------

namespace
{
constexpr const char* kDeviceName = "ttyVelkorTest";
// Far above anything the tool or the port takes anywhere, even emulated on a loaded machine: a wait fails
// only when nothing at all happens for this long.
constexpr int kPatienceMs = 60000;
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The tool as a process
//-----------------------------------------------------------------------------

namespace
{

// The tool as a child process; its error stream comes back through a pipe, line by line.
class DeviceProcess
{
public:
    explicit DeviceProcess(const std::vector<std::string>& options)
    {
        int errors[2];
        if (pipe(errors) != 0)
            return;
        processId = fork();
        if (processId == 0)
        {
            // Whatever ends the test ends the tool too.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(errors[1], STDERR_FILENO);
            close(errors[0]);
            close(errors[1]);
            std::vector<std::string> argv{VELKOR_VIRTUAL_DEVICE, "--name", kDeviceName};
            argv.insert(argv.end(), options.begin(), options.end());
            std::vector<char*> args;
            for (std::string& arg : argv)
                args.push_back(arg.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(errors[1]);
        errorStream = errors[0];
    }
    ~DeviceProcess()
    {
        if (processId > 0 && !exited)
        {
            kill(processId, SIGKILL);
            waitpid(processId, nullptr, 0);
        }
        if (errorStream >= 0)
            close(errorStream);
    }
    DeviceProcess(const DeviceProcess&) = delete;
    DeviceProcess& operator=(const DeviceProcess&) = delete;

    // The next line of the tool's error stream that holds `needle`; empty when the stream ends or stays
    // silent for the whole patience without one. Every line read is kept for the failure messages.
    std::string waitForLine(const std::string& needle)
    {
        for (;;)
        {
            for (std::size_t end; (end = unread.find('\n')) != std::string::npos;)
            {
                const std::string line = unread.substr(0, end);
                unread.erase(0, end + 1);
                transcript += line + "\n";
                if (line.find(needle) != std::string::npos)
                    return line;
            }
            pollfd watch{errorStream, POLLIN, 0};
            if (poll(&watch, 1, kPatienceMs) <= 0)
                return "";
            char buffer[1024];
            const ssize_t n = read(errorStream, buffer, sizeof(buffer));
            if (n <= 0)
                return "";
            unread.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void signal(int number) { kill(processId, number); }

    // Sends SIGSTOP and returns once the tool has stopped.
    bool stop()
    {
        kill(processId, SIGSTOP);
        int status = 0;
        return waitpid(processId, &status, WUNTRACED) == processId && WIFSTOPPED(status);
    }

    // Sends SIGTERM and returns the exit status once the tool has ended.
    int terminate()
    {
        kill(processId, SIGTERM);
        int status = 0;
        waitpid(processId, &status, 0);
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string transcript;

private:
    pid_t processId = -1;
    bool exited = false;
    int errorStream = -1;
    std::string unread;
};

//-----------------------------------------------------------------------------
// [SECTION] The port side
//-----------------------------------------------------------------------------

// The port side: opened and set raw as the program opens a serial device, and read row by row.
class PortReader
{
public:
    explicit PortReader(double rate) : rowsPerCycle(std::llround(5.0 * rate)), stepsPerUnit(rate / 20.0)
    {
        fd = open((std::string("/dev/") + kDeviceName).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return;
        termios tty{};
        tcgetattr(fd, &tty);
        cfmakeraw(&tty);
        tcsetattr(fd, TCSANOW, &tty);
    }
    ~PortReader()
    {
        if (fd >= 0)
            close(fd);
    }
    PortReader(const PortReader&) = delete;
    PortReader& operator=(const PortReader&) = delete;

    bool isOpen() const { return fd >= 0; }

    // Reads until `count` rows have arrived in all; false when the port stays silent for the whole
    // patience or fails.
    bool readUntil(std::size_t count)
    {
        while (rows.size() < count)
        {
            pollfd watch{fd, POLLIN, 0};
            if (poll(&watch, 1, kPatienceMs) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            for (ssize_t i = 0; i < n; ++i)
                take(buffer[i]);
        }
        return true;
    }

    // Where the rows break the count: each entry names the row after which the next one was not the next.
    std::vector<std::string> breaks() const
    {
        std::vector<std::string> found;
        if (!rows.empty() && rows.front() != 0)
            found.push_back("the first row is row " + std::to_string(rows.front()) + ", not row 0");
        for (std::size_t i = 1; i < rows.size(); ++i)
        {
            if (rows[i] != (rows[i - 1] + 1) % rowsPerCycle)
                found.push_back("after row " + std::to_string(rows[i - 1]) + " (the " + std::to_string(i) +
                                "th row read) came row " + std::to_string(rows[i]));
        }
        return found;
    }

    std::size_t rowCount() const { return rows.size(); }

private:
    // The wire format: a line feed opens a row, a carriage return closes it.
    void take(char c)
    {
        if (c == '\n')
        {
            row.clear();
            inRow = true;
        }
        else if (c == '\r' && inRow)
        {
            inRow = false;
            rows.push_back(rampIndex(row));
        }
        else if (inRow)
        {
            row += c;
        }
    }

    // The row's place within the ramp's cycle, from the second value; -1 for a row without one.
    long long rampIndex(const std::string& text) const
    {
        const std::size_t first = text.find(',');
        if (first == std::string::npos)
            return -1;
        const double ramp = std::strtod(text.c_str() + first + 1, nullptr);
        return std::llround(ramp * stepsPerUnit) % rowsPerCycle;
    }

    int fd = -1;
    long long rowsPerCycle;
    double stepsPerUnit;
    std::string row;
    bool inRow = false;
    std::vector<long long> rows;
};
} // namespace

// The count in "<count> <what>" within `line`, -1 when it has none.
static long long prv_countBefore(const std::string& line, const std::string& what)
{
    const std::size_t at = line.find(" " + what);
    if (at == std::string::npos)
        return -1;
    std::size_t first = at;
    while (first > 0 && std::isdigit(static_cast<unsigned char>(line[first - 1])))
        --first;
    return first == at ? -1 : std::stoll(line.substr(first, at - first));
}

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{

class VirtualDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string refusal = PrivateDev::enter();
        if (!refusal.empty())
            GTEST_SKIP() << refusal;
        // The tool opens a pseudo-terminal of its own and links it here.
        dev.mountWithPseudoTerminals();
    }

    PrivateDev dev;
};

//-----------------------------------------------------------------------------
// [SECTION] Stopped and unread
//-----------------------------------------------------------------------------

TEST_F(VirtualDevice, LosesNoRowWhenItIsStoppedFor100Milliseconds)
{
    constexpr double kRate = 4000.0;
    DeviceProcess device({"--rate", "4000", "--channels", "3"});
    ASSERT_FALSE(device.waitForLine("Ctrl+C stops").empty()) << device.transcript;
    PortReader port(kRate);
    ASSERT_TRUE(port.isOpen()) << std::strerror(errno);

    // A tenth of a second of rows first, then the pause: 400 rows are due while the tool stands still,
    // several times what a terminal's queue takes before its writer must wait.
    ASSERT_TRUE(port.readUntil(400)) << device.transcript;
    ASSERT_TRUE(device.stop());
    std::this_thread::sleep_for(100ms);
    device.signal(SIGCONT);
    // The rows of the pause and a second of rows after them.
    ASSERT_TRUE(port.readUntil(port.rowCount() + 400 + 4000)) << device.transcript;

    const std::vector<std::string> breaks = port.breaks();
    EXPECT_TRUE(breaks.empty()) << breaks.size() << " breaks in " << port.rowCount()
                                << " rows, the first: " << breaks.front() << "\n"
                                << device.transcript;

    ASSERT_EQ(device.terminate(), 0);
    const std::string summary = device.waitForLine("stopped after");
    ASSERT_FALSE(summary.empty()) << device.transcript;
    EXPECT_EQ(prv_countBefore(summary, "dropped"), 0) << summary;
    EXPECT_GE(prv_countBefore(summary, "sent"), static_cast<long long>(port.rowCount())) << summary;
}

TEST_F(VirtualDevice, SaysThatItDroppedRowsItselfWhenNobodyReadsForLongerThanItsBacklogHolds)
{
    DeviceProcess device({"--rate", "4000", "--channels", "3"});
    ASSERT_FALSE(device.waitForLine("Ctrl+C stops").empty()) << device.transcript;

    // Nobody opens the port: the terminal's queue fills, then the tool's backlog, then it must drop.
    const std::string dropping = device.waitForLine("dropping");
    ASSERT_FALSE(dropping.empty()) << device.transcript;
    EXPECT_NE(dropping.find("the device itself"), std::string::npos) << dropping;
    EXPECT_NE(dropping.find("nobody has read the port"), std::string::npos) << dropping;
    // What it held before it had to drop: its backlog of two seconds (8000 rows) and about what it names
    // for the terminal's buffer (measured at its start, one row a write; here it wrote several a write).
    const std::size_t from = dropping.find("from row ");
    const std::size_t terminal = dropping.find("pseudo-terminal's buffer (about ");
    ASSERT_NE(from, std::string::npos) << dropping;
    ASSERT_NE(terminal, std::string::npos) << dropping;
    const long long terminalRows = std::stoll(dropping.substr(terminal + 32));
    EXPECT_GT(terminalRows, 0) << dropping;
    EXPECT_GE(std::stoll(dropping.substr(from + 9)), 8000 + terminalRows / 2) << dropping;

    ASSERT_EQ(device.terminate(), 0);
    const std::string summary = device.waitForLine("stopped after");
    ASSERT_FALSE(summary.empty()) << device.transcript;
    EXPECT_GT(prv_countBefore(summary, "dropped by the device itself"), 0) << summary;
}

} // namespace
