// velkor_virtual_device: a serial device without hardware.
//
// Creates a pseudo-terminal, links its slave under /dev as a name that begins with "tty" (so the program's
// port list shows it among the serial devices), streams rows in the program's wire format at a fixed rate
// until it is stopped, and copies every byte the program writes to the device onto its standard output.
// Its own messages go to the standard error stream, so the standard output holds exactly what was sent.
//
//   velkor_virtual_device [--name ttyVelkor0] [--rate 100] [--channels 3]
//
// Rows: a line feed, the channel values separated by commas, a carriage return. Channel 0 is a sine
// (amplitude 10, period 2 s), channel 1 a ramp (0 to 100 over 5 s), channel 2 noise (-1 to 1, the same
// sequence in every run); further channels repeat the three shapes, shifted. The time of row k is
// k / rate seconds, whenever the row is actually sent.
//
// Every row due goes into the tool's own backlog, which holds two seconds of rows, and leaves it as fast as
// the terminal takes it. So rows due while the tool itself was not running (a loaded machine deschedules
// it) are sent late, never lost. Before the backlog fills, the pseudo-terminal's own buffer fills (about
// 20 KB, measured at the start with rows of this run: 850 rows of three channels, 8.5 s at 100 rows/s), so
// a port opened late first gets all of that. Only when the backlog is full too, because nobody has read the
// port for longer than both hold, does the tool drop rows, and then it says so on its error stream with
// both figures: the loss is the tool's, not the reader's.
//
// One thread. Needs root for /dev. SIGINT, SIGTERM and SIGHUP stop it and remove the link.
//
// Index of this file:
// [SECTION] Messages
// [SECTION] Options
// [SECTION] Rows
// [SECTION] Backlog
// [SECTION] Device link
// [SECTION] Main loop

#include "lineWriter.h"

#include <pty.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// How much the backlog holds, in seconds of rows: far more than the tool is ever descheduled for on a
// loaded machine, little enough that a port opened after a long while without a reader starts close to
// the present.
constexpr double kBacklogSeconds = 2.0;
// The backlog's least size in rows, for the slowest rates.
constexpr unsigned long long kMinBacklogRows = 16;
// Sent text is cut off the backlog's front once this much has gathered, so sending stays linear.
constexpr std::size_t kCompactBytes = 64 * 1024;

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Messages
//-----------------------------------------------------------------------------

static std::string prv_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

static std::string prv_text(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return text;
}

// Every message of the tool is one line on its error stream, named after the tool.
static void prv_say(const std::string& message)
{
    writeLine(std::cerr, "velkor_virtual_device: " + message);
}

//-----------------------------------------------------------------------------
// [SECTION] Options
//-----------------------------------------------------------------------------

namespace
{

struct Options
{
    std::string name = "ttyVelkor0";
    double rate = 100.0;
    int channels = 3;
};

constexpr const char* kUsage =
    "usage: velkor_virtual_device [--name ttyNAME] [--rate ROWS_PER_SECOND] [--channels N]\n"
    "  --name      device name under /dev, beginning with \"tty\" (default ttyVelkor0)\n"
    "  --rate      rows per second, 0.1 to 100000 (default 100)\n"
    "  --channels  values per row, 1 to 16 (default 3)";

} // namespace

static bool prv_parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

