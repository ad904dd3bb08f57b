// End-to-end measurement: a device sending numbered three-channel rows through a pseudo-terminal into the
// real reader thread, with a history of 10,000 rows, once without and once with a CSV recording running,
// at each of the given byte rates (by default 11,500 B/s, what 115200 baud carries, which comes to one row
// a write; 100 KB/s, about five rows a write; 1 MB/s and 10 MB/s).
//
// Before those two runs, at each rate, the same device feeds a bare reader: the program's waiting scheme
// (poll for the port, at most 10 ms; turns at least 1 ms apart after a pass of under 1 KiB; 64 KiB a pass
// in reads of 256 bytes) and its stamping (each row at the read that completed it), but no parser, no
// store, no lock and no recording. Its stamp figures, taken on the same machine in the same run, show what
// the machine's scheduling alone costs, so that a loaded machine's delays can be told from the program's.
//
// The recording goes to a temporary directory in the working directory, on the disk the program's own
// recordings use. Meanwhile a stand-in for the dashboard takes the store the way a frame takes its
// snapshot, every 5 ms: it waits for bufferMutex, copies the store and checks what it holds. Per run it
// reports:
//   - the device: rows and bytes sent, over the time the device actually took (a pseudo-terminal holds a
//     writer back while the reader is behind, so this can be longer than asked), the rates over it, and
//     the share of the asked pace it kept;
//   - the time stamps: each stored row's stamp against the moment the device's write of it returned,
//     both measured from the store's time origin (median, 99th percentile, maximum), and the share of
//     rows that carry the stamp of the row before (less than 0.1 ms after it: the store's stamps are
//     floats);
//   - the store: every copy must hold consecutive rows, each with its own values. Rows that entered and
//     left the 10,000-row history between two copies cannot be seen there; they are counted as passed
//     unseen, not as lost, and the recording accounts for them. After the device stops, the store must end
//     with the last row sent;
//   - the recording: every row sent, in order, each with its own values, and the recorder's count;
//   - the wait for bufferMutex as a frame sees it (median, 99th percentile, maximum);
//   - the reader thread's CPU time as a share of one core.
// A bare reader's run reports the device, the stamps, the rows it saw whole and its CPU time.
//
// The default runs end with a device that trickles at 11,500 B/s, one byte a write: the reader's CPU shows
// that it does not wake for every byte.
//
// Usage: readerEndToEndBench [seconds=6] [bytes-per-second ...] (a negative rate: one byte a write)
//
// Index of this file:
// [SECTION] Rows and clocks
// [SECTION] Figures of a run
// [SECTION] The dashboard's stand-in
// [SECTION] The bare reader
// [SECTION] One run
// [SECTION] Report
// [SECTION] Main
#include "channelStore.h"
#include "csvRecorder.h"
#include "dataReceptionSettings.h"
#include "lineWriter.h"
#include "serialLink.h"
#include "serialReader.h"
#include "serialSettings.h"
#include "viewerSettings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

//-----------------------------------------------------------------------------
// [SECTION] Rows and clocks
//-----------------------------------------------------------------------------

namespace
{
constexpr int kHistory = 10000;
} // namespace

// The values a row carries besides its sequence number, so a row joined from two is recognisable.
static float prv_secondValue(long sequence)
{
    return static_cast<float>(sequence % 10000) * 0.5f - 2000.0f;
}
static float prv_thirdValue(long sequence)
{
    return static_cast<float>(sequence % 7) * 1.25f;
}

static std::string prv_rowText(long sequence)
{
    char text[96];
    const int length = std::snprintf(text, sizeof text, "\n%ld,%.3f,%.3f\r", sequence,
                                     static_cast<double>(prv_secondValue(sequence)),
                                     static_cast<double>(prv_thirdValue(sequence)));
    return std::string(text, static_cast<size_t>(length));
}

static double prv_threadCpuSeconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

static double prv_seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

static double prv_percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

//-----------------------------------------------------------------------------
// [SECTION] Figures of a run
//-----------------------------------------------------------------------------

