// End-to-end measurement: a device sending numbered three-channel rows through a pseudo-terminal into the
// real reader thread, with a history of 10,000 rows, once without and once with a CSV recording running,
// at each of the given byte rates (by default 11,500 B/s, what 115200 baud carries, 100 KB/s and 1 MB/s).
//
// The recording goes to a temporary directory in the working directory, on the disk the program's own
// recordings use. Meanwhile a stand-in for the dashboard takes the store the way a frame takes its
// snapshot, every 5 ms: it waits for bufferMutex, copies the store and checks what it holds. Per run it
// reports:
//   - the device: rows and bytes sent, over the time the device actually took (a pseudo-terminal holds a
//     writer back while the reader is behind, so this can be longer than asked), and the rates over it;
//   - the store: every copy must hold consecutive rows, each with its own values. Rows that entered and
//     left the 10,000-row history between two copies cannot be seen there; they are counted as passed
//     unseen, not as lost, and the recording accounts for them. After the device stops, the store must end
//     with the last row sent;
//   - the recording: every row sent, in order, each with its own values, and the recorder's count;
//   - the wait for bufferMutex as a frame sees it (median, 99th percentile, maximum);
//   - the reader thread's CPU time as a share of one core.
//
// Usage: readerEndToEndBench [seconds=6] [bytes-per-second ...]
#include "channelStore.h"
#include "csvRecorder.h"
#include "dataReceptionSettings.h"
#include "serialLink.h"
#include "serialReader.h"
#include "serialSettings.h"
#include "viewerSettings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace
{

constexpr int kHistory = 10000;

// The values a row carries besides its sequence number, so a row joined from two is recognisable.
float secondValue(long sequence)
{
    return static_cast<float>(sequence % 10000) * 0.5f - 2000.0f;
}
float thirdValue(long sequence)
{
    return static_cast<float>(sequence % 7) * 1.25f;
}

std::string rowText(long sequence)
{
    char text[96];
    const int length =
        std::snprintf(text, sizeof text, "\n%ld,%.3f,%.3f\r", sequence,
                      static_cast<double>(secondValue(sequence)), static_cast<double>(thirdValue(sequence)));
    return std::string(text, static_cast<size_t>(length));
}

double threadCpuSeconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

struct Run
{
    double bytesPerSecond = 0;
    bool recording = false;
    // The device.
    long rowsSent = 0;
    size_t bytesSent = 0;
    double deviceSeconds = 0;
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
        const bool stored = storeMissing == 0 && storeJoined == 0 && storeNewestAtEnd == rowsSent - 1;
        const bool csv = !recording || (recorded == rowsSent && csvMissingOrOutOfOrder == 0 &&
                                        csvJoined == 0 && recorderCount == static_cast<size_t>(rowsSent));
        return stored && csv;
    }
};

// The stand-in for a dashboard frame: waits for the store, copies it, and checks every row newer than the
// newest it has seen.
class StoreWatcher
{
public:
    explicit StoreWatcher(Run& run) : m_run(run) {}

    void take()
    {
        const Clock::time_point asked = Clock::now();
        {
            std::lock_guard<std::mutex> lock(bufferMutex);
            m_run.waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            m_times = xValues;
            m_channels = channelsData;
        }
        check();
    }

private:
    void check()
    {
        if (m_channels.size() != 3)
            return;
        const std::vector<float>& sequence = m_channels[0];
        size_t first = sequence.size();
        while (first > 0 && static_cast<long>(sequence[first - 1]) > m_newestSeen)
            --first;
        for (size_t i = first; i < sequence.size(); ++i)
        {
            const long k = static_cast<long>(sequence[i]);
            if (i == first && k != m_newestSeen + 1)
            {
                // Rows between the last copy and the oldest one here: gone through a full history unseen,
                // or missing when the history had room for them.
                if (i == 0 && sequence.size() >= static_cast<size_t>(kHistory) && k > m_newestSeen)
                    m_run.storePassedUnseen += k - m_newestSeen - 1;
                else
                    ++m_run.storeMissing;
            }
            else if (i != first && k != static_cast<long>(sequence[i - 1]) + 1)
            {
                ++m_run.storeMissing;
            }
            if (m_channels[1][i] != secondValue(k) || m_channels[2][i] != thirdValue(k))
                ++m_run.storeJoined;
            m_newestSeen = std::max(m_newestSeen, k);
            ++m_run.storeSeen;
        }
        m_run.storeNewestAtEnd = sequence.empty() ? -1 : static_cast<long>(sequence.back());
    }

    Run& m_run;
    long m_newestSeen = -1;
    std::vector<float> m_times;
    std::vector<std::vector<float>> m_channels;
};

void checkRecording(const std::string& path, Run& run)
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
        if (static_cast<float>(second) != secondValue(static_cast<long>(k)) ||
            static_cast<float>(third) != thirdValue(static_cast<long>(k)))
            ++run.csvJoined;
        previousTime = time;
        ++run.recorded;
    }
}

