// End-to-end measurement: a device sending numbered three-channel rows at 100 KB/s through a
// pseudo-terminal into the real reader thread, with a history of 10,000 rows and a CSV recording running.
//
// Reports rows sent, rows seen in the store (distinct sequence numbers, sampled every few milliseconds
// while the store holds the newest 10,000), rows recorded to the CSV file, rows out of order, missing or
// joined (a row whose values do not belong to its sequence number), and the reader thread's CPU time as a
// share of one core.
//
// Usage: readerEndToEndBench [seconds=12] [bytes-per-second=100000]
#include "channelStore.h"
#include "csvRecorder.h"
#include "dataReceptionSettings.h"
#include "serialLink.h"
#include "serialReader.h"
#include "serialSettings.h"
#include "viewerSettings.h"

#include <chrono>
#include <cmath>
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

using Clock = std::chrono::steady_clock;

// The values a row carries besides its sequence number, so a row joined from two is recognisable.
static float secondValue(long sequence)
{
    return static_cast<float>(sequence % 10000) * 0.5f - 2000.0f;
}
static float thirdValue(long sequence)
{
    return static_cast<float>(sequence % 7) * 1.25f;
}

static std::string rowText(long sequence)
{
    char text[96];
    const int length =
        std::snprintf(text, sizeof text, "\n%ld,%.3f,%.3f\r", sequence,
                      static_cast<double>(secondValue(sequence)), static_cast<double>(thirdValue(sequence)));
    return std::string(text, static_cast<size_t>(length));
}

static double threadCpuSeconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 12.0;
    const double bytesPerSecond = argc > 2 ? std::atof(argv[2]) : 100000.0;

    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
    {
        std::perror("openpty");
        return 1;
    }
    termios tty;
    tcgetattr(slave, &tty);
    cfmakeraw(&tty);
    tcsetattr(slave, TCSANOW, &tty);

    char directory[] = "/tmp/velkor-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr)
        return 1;
    const std::string csvPath = std::string(directory) + "/rows.csv";

    setNumberOfChannels(3);
    setViewerDataSize(10000);
    if (openCOMPort(name, 115200, 0, 0) != CODE_SUCCESS)
        return 1;
    portOpened.store(true);
    if (!startCSVRecording(csvPath, {"sequence", "second", "third"}))
        return 1;

    threadRunning.store(true);
    std::thread reader(startSerialThread);
    clockid_t readerClock;
    pthread_getcpuclockid(reader.native_handle(), &readerClock);
    const double readerCpuStart = threadCpuSeconds(readerClock);
    const Clock::time_point start = Clock::now();

    // The device: paced to the byte rate, checked every millisecond.
    long rowsSent = 0;
    size_t bytesSent = 0;
    std::thread device(
        [&]
        {
            while (true)
            {
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                if (elapsed >= seconds)
                    break;
                std::string chunk;
                while (static_cast<double>(bytesSent + chunk.size()) < elapsed * bytesPerSecond)
                    chunk += rowText(rowsSent++);
                size_t done = 0;
                while (done < chunk.size())
                {
                    const ssize_t n = write(master, chunk.data() + done, chunk.size() - done);
                    if (n <= 0)
                        return;
                    done += static_cast<size_t>(n);
                }
                bytesSent += chunk.size();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    // The store, sampled: every sequence number newer than the last one seen is checked.
    long newestSeen = -1;
    long storedRows = 0, storeOutOfOrder = 0, storeJoined = 0;
    auto sample = [&]
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        if (channelsData.size() != 3)
            return;
        const std::vector<float>& sequence = channelsData[0];
        size_t first = sequence.size();
        while (first > 0 && static_cast<long>(sequence[first - 1]) > newestSeen)
            --first;
        for (size_t i = first; i < sequence.size(); ++i)
        {
            const long k = static_cast<long>(sequence[i]);
            if (k != newestSeen + 1)
                ++storeOutOfOrder;
            if (channelsData[1][i] != secondValue(k) || channelsData[2][i] != thirdValue(k))
                ++storeJoined;
            newestSeen = std::max(newestSeen, k);
            ++storedRows;
        }
    };
    while (Clock::now() - start < std::chrono::duration<double>(seconds))
    {
        sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device.join();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (newestSeen + 1 < rowsSent && Clock::now() < deadline)
    {
        sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double readerCpu = threadCpuSeconds(readerClock) - readerCpuStart;
    endSerialThread();
    reader.join();
    stopCSVRecording();

    // The recording: every row, in order, each with its own values.
    std::ifstream csv(csvPath);
    std::string line;
    std::getline(csv, line); // header
    long recorded = 0, csvOutOfOrder = 0, csvJoined = 0;
    double previousTime = -1;
    while (std::getline(csv, line))
    {
        double time, k, second, third;
        if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf", &time, &k, &second, &third) != 4)
        {
            ++csvJoined;
            continue;
        }
        if (static_cast<long>(k) != recorded || time < previousTime)
            ++csvOutOfOrder;
        if (static_cast<float>(second) != secondValue(static_cast<long>(k)) ||
            static_cast<float>(third) != thirdValue(static_cast<long>(k)))
            ++csvJoined;
        previousTime = time;
        ++recorded;
    }
    std::remove(csvPath.c_str());
    rmdir(directory);

    std::printf("device: %.1f s at %.0f bytes/s: %zu bytes, %ld rows sent (%.0f rows/s)\n", seconds,
                bytesPerSecond, bytesSent, rowsSent, static_cast<double>(rowsSent) / seconds);
    std::printf("store (history 10000): %ld rows seen, %ld out of order or missing, %ld joined\n", storedRows,
                storeOutOfOrder, storeJoined);
    std::printf("csv: %ld rows recorded (recorder count %zu), %ld out of order or missing, %ld joined\n",
                recorded, getCSVRecordedDataPoints(), csvOutOfOrder, csvJoined);
    std::printf("reader thread: %.3f s CPU in %.2f s = %.2f %% of one core\n", readerCpu, wall,
                100.0 * readerCpu / wall);
    const bool complete = storedRows == rowsSent && recorded == rowsSent && storeOutOfOrder == 0 &&
                          storeJoined == 0 && csvOutOfOrder == 0 && csvJoined == 0;
    std::printf("%s\n",
                complete ? "all rows stored and recorded, in order, none joined" : "ROWS LOST OR DAMAGED");
    return complete ? 0 : 2;
}