// Returns 0 when the options are usable, 2 (with a message) otherwise.
static int prv_parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h")
        {
            writeLine(std::cout, kUsage);
            std::exit(0);
        }
        if (i + 1 >= argc)
        {
            prv_say(flag + " needs a value");
            writeLine(std::cerr, kUsage);
            return 2;
        }
        const char* value = argv[++i];
        double number = 0.0;
        if (flag == "--name")
        {
            options.name = value;
        }
        else if (flag == "--rate" && prv_parseNumber(value, number) && number >= 0.1 && number <= 100000.0)
        {
            options.rate = number;
        }
        else if (flag == "--channels" && prv_parseNumber(value, number) && number >= 1 && number <= 16 &&
                 number == std::floor(number))
        {
            options.channels = static_cast<int>(number);
        }
        else
        {
            prv_say("bad option " + flag + " " + value);
            writeLine(std::cerr, kUsage);
            return 2;
        }
    }
    // The program lists the entries of /dev whose names begin with "tty"; a name with a slash would
    // put the link somewhere else.
    if (options.name.rfind("tty", 0) != 0 || options.name.size() > 64 ||
        options.name.find('/') != std::string::npos)
    {
        prv_say("the name must begin with \"tty\", hold no '/' and have at most 64 characters");
        return 2;
    }
    return 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Rows
//-----------------------------------------------------------------------------

namespace
{

// The row generator: row after row in the wire format, numbered from 0.
class RowSource
{
public:
    explicit RowSource(const Options& options) : rate(options.rate), channels(options.channels) {}

    void appendRow(std::string& out)
    {
        const double t = static_cast<double>(index++) / rate;
        out += '\n';
        for (int c = 0; c < channels; ++c)
        {
            if (c > 0)
                out += ',';
            char text[32];
            std::snprintf(text, sizeof(text), "%.4f", value(c, t));
            out += text;
        }
        out += '\r';
    }

    // Draws the noise a row would have used, so that the rows after a dropped one are those of a run
    // that dropped none.
    void skipRow()
    {
        const double t = static_cast<double>(index++) / rate;
        for (int c = 0; c < channels; ++c)
            value(c, t);
    }

    // The rows made or skipped so far: the number of the next row.
    unsigned long long rows() const { return index; }

private:
    double value(int channel, double t)
    {
        const double shift = static_cast<double>(channel / 3);
        switch (channel % 3)
        {
        case 0:
            return 10.0 * std::sin(2.0 * kPi * 0.5 * t + shift);
        case 1:
            return std::fmod(t + shift, 5.0) * 20.0;
        default:
            return noise(generator);
        }
    }

    double rate;
    int channels;
    unsigned long long index = 0;
    std::mt19937 generator{12345u};
    std::uniform_real_distribution<double> noise{-1.0, 1.0};
};

//-----------------------------------------------------------------------------
// [SECTION] Backlog
//-----------------------------------------------------------------------------

// The rows made and not yet taken by the terminal, oldest first. A row counts as sent once its closing
// carriage return has been written.
class Backlog
{
public:
    explicit Backlog(unsigned long long capacity) : capacity(capacity) {}

    bool full() const { return queuedRows - sentRows >= capacity; }
    bool empty() const { return sentBytes == text.size(); }
    unsigned long long waiting() const { return queuedRows - sentRows; }
    unsigned long long sent() const { return sentRows; }
    unsigned long long capacityRows() const { return capacity; }

    void add(RowSource& source)
    {
        source.appendRow(text);
        ++queuedRows;
    }