namespace
{

struct Run
{
    double bytesPerSecond = 0;
    bool recording = false;
    // The bare reader instead of the program's.
    bool bare = false;
    // One byte a write, each when it is due, instead of what is due every millisecond.
    bool trickle = false;
    // The device.
    long rowsSent = 0;
    size_t bytesSent = 0;
    long writes = 0;
    double deviceSeconds = 0;
    // When the write that completed each row returned, seconds since the store's time origin.
    std::vector<double> writtenAt;
    // Each row the store showed, by sequence number: its stamp (negative while not seen).
    std::vector<float> stampOf;
    // The store.
    long storeSeen = 0, storePassedUnseen = 0, storeMissing = 0, storeJoined = 0;
    long storeNewestAtEnd = -1;
    // The recording.
    long recorded = 0, csvMissingOrOutOfOrder = 0, csvJoined = 0;
    size_t recorderCount = 0;
    // The frame's wait for the store, milliseconds.
    std::vector<double> waits;
    double readerCpuShare = 0;

    bool complete() const
    {
        if (bare)
            return storeMissing == 0 && storeNewestAtEnd == rowsSent - 1;
        const bool stored = storeMissing == 0 && storeJoined == 0 && storeNewestAtEnd == rowsSent - 1;
        const bool csv = !recording || (recorded == rowsSent && csvMissingOrOutOfOrder == 0 &&
                                        csvJoined == 0 && recorderCount == static_cast<size_t>(rowsSent));
        return stored && csv;
    }
};

//-----------------------------------------------------------------------------
// [SECTION] The dashboard's stand-in
//-----------------------------------------------------------------------------

// The stand-in for a dashboard frame: waits for the store, copies it, and checks every row newer than the
// newest it has seen.
class StoreWatcher
{
public:
    explicit StoreWatcher(Run& run) : run(run) {}

    void take()
    {
        const Clock::time_point asked = Clock::now();
        {
            std::lock_guard<std::mutex> lock(bufferMutex);
            run.waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            times = xValues;
            channels = channelsData;
        }
        check();
    }

private:
    void check()
    {
        if (channels.size() != 3)
            return;
        const std::vector<float>& sequence = channels[0];
        size_t first = sequence.size();
        while (first > 0 && static_cast<long>(sequence[first - 1]) > newestSeen)
            --first;
        for (size_t i = first; i < sequence.size(); ++i)
        {
            const long k = static_cast<long>(sequence[i]);
            if (i == first && k != newestSeen + 1)
            {
                // Rows between the last copy and the oldest one here: gone through a full history unseen,
                // or missing when the history had room for them.
                if (i == 0 && sequence.size() >= static_cast<size_t>(kHistory) && k > newestSeen)
                    run.storePassedUnseen += k - newestSeen - 1;
                else
                    ++run.storeMissing;
            }
            else if (i != first && k != static_cast<long>(sequence[i - 1]) + 1)
            {
                ++run.storeMissing;
            }
            if (channels[1][i] != prv_secondValue(k) || channels[2][i] != prv_thirdValue(k))
                ++run.storeJoined;
            newestSeen = std::max(newestSeen, k);
            ++run.storeSeen;
            if (k >= 0 && static_cast<size_t>(k) < run.stampOf.size())
                run.stampOf[static_cast<size_t>(k)] = times[i + times.size() - sequence.size()];
        }
        run.storeNewestAtEnd = sequence.empty() ? -1 : static_cast<long>(sequence.back());
    }

    Run& run;
    long newestSeen = -1;
    std::vector<float> times;
    std::vector<std::vector<float>> channels;
};
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The bare reader
//-----------------------------------------------------------------------------

namespace
{
// The program's waiting scheme and stamping without anything else (serialReader.cpp has the figures).
class BareReader
{
public:
    BareReader(int fd, Run& run, Clock::time_point origin) : fd(fd), run(run), origin(origin) {}

    void operator()()
    {
        while (running.load())
        {
            const Clock::time_point turnStart = Clock::now();
            const size_t bytes = readPass();
            const Clock::duration left = turnStart + kLongestWait - Clock::now();
            if (left > Clock::duration::zero())
            {
                const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000),
                                       static_cast<long>(nanoseconds % 1000000000)};
                pollfd request{fd, POLLIN, 0};
                ppoll(&request, 1, &timeout, nullptr);
            }
            if (bytes < kBusyPassBytes && Clock::now() < turnStart + kTrickleSpacing)
                std::this_thread::sleep_until(turnStart + kTrickleSpacing);
        }
    }
    void stop() { running.store(false); }
    // The newest row seen whole; read by the main thread while the reader runs.
    long newest() const { return newestRow.load(); }

private:
    static constexpr Clock::duration kLongestWait = std::chrono::milliseconds(10);
    static constexpr Clock::duration kTrickleSpacing = std::chrono::milliseconds(1);
    static constexpr size_t kBusyPassBytes = 1024;
    static constexpr size_t kMaxBytesPerPass = 64 * 1024;

