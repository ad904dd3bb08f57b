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
// k / rate seconds.
//
// Like a real device it does not wait for a reader: rows that cannot be handed to the terminal because
// nobody reads the port are dropped and counted (the count is printed when the tool stops).
//
// Needs root for /dev. SIGINT, SIGTERM and SIGHUP stop it and remove the link.

#include <pty.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Rows wait here while the terminal's own queue is full; beyond this they are dropped, so a port opened
// later starts with recent rows rather than a long backlog.
constexpr std::size_t kMaxPendingBytes = 4096;

volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int)
{
    stopRequested = 1;
}

struct Options
{
    std::string name = "ttyVelkor0";
    double rate = 100.0;
    int channels = 3;
};

void printUsage(std::FILE* stream)
{
    std::fprintf(stream,
                 "usage: velkor_virtual_device [--name ttyNAME] [--rate ROWS_PER_SECOND] [--channels N]\n"
                 "  --name      device name under /dev, beginning with \"tty\" (default ttyVelkor0)\n"
                 "  --rate      rows per second, 0.1 to 100000 (default 100)\n"
                 "  --channels  values per row, 1 to 16 (default 3)\n");
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

// Returns 0 when the options are usable, 2 (with a message) otherwise.
int parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h")
        {
            printUsage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "velkor_virtual_device: %s needs a value\n", flag.c_str());
            printUsage(stderr);
            return 2;
        }
        const char* value = argv[++i];
        double number = 0.0;
        if (flag == "--name")
        {
            options.name = value;
        }
        else if (flag == "--rate" && parseNumber(value, number) && number >= 0.1 && number <= 100000.0)
        {
            options.rate = number;
        }
        else if (flag == "--channels" && parseNumber(value, number) && number >= 1 && number <= 16 &&
                 number == std::floor(number))
        {
            options.channels = static_cast<int>(number);
        }
        else
        {
            std::fprintf(stderr, "velkor_virtual_device: bad option %s %s\n", flag.c_str(), value);
            printUsage(stderr);
            return 2;
        }
    }
    // The program lists the entries of /dev whose names begin with "tty"; a name with a slash would
    // put the link somewhere else.
    if (options.name.rfind("tty", 0) != 0 || options.name.size() > 64 ||
        options.name.find('/') != std::string::npos)
    {
        std::fprintf(stderr,
                     "velkor_virtual_device: the name must begin with \"tty\", hold no '/' and have at "
                     "most 64 characters\n");
        return 2;
    }
    return 0;
}

// The row generator: one row per call, in the wire format.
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

    void skipRow() { ++index; }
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

bool writeAll(int fd, const char* data, std::size_t size)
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

// Removes the link only while it still points at this tool's terminal: a link that someone replaced
// meanwhile is not ours to remove.
void removeLink(const std::string& linkPath, const std::string& slavePath)
{
    char target[256];
    const ssize_t n = ::readlink(linkPath.c_str(), target, sizeof(target) - 1);
    if (n <= 0)
        return;
    target[n] = '\0';
    if (slavePath == target)
        ::unlink(linkPath.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = parseOptions(argc, argv, options))
        return status;

    const std::string linkPath = "/dev/" + options.name;
    if (::geteuid() != 0)
    {
        std::fprintf(stderr, "velkor_virtual_device: creating %s needs root\n", linkPath.c_str());
        return 1;
    }

    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    {
        std::fprintf(stderr, "velkor_virtual_device: openpty: %s\n", std::strerror(errno));
        return 1;
    }
    // Raw at once, before anything is written: the default line discipline would turn the carriage
    // returns into line feeds and echo what the program sends back to it. The tool keeps the slave open,
    // so the terminal stays up while the program opens and closes the port.
    termios attributes{};
    ::tcgetattr(slave, &attributes);
    ::cfmakeraw(&attributes);
    ::tcsetattr(slave, TCSANOW, &attributes);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const std::string slavePath = ::ttyname(slave) ? ::ttyname(slave) : "";

    // A link left behind by a tool that was killed points at a terminal that no longer exists: replace it.
    // Anything else under that name is someone else's.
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
            std::fprintf(stderr, "velkor_virtual_device: %s exists already; choose another --name\n",
                         linkPath.c_str());
            return 1;
        }
    }
    if (slavePath.empty() || ::symlink(slavePath.c_str(), linkPath.c_str()) != 0)
    {
        std::fprintf(stderr, "velkor_virtual_device: cannot link %s: %s\n", linkPath.c_str(),
                     std::strerror(errno));
        return 1;
    }

    struct sigaction action
    {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::fprintf(stderr, "velkor_virtual_device: %s -> %s, %d channel(s) at %g rows/s; Ctrl+C stops\n",
                 linkPath.c_str(), slavePath.c_str(), options.channels, options.rate);

    RowSource source(options);
    unsigned long long dropped = 0;
    std::string pending;
    const auto start = std::chrono::steady_clock::now();
    char received[4096];
    bool outputOpen = true;

    while (!stopRequested)
    {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<unsigned long long>(elapsed * options.rate);
        while (source.rows() < due)
        {
            if (pending.size() < kMaxPendingBytes)
            {
                source.appendRow(pending);
            }
            else
            {
                source.skipRow();
                ++dropped;
            }
        }
        if (!pending.empty())
        {
            const ssize_t n = ::write(master, pending.data(), pending.size());
            if (n > 0)
                pending.erase(0, static_cast<std::size_t>(n));
        }

        // Sleep until the next row is due or the program sends something, whichever comes first.
        const double nextRowAt = static_cast<double>(source.rows() + 1) / options.rate;
        const double wait = nextRowAt - elapsed;
        const int timeoutMs = std::clamp(static_cast<int>(std::ceil(wait * 1000.0)), 1, 50);
        pollfd watch{master, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&watch, 1, timeoutMs) > 0 && (watch.revents & POLLIN))
        {
            const ssize_t n = ::read(master, received, sizeof(received));
            if (n > 0 && outputOpen)
                outputOpen = writeAll(STDOUT_FILENO, received, static_cast<std::size_t>(n));
        }
    }

    removeLink(linkPath, slavePath);
    ::close(slave);
    ::close(master);
    std::fprintf(stderr, "velkor_virtual_device: stopped after %llu rows (%llu dropped while nobody read)\n",
                 source.rows(), dropped);
    return 0;
}