    // Writes what the terminal takes now, without waiting for room.
    void sendTo(int fd)
    {
        while (!empty())
        {
            const ssize_t n = ::write(fd, text.data() + sentBytes, text.size() - sentBytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            const auto first = text.begin() + static_cast<std::ptrdiff_t>(sentBytes);
            sentRows += static_cast<unsigned long long>(std::count(first, first + n, '\r'));
            sentBytes += static_cast<std::size_t>(n);
        }
        if (empty())
        {
            text.clear();
            sentBytes = 0;
        }
        else if (sentBytes >= kCompactBytes && sentBytes * 2 >= text.size())
        {
            text.erase(0, sentBytes);
            sentBytes = 0;
        }
    }

private:
    unsigned long long capacity;
    std::string text;
    std::size_t sentBytes = 0;
    unsigned long long queuedRows = 0;
    unsigned long long sentRows = 0;
};

// Rows the tool itself dropped: the run under way, if any, and the total.
struct Drops
{
    bool dropping = false;
    unsigned long long firstRow = 0;
    unsigned long long lastRow = 0;
    unsigned long long total = 0;
};

} // namespace

// A pseudo-terminal, raw at once, before anything is written: the default line discipline would turn the
// carriage returns into line feeds and echo what the program sends back to it. Writes to the master side
// never wait.
static bool prv_openRawTerminal(int& master, int& slave)
{
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return false;
    termios attributes{};
    ::tcgetattr(slave, &attributes);
    ::cfmakeraw(&attributes);
    ::tcsetattr(slave, TCSANOW, &attributes);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

// The rows a pseudo-terminal that nobody reads takes before it refuses more, measured on a terminal of its
// own with rows of this run, one row a write (the system's buffer is counted in bytes, so the figure
// depends on the rows' length). A write refused for lack of room is tried again after a moment: the system
// moves what it was given into the terminal's input queue in the background.
static unsigned long long prv_terminalRows(const Options& options)
{
    int master = -1;
    int slave = -1;
    if (!prv_openRawTerminal(master, slave))
        return 0;
    RowSource source(options);
    std::string row;
    std::size_t sentOfRow = 0;
    unsigned long long rows = 0;
    for (int refusals = 0; refusals < 3;)
    {
        if (sentOfRow == row.size())
        {
            row.clear();
            source.appendRow(row);
            sentOfRow = 0;
        }
        const ssize_t n = ::write(master, row.data() + sentOfRow, row.size() - sentOfRow);
        if (n > 0)
        {
            sentOfRow += static_cast<std::size_t>(n);
            rows += sentOfRow == row.size() ? 1 : 0;
            refusals = 0;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            break;
        ++refusals;
        pollfd room{master, POLLOUT, 0};
        ::poll(&room, 1, 20);
    }
    ::close(slave);
    ::close(master);
    return rows;
}

static unsigned long long terminalRows = 0;

static std::string prv_backlogText(const Backlog& backlog, double rate)
{
    return prv_text(
        "its backlog of %llu rows (%g s) and the pseudo-terminal's buffer (about %llu rows, %.1f s) "
        "hold",
        backlog.capacityRows(), kBacklogSeconds, terminalRows, static_cast<double>(terminalRows) / rate);
}

static void prv_reportDroppedRun(const Drops& drops, const Backlog& backlog, double rate)
{
    prv_say(prv_text("the device itself dropped rows %llu to %llu (%llu rows): nobody read the port for "
                     "longer than ",
                     drops.firstRow, drops.lastRow, drops.lastRow - drops.firstRow + 1) +
            prv_backlogText(backlog, rate));
}

//-----------------------------------------------------------------------------
// [SECTION] Device link
//-----------------------------------------------------------------------------

static bool prv_writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Links /dev/<name> to the slave. A link left behind by a tool that was killed points at a terminal that
// no longer exists: it is replaced. Anything else under that name is someone else's.
static bool prv_link(const std::string& linkPath, const std::string& slavePath)
{
    struct stat linkStat
    {
    };
    struct stat targetStat
    {
    };
    if (::lstat(linkPath.c_str(), &linkStat) == 0)
    {
        if (S_ISLNK(linkStat.st_mode) && ::stat(linkPath.c_str(), &targetStat) != 0)
        {
            ::unlink(linkPath.c_str());
        }
        else
        {
            prv_say(linkPath + " exists already; choose another --name");
            return false;
        }
    }
    if (slavePath.empty() || ::symlink(slavePath.c_str(), linkPath.c_str()) != 0)
    {
        prv_say("cannot link " + linkPath + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// Removes the link only while it still points at this tool's terminal: a link that someone replaced
// meanwhile is not ours to remove.
static void prv_removeLink(const std::string& linkPath, const std::string& slavePath)
{
    char target[256];
    const ssize_t n = ::readlink(linkPath.c_str(), target, sizeof(target) - 1);
    if (n <= 0)
        return;
    target[n] = '\0';
    if (slavePath == target)
        ::unlink(linkPath.c_str());
}

//-----------------------------------------------------------------------------
// [SECTION] Main loop
//-----------------------------------------------------------------------------

namespace
{
volatile std::sig_atomic_t stopRequested = 0;
} // namespace

static void prv_onStopSignal(int)
{
    stopRequested = 1;
}

int main(int argc, char** argv)
{
    Options options;
    if (const int status = prv_parseOptions(argc, argv, options))
        return status;

    const std::string linkPath = "/dev/" + options.name;
    if (::geteuid() != 0)
    {
        prv_say("creating " + linkPath + " needs root");
        return 1;
    }

    int master = -1;
    int slave = -1;
    // The tool keeps the slave open, so the terminal stays up while the program opens and closes the port.
    if (!prv_openRawTerminal(master, slave))
    {
        prv_say(std::string("openpty: ") + std::strerror(errno));
        return 1;
    }
    const std::string slavePath = ::ttyname(slave) ? ::ttyname(slave) : "";
    if (!prv_link(linkPath, slavePath))
        return 1;

    struct sigaction action
    {
    };
    action.sa_handler = prv_onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    terminalRows = prv_terminalRows(options);
    RowSource source(options);
    Backlog backlog(std::max(kMinBacklogRows,
                             static_cast<unsigned long long>(std::ceil(options.rate * kBacklogSeconds))));
    Drops drops;
    prv_say(prv_text("%s -> %s, %d channel(s) at %g rows/s; Ctrl+C stops", linkPath.c_str(),
                     slavePath.c_str(), options.channels, options.rate));

    const auto start = std::chrono::steady_clock::now();
    char received[4096];
    bool outputOpen = true;

    while (!stopRequested)
    {
        // Every row due since the start, however long the tool was not running: its rows are late, not
        // gone.
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<unsigned long long>(elapsed * options.rate);
        while (source.rows() < due)
        {
            if (backlog.full())
                backlog.sendTo(master);
            if (!backlog.full())
            {
                if (drops.dropping)
                    prv_reportDroppedRun(drops, backlog, options.rate);
                drops.dropping = false;
                backlog.add(source);
                continue;
            }
            if (!drops.dropping)
            {
                drops.dropping = true;
                drops.firstRow = source.rows();
                prv_say(prv_text("the device itself is dropping rows from row %llu on: nobody has read the "
                                 "port for longer than ",
                                 drops.firstRow) +
                        prv_backlogText(backlog, options.rate));
            }
            drops.lastRow = source.rows();
            ++drops.total;
            source.skipRow();
        }
        backlog.sendTo(master);

        // Sleep until the next row is due, the terminal takes more or the program sends something,
        // whichever comes first.
        const double nextRowAt = static_cast<double>(source.rows() + 1) / options.rate;
        const double wait = nextRowAt - elapsed;
        const int timeoutMs = std::clamp(static_cast<int>(std::ceil(wait * 1000.0)), 1, 50);
        pollfd watch{master, static_cast<short>(POLLIN | (backlog.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&watch, 1, timeoutMs) > 0 && (watch.revents & POLLIN))
        {
            const ssize_t n = ::read(master, received, sizeof(received));
            if (n > 0 && outputOpen)
                outputOpen = prv_writeAll(STDOUT_FILENO, received, static_cast<std::size_t>(n));
        }
    }

    prv_removeLink(linkPath, slavePath);
    ::close(slave);
    ::close(master);
    if (drops.dropping)
        prv_reportDroppedRun(drops, backlog, options.rate);
    std::string summary = prv_text("stopped after %llu rows: %llu sent, %llu still in its backlog, %llu "
                                   "dropped by the device itself",
                                   source.rows(), backlog.sent(), backlog.waiting(), drops.total);
    if (drops.total > 0)
        summary += ": nobody read the port for longer than " + prv_backlogText(backlog, options.rate);
    prv_say(summary);
    return 0;
}