    size_t readPass()
    {
        size_t passBytes = 0;
        char bytes[256];
        while (passBytes < kMaxBytesPerPass)
        {
            const size_t room = std::min(sizeof bytes, kMaxBytesPerPass - passBytes);
            const ssize_t got = read(fd, bytes, room);
            if (got <= 0)
                break;
            const float stamp = static_cast<float>(prv_seconds(Clock::now() - origin));
            passBytes += static_cast<size_t>(got);
            for (ssize_t i = 0; i < got; ++i)
                take(bytes[i], stamp);
            if (static_cast<size_t>(got) < room)
                break;
        }
        return passBytes;
    }

    // Only the row's number, its first value: enough to stamp it and to see a row missing.
    void take(char byte, float stamp)
    {
        if (byte == '\n')
        {
            sequence = 0;
            inNumber = true;
        }
        else if (byte == ',')
        {
            inNumber = false;
        }
        else if (byte == '\r')
        {
            if (sequence >= 0 && static_cast<size_t>(sequence) < run.stampOf.size())
            {
                run.stampOf[static_cast<size_t>(sequence)] = stamp;
                if (sequence != newestRow.load() + 1)
                    ++run.storeMissing;
                ++run.storeSeen;
                newestRow.store(sequence);
            }
        }
        else if (inNumber && byte >= '0' && byte <= '9')
        {
            sequence = sequence * 10 + (byte - '0');
        }
    }

    int fd;
    Run& run;
    Clock::time_point origin;
    std::atomic<bool> running{true};
    std::atomic<long> newestRow{-1};
    long sequence = 0;
    bool inNumber = false;
};
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] One run
//-----------------------------------------------------------------------------

static void prv_checkRecording(const std::string& path, Run& run)
{
    std::ifstream csv(path);
    std::string line;
    std::getline(csv, line); // header
    double previousTime = -1;
    while (std::getline(csv, line))
    {
        double time, k, second, third;
        if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf", &time, &k, &second, &third) != 4)
        {
            ++run.csvJoined;
            continue;
        }
        if (static_cast<long>(k) != run.recorded || time < previousTime)
            ++run.csvMissingOrOutOfOrder;
        if (static_cast<float>(second) != prv_secondValue(static_cast<long>(k)) ||
            static_cast<float>(third) != prv_thirdValue(static_cast<long>(k)))
            ++run.csvJoined;
        previousTime = time;
        ++run.recorded;
    }
}