bool runOnce(double durationSeconds, Run& run, const std::string& directory)
{
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
    {
        std::perror("openpty");
        return false;
    }
    termios tty;
    tcgetattr(slave, &tty);
    cfmakeraw(&tty);
    tcsetattr(slave, TCSANOW, &tty);

    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        initializeChannelData(0); // nothing of the run before
    }
    setNumberOfChannels(3);
    setViewerDataSize(kHistory);
    if (openCOMPort(name, 115200, 0, 0) != CODE_SUCCESS)
        return false;
    portOpened.store(true);
    const std::string csvPath = directory + "/rows.csv";
    if (run.recording && !startCSVRecording(csvPath, {"sequence", "second", "third"}))
        return false;

    threadRunning.store(true);
    std::thread reader(startSerialThread);
    clockid_t readerClock;
    pthread_getcpuclockid(reader.native_handle(), &readerClock);
    const double readerCpuStart = threadCpuSeconds(readerClock);
    const Clock::time_point start = Clock::now();

    // The device: paced to the byte rate, checked every millisecond; its time ends with its last write.
    std::atomic<bool> deviceDone{false};
    std::thread device(
        [&]
        {
            bool writing = true;
            while (writing && seconds(Clock::now() - start) < durationSeconds)
            {
                const double elapsed = seconds(Clock::now() - start);
                std::string chunk;
                while (static_cast<double>(run.bytesSent + chunk.size()) < elapsed * run.bytesPerSecond)
                    chunk += rowText(run.rowsSent++);
                for (size_t done = 0; writing && done < chunk.size();)
                {
                    const ssize_t n = write(master, chunk.data() + done, chunk.size() - done);
                    writing = n > 0;
                    done += writing ? static_cast<size_t>(n) : 0;
                }
                run.bytesSent += chunk.size();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            run.deviceSeconds = seconds(Clock::now() - start);
            deviceDone.store(true);
        });

    StoreWatcher watcher(run);
    while (!deviceDone.load())
    {
        watcher.take();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device.join();
    // The reader drains what the device sent.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (run.storeNewestAtEnd + 1 < run.rowsSent && Clock::now() < deadline)
    {
        watcher.take();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double wall = seconds(Clock::now() - start);
    run.readerCpuShare = (threadCpuSeconds(readerClock) - readerCpuStart) / wall;
    endSerialThread();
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
        checkRecording(csvPath, run);
        std::remove(csvPath.c_str());
    }
    return true;
}

void report(const Run& run)
{
    std::printf("%.0f B/s, recording %s: device %.2f s for %ld rows, %zu bytes (%.0f rows/s, %.0f B/s)\n",
                run.bytesPerSecond, run.recording ? "on" : "off", run.deviceSeconds, run.rowsSent,
                run.bytesSent, static_cast<double>(run.rowsSent) / run.deviceSeconds,
                static_cast<double>(run.bytesSent) / run.deviceSeconds);
    std::printf("  store (history %d): %ld rows seen, %ld passed unseen between copies, %ld missing, %ld "
                "joined; newest at the end %ld\n",
                kHistory, run.storeSeen, run.storePassedUnseen, run.storeMissing, run.storeJoined,
                run.storeNewestAtEnd);
    if (run.recording)
        std::printf(
            "  csv: %ld rows recorded (recorder count %zu), %ld missing or out of order, %ld joined\n",
            run.recorded, run.recorderCount, run.csvMissingOrOutOfOrder, run.csvJoined);
    std::printf("  frame's wait for the store over %zu copies: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                run.waits.size(), percentile(run.waits, 0.5), percentile(run.waits, 0.99),
                percentile(run.waits, 1.0));
    std::printf("  reader thread: %.2f %% of one core\n", 100.0 * run.readerCpuShare);
    std::printf("  %s\n", run.complete()
                              ? (run.recording ? "every row stored and recorded, in order, none joined"
                                               : "every row stored in order, none joined")
                              : "ROWS LOST OR DAMAGED");
}

} // namespace

int main(int argc, char** argv)
{
    const double durationSeconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    std::vector<double> rates;
    for (int i = 2; i < argc; ++i)
        rates.push_back(std::atof(argv[i]));
    if (rates.empty())
        rates = {11500.0, 100000.0, 1000000.0};

    // In the working directory, where the program's recordings go, so that the disk is the one they use.
    char directory[] = "velkor-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr)
        return 1;

    bool complete = true;
    for (double rate : rates)
    {
        for (bool recording : {false, true})
        {
            Run run;
            run.bytesPerSecond = rate;
            run.recording = recording;
            if (!runOnce(durationSeconds, run, directory))
            {
                std::fprintf(stderr, "readerEndToEndBench: the run could not be set up\n");
                return 1;
            }
            report(run);
            std::fflush(stdout);
            complete = complete && run.complete();
        }
    }
    rmdir(directory);
    return complete ? 0 : 2;
}