static bool prv_runOnce(double durationSeconds, Run& run, const std::string& directory)
{
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
    {
        writeLine(std::cerr, std::string("openpty: ") + std::strerror(errno));
        return false;
    }
    termios tty;
    tcgetattr(slave, &tty);
    cfmakeraw(&tty);
    tcsetattr(slave, TCSANOW, &tty);

    // Room for every row the device could send in the time asked and some over (rows are at least 20
    // bytes).
    const size_t rowRoom = static_cast<size_t>(run.bytesPerSecond * durationSeconds / 20.0) + 1000;
    run.writtenAt.assign(rowRoom, 0.0);
    run.stampOf.assign(rowRoom, -1.0f);
    const std::string csvPath = directory + "/rows.csv";
    if (run.bare)
    {
        // Reads that return at once, as the program's do.
        fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
    }
    else
    {
        {
            std::lock_guard<std::mutex> lock(bufferMutex);
            initializeChannelData(0); // nothing of the run before
        }
        setNumberOfChannels(3);
        setViewerDataSize(kHistory);
        // A pass without a port, so that the reader's first pass of this run does not take the port for a
        // reopened one of the run before and restart the time base.
        readSerialData();
        if (openCOMPort(name, 115200, 0, 0) != CODE_SUCCESS)
            return false;
        portOpened.store(true);
        if (run.recording && !startCSVRecording(csvPath, {"sequence", "second", "third"}))
            return false;
    }

    // The time origin of this run's stamps; the reader thread, started below, is the only one to change it
    // from here on, and only when it finds the port closed.
    Clock::time_point origin;
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        startTime1 = Clock::now();
        totalPausedDuration = 0.0;
        wasPaused = false;
        origin = startTime1;
    }
    BareReader bareReader(slave, run, origin);
    threadRunning.store(true);
    std::thread reader = run.bare ? std::thread(std::ref(bareReader)) : std::thread(startSerialThread);
    clockid_t readerClock;
    pthread_getcpuclockid(reader.native_handle(), &readerClock);
    const double readerCpuStart = prv_threadCpuSeconds(readerClock);
    const Clock::time_point start = Clock::now();

    // The device: paced to the byte rate, checked every millisecond; its time ends with its last write.
    // Each row's moment is when the write that took its last byte returned.
    std::atomic<bool> deviceDone{false};
    std::thread device(
        [&]
        {
            bool writing = true;
            std::vector<size_t> rowEnds;
            while (writing && prv_seconds(Clock::now() - start) < durationSeconds)
            {
                const double elapsed = prv_seconds(Clock::now() - start);
                std::string chunk;
                rowEnds.clear();
                while (static_cast<double>(run.bytesSent + chunk.size()) < elapsed * run.bytesPerSecond &&
                       static_cast<size_t>(run.rowsSent) < run.writtenAt.size())
                {
                    chunk += prv_rowText(run.rowsSent++);
                    rowEnds.push_back(chunk.size());
                }
                const long firstRow = run.rowsSent - static_cast<long>(rowEnds.size());
                size_t nextRow = 0;
                for (size_t done = 0; writing && done < chunk.size();)
                {
                    // In pieces, so that the moment a row's write returned stays close to the moment the
                    // reader could have read it even when the pty holds the device back.
                    // A trickling device sends each byte at its own moment (waited for by spinning: a sleep
                    // would overshoot it by more than the time between two bytes).
                    while (run.trickle && prv_seconds(Clock::now() - start) * run.bytesPerSecond <
                                              static_cast<double>(run.bytesSent + done + 1))
                        std::this_thread::yield();
                    const size_t piece = run.trickle ? 1 : std::min<size_t>(chunk.size() - done, 4096);
                    const ssize_t n = write(master, chunk.data() + done, piece);
                    writing = n > 0;
                    done += writing ? static_cast<size_t>(n) : 0;
                    ++run.writes;
                    const double now = prv_seconds(Clock::now() - origin);
                    for (; nextRow < rowEnds.size() && rowEnds[nextRow] <= done; ++nextRow)
                        run.writtenAt[static_cast<size_t>(firstRow) + nextRow] = now;
                }
                run.bytesSent += chunk.size();
                if (!run.trickle)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            run.deviceSeconds = prv_seconds(Clock::now() - start);
            deviceDone.store(true);
        });

    // The bare reader has no store to watch: it keeps its own figures.
    StoreWatcher watcher(run);
    const auto look = [&]
    {
        if (run.bare)
            run.storeNewestAtEnd = bareReader.newest();
        else
            watcher.take();
    };
    while (!deviceDone.load())
    {
        look();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device.join();
    // The reader drains what the device sent.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (run.storeNewestAtEnd + 1 < run.rowsSent && Clock::now() < deadline)
    {
        look();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double wall = prv_seconds(Clock::now() - start);
    run.readerCpuShare = (prv_threadCpuSeconds(readerClock) - readerCpuStart) / wall;
    endSerialThread();
    bareReader.stop();
    reader.join();
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        portOpened.store(false);
        closeCOMPort();
    }
    close(master);
    close(slave);

    if (run.recording)
    {
        run.recorderCount = getCSVRecordedDataPoints();
        stopCSVRecording();
        prv_checkRecording(csvPath, run);
        std::remove(csvPath.c_str());
    }
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Report
//-----------------------------------------------------------------------------

namespace
{

struct StampFigures
{
    std::vector<double> errors; // milliseconds
    long sharing = 0, pairs = 0;
};
} // namespace

static StampFigures prv_stampFigures(const Run& run)
{
    StampFigures figures;
    for (long k = 0; k < run.rowsSent; ++k)
    {
        const float stamp = run.stampOf[static_cast<size_t>(k)];
        if (stamp < 0)
            continue;
        figures.errors.push_back(1000.0 *
                                 (static_cast<double>(stamp) - run.writtenAt[static_cast<size_t>(k)]));
        if (k > 0 && run.stampOf[static_cast<size_t>(k - 1)] >= 0)
        {
            ++figures.pairs;
            if (static_cast<double>(stamp) - static_cast<double>(run.stampOf[static_cast<size_t>(k - 1)]) <
                1e-4)
                ++figures.sharing;
        }
    }
    return figures;
}

static void prv_report(const Run& run)
{
    std::printf("%.0f B/s%s, %s: device %.2f s for %ld rows in %ld writes, %zu bytes (%.0f rows/s, "
                "%.0f B/s: %.1f %% of its pace)\n",
                run.bytesPerSecond, run.trickle ? " one byte a write" : "",
                run.bare ? "bare reader" : (run.recording ? "recording on" : "recording off"),
                run.deviceSeconds, run.rowsSent, run.writes, run.bytesSent,
                static_cast<double>(run.rowsSent) / run.deviceSeconds,
                static_cast<double>(run.bytesSent) / run.deviceSeconds,
                100.0 * static_cast<double>(run.bytesSent) / run.deviceSeconds / run.bytesPerSecond);
    const StampFigures stamps = prv_stampFigures(run);
    std::printf("  stamp minus write time over %zu rows: median %.3f ms, p99 %.3f ms, max %.3f ms (min %.3f "
                "ms); %.1f %% of rows stamped less than 0.1 ms after the row before\n",
                stamps.errors.size(), prv_percentile(stamps.errors, 0.5), prv_percentile(stamps.errors, 0.99),
                prv_percentile(stamps.errors, 1.0), prv_percentile(stamps.errors, 0.0),
                stamps.pairs == 0
                    ? 0.0
                    : 100.0 * static_cast<double>(stamps.sharing) / static_cast<double>(stamps.pairs));
    if (run.bare)
    {
        std::printf("  bare reader: %ld rows seen, %ld missing or out of order; newest at the end %ld\n",
                    run.storeSeen, run.storeMissing, run.storeNewestAtEnd);
        std::printf("  reader thread: %.2f %% of one core\n", 100.0 * run.readerCpuShare);
        std::printf("  %s\n", run.complete() ? "every row seen in order" : "ROWS MISSING");
        return;
    }
    std::printf("  store (history %d): %ld rows seen, %ld passed unseen between copies, %ld missing, %ld "
                "joined; newest at the end %ld\n",
                kHistory, run.storeSeen, run.storePassedUnseen, run.storeMissing, run.storeJoined,
                run.storeNewestAtEnd);
    if (run.recording)
        std::printf(
            "  csv: %ld rows recorded (recorder count %zu), %ld missing or out of order, %ld joined\n",
            run.recorded, run.recorderCount, run.csvMissingOrOutOfOrder, run.csvJoined);
    std::printf("  frame's wait for the store over %zu copies: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                run.waits.size(), prv_percentile(run.waits, 0.5), prv_percentile(run.waits, 0.99),
                prv_percentile(run.waits, 1.0));
    std::printf("  reader thread: %.2f %% of one core\n", 100.0 * run.readerCpuShare);
    std::printf("  %s\n",
                run.complete()
                    ? (run.recording ? "every row stored and recorded, in order, none joined, none lost"
                                     : "every row stored in order, none joined, none lost")
                    : "ROWS LOST OR DAMAGED");
}

//-----------------------------------------------------------------------------
// [SECTION] Main
//-----------------------------------------------------------------------------

int main(int argc, char** argv)
{
    const double durationSeconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    std::vector<double> rates;
    for (int i = 2; i < argc; ++i)
        rates.push_back(std::atof(argv[i]));
    // The default runs end with a device that trickles one byte a write at 115200 baud's rate.
    const bool defaultRuns = rates.empty();
    if (defaultRuns)
        rates = {11500.0, 100000.0, 1000000.0, 10000000.0, -11500.0};

    // In the working directory, where the program's recordings go, so that the disk is the one they use.
    char directory[] = "velkor-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr)
        return 1;

    bool complete = true;
    for (double rate : rates)
    {
        // The bare reader first, then the program without and with a recording.
        for (int kind = 0; kind < 3; ++kind)
        {
            Run run;
            run.bytesPerSecond = std::abs(rate);
            run.trickle = rate < 0;
            run.bare = kind == 0;
            run.recording = kind == 2;
            if (!prv_runOnce(durationSeconds, run, directory))
            {
                writeLine(std::cerr, "readerEndToEndBench: the run could not be set up");
                return 1;
            }
            prv_report(run);
            std::fflush(stdout);
            complete = complete && run.complete();
        }
    }
    rmdir(directory);
    return complete ? 0 : 2;
}
