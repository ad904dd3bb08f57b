// The whole program's figures: start-up time, resident memory while streaming, and the main thread's CPU
// time per frame on the dashboard.
//
// 1. Start-up, measured twice:
//    - in process: from the reader thread's start to the return of the first frame (its buffer swap), with
//      the window, both render contexts, the fonts and the scene view built as the application builds them;
//    - as a process: from starting the real program to its first frame on the screen (the menu bar's
//      pixels in the window), which adds loading the program and its libraries.
// 2. Streaming: a device on a pseudo-terminal sends three channels (sine, ramp, noise) at 4,000 rows/s
//    into the real reader thread, with a history of 10,000 rows and three labelled channels (as after the
//    user set the channel count on the settings screen). The dashboard is drawn at the application's pace
//    (1/60 s) for the given time; each frame's main-thread CPU time is measured around the window's
//    render(). The resident memory is read at the end.
// 3. Recording: the same stream and dashboard for a while longer with a CSV recording running (into the
//    working directory); reported is the longest main-thread frame (wall time around render()) without
//    and with the recording, since a frame waits for the store whenever the reader holds it.
//
// Index of this file:
// [SECTION] Figures
// [SECTION] Start-up as a process
// [SECTION] The streaming device
// [SECTION] A bare window's memory
// [SECTION] The run
//
// Usage: appBench [seconds=60] [rows-per-second=4000] [recording-seconds=20]. Needs an X display (Xvfb is
// fine).
#include "channelStore.h"
#include "csvRecorder.h"
#include "dataReceptionSettings.h"
#include "glWindow.h"
#include "lineWriter.h"
#include "serialLink.h"
#include "serialReader.h"
#include "serialSettings.h"
#include "viewerSettings.h"

#include <imgui.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Status
#undef Bool

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <pthread.h>
#include <pty.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

//-----------------------------------------------------------------------------
// [SECTION] Figures
//-----------------------------------------------------------------------------

static double prv_msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

static double prv_threadCpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

static long prv_statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// The value below which the share `p` of the values lie.
static double prv_percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

//-----------------------------------------------------------------------------
// [SECTION] Start-up as a process
//-----------------------------------------------------------------------------

// A working directory laid out like the program's: fonts/ and the shader files.
static fs::path prv_layOutWorkingDirectory()
{
    std::string pattern = (fs::temp_directory_path() / "velkor-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    fs::create_directories(dir / "fonts");
    fs::copy_file("/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
                  dir / "fonts/OpenSans-Regular.ttf");
    fs::copy_file("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
                  dir / "fonts/fontawesome-webfont.ttf");
    for (const char* name : {"trivs.shader", "trifs.shader"})
        fs::copy_file(fs::path(VELKOR_RESOURCES_DIR) / name, dir / name);
    return dir;
}

// The real program from its start to its first frame on the screen: the window exists and its menu bar
// row is no longer black. -1 when that does not happen within 10 s.
static double prv_programStartUpMs(const fs::path& workDir)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return -1.0;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::fflush(stdout); // the child must not write out the parent's buffered report
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(VELKOR_PROGRAM, VELKOR_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    double result = -1.0;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    while (result < 0.0 && prv_msSince(start) < 10000.0)
    {
        ::Window root = DefaultRootWindow(display);
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && result < 0.0; ++i)
            {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0;
                unsigned long remaining = 0;
                unsigned char* data = nullptr;
                const bool ours = XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL,
                                                     &type, &format, &items, &remaining, &data) == Success &&
                                  data != nullptr && items == 1 && *reinterpret_cast<long*>(data) == pid;
                if (data != nullptr)
                    XFree(data);
                XWindowAttributes attributes{};
                if (!ours || XGetWindowAttributes(display, children[i], &attributes) == 0 ||
                    attributes.map_state != IsViewable)
                    continue;
                if (XImage* image = XGetImage(display, children[i], 0, 10, 400, 1, AllPlanes, ZPixmap))
                {
                    for (int x = 0; x < image->width && result < 0.0; ++x)
                        if ((XGetPixel(image, x, 0) & 0xFFFFFF) != 0)
                            result = prv_msSince(start);
                    XDestroyImage(image);
                }
            }
            XFree(children);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    return result;
}

//-----------------------------------------------------------------------------
// [SECTION] The streaming device
//-----------------------------------------------------------------------------

// The device: rows of three channels at a fixed rate into the pseudo-terminal's master side.
static void prv_streamRows(int master, double rowsPerSecond, const std::atomic<bool>& running,
                           std::atomic<long>& sent)
{
    std::mt19937 generator(1);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const auto start = Clock::now();
    long index = 0;
    std::string chunk;
    while (running)
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        chunk.clear();
        for (; index < static_cast<long>(elapsed * rowsPerSecond); ++index)
        {
            const double t = static_cast<double>(index) / rowsPerSecond;
            char row[96];
            std::snprintf(row, sizeof(row), "\n%.4f,%.4f,%.4f\r", 10.0 * std::sin(M_PI * t),
                          std::fmod(t, 5.0) * 20.0, noise(generator));
            chunk += row;
        }
        for (std::size_t done = 0; done < chunk.size() && running;)
        {
            const ssize_t n = write(master, chunk.data() + done, chunk.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        sent = index;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

//-----------------------------------------------------------------------------
// [SECTION] A bare window's memory
//-----------------------------------------------------------------------------

// For comparison: the resident memory of a process that only opens the same kind of window (OpenGL ES
// context, 1024 by 720) and presents one cleared frame, that is the share of the window system and the
// GL driver. Measured in a child process before this one starts any thread.
namespace
{
struct Rss
{
    long totalKb = -1;
    long fileKb = -1;
};
} // namespace

static Rss prv_bareWindowRss()
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0)
    {
        Rss rss;
        if (glfwInit())
        {
            glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
            if (GLFWwindow* window = glfwCreateWindow(1024, 720, "bare", nullptr, nullptr))
            {
                glfwMakeContextCurrent(window);
                glfwSwapBuffers(window);
                glfwPollEvents();
                rss = {prv_statusKb("VmRSS"), prv_statusKb("RssFile")};
            }
        }
        if (write(channel[1], &rss, sizeof(rss)) != sizeof(rss))
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    Rss rss;
    if (read(channel[0], &rss, sizeof(rss)) != sizeof(rss))
        rss = {};
    close(channel[0]);
    waitpid(pid, nullptr, 0);
    return rss;
}

//-----------------------------------------------------------------------------
// [SECTION] The run
//-----------------------------------------------------------------------------

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const double rowsPerSecond = argc > 2 ? std::atof(argv[2]) : 4000.0;
    const double recordingSeconds = argc > 3 ? std::atof(argv[3]) : 20.0;
    const Rss bare = prv_bareWindowRss();
    const fs::path workDir = prv_layOutWorkingDirectory();
    fs::current_path(workDir);

    // 1. Start-up in process, as main and the application do it.
    const auto start = Clock::now();
    threadRunning = true;
    std::thread reader(startSerialThread);
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO); // the start-up lines are not part of the report
    std::freopen("/dev/null", "w", stdout);
    auto window = std::make_unique<nwindow::GLWindow>();
    const int status = window->init(1024, 720, "Velkor");
    if (status == 1)
        window->render();
    const double startUpMs = prv_msSince(start);
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    if (status != 1)
    {
        writeLine(std::cerr, "appBench: the window did not initialise (status " + std::to_string(status) +
                                 "); is DISPLAY set?");
        endSerialThread();
        reader.join();
        return 1;
    }
    std::printf("start-up to first presented frame, in process: %.1f ms\n", startUpMs);
    const long rssAtStartKb = prv_statusKb("VmRSS");
    const long anonAtStartKb = prv_statusKb("RssAnon");

    // 2. Streaming into the reader, the dashboard drawn at the application's pace.
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return 1;
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    setNumberOfChannels(3);
    setViewerDataSize(10000);
    if (openCOMPort(ttyname(slave), 115200, 0, 0) != CODE_SUCCESS)
        return 1;
    portOpened = true;
    // The labels exist once the Live View Settings section has been drawn with the count set, as on the
    // settings screen; one interface frame of that section does it.
    ImGui::NewFrame();
    ImGui::Begin("Settings");
    viewerSettings();
    ImGui::End();
    ImGui::EndFrame();

    std::atomic<bool> streaming{true};
    std::atomic<long> sent{0};
    std::thread device(prv_streamRows, master, rowsPerSecond, std::cref(streaming), std::ref(sent));
    clockid_t readerClock{};
    pthread_getcpuclockid(reader.native_handle(), &readerClock);
    const double readerCpuStart = prv_threadCpuMs(readerClock);

    // Frames at the application's pace for `duration` seconds; the first `settle` seconds are not measured.
    double last = glfwGetTime();
    auto drawFrames = [&](double duration, double settle, std::vector<double>& cpu, std::vector<double>& wall)
    {
        const auto phaseStart = Clock::now();
        while (prv_msSince(phaseStart) < duration * 1000.0)
        {
            const double now = glfwGetTime();
            const double dt = now - last;
            last = now;
            if (dt < 1.0 / 60.0)
                glfwWaitEventsTimeout(1.0 / 60.0 - dt);
            const auto frameStart = Clock::now();
            const double cpuStart = prv_threadCpuMs(CLOCK_THREAD_CPUTIME_ID);
            window->render();
            if (prv_msSince(phaseStart) > settle * 1000.0)
            {
                cpu.push_back(prv_threadCpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
                wall.push_back(prv_msSince(frameStart));
            }
        }
        return prv_msSince(phaseStart) / 1000.0;
    };

    std::vector<double> cpuPerFrame;
    std::vector<double> wallPerFrame;
    // The first seconds fill the history; the figures are for a full one.
    const double streamedSeconds = drawFrames(seconds, seconds <= 5.0 ? 0.0 : 5.0, cpuPerFrame, wallPerFrame);
    const long sentWhileStreaming = sent.load();
    const long rssKb = prv_statusKb("VmRSS");
    const long peakKb = prv_statusKb("VmHWM");
    const long anonKb = prv_statusKb("RssAnon");
    const long fileKb = prv_statusKb("RssFile");
    const double readerCpu = prv_threadCpuMs(readerClock) - readerCpuStart;
    std::size_t stored = 0;
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        stored = xValues.size();
    }

    // 3. The same with a recording running.
    std::vector<double> recordingCpuPerFrame;
    std::vector<double> recordingWallPerFrame;
    const bool recordingStarted = startCSVRecording("bench_recording.csv", {"sine", "ramp", "noise"});
    if (recordingStarted)
        drawFrames(recordingSeconds, 0.0, recordingCpuPerFrame, recordingWallPerFrame);
    stopCSVRecording();
    const std::size_t recordedRows = getCSVRecordedDataPoints();

    streaming = false;
    device.join();
    std::fflush(stdout);
    std::freopen("/dev/null", "w", stdout); // the teardown lines are not part of the report
    window.reset();
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    endSerialThread();
    reader.join();

    const double mean = std::accumulate(cpuPerFrame.begin(), cpuPerFrame.end(), 0.0) /
                        static_cast<double>(std::max<std::size_t>(1, cpuPerFrame.size()));
    std::printf(
        "streaming %.0f s at %.0f rows/s (%ld rows sent), history 10000 rows (%zu stored at the end)\n",
        streamedSeconds, rowsPerSecond, sentWhileStreaming, stored);
    std::printf("resident memory after the first frame: %.1f MB (%.1f MB anonymous)\n",
                static_cast<double>(rssAtStartKb) / 1024.0, static_cast<double>(anonAtStartKb) / 1024.0);
    std::printf("resident memory at the end: %.1f MB (peak %.1f MB): %.1f MB anonymous, %.1f MB mapped files "
                "(program, libraries, GL driver)\n",
                static_cast<double>(rssKb) / 1024.0, static_cast<double>(peakKb) / 1024.0,
                static_cast<double>(anonKb) / 1024.0, static_cast<double>(fileKb) / 1024.0);
    std::printf(
        "for comparison, a process with only the window and its GL context: %.1f MB (%.1f MB mapped files)\n",
        static_cast<double>(bare.totalKb) / 1024.0, static_cast<double>(bare.fileKb) / 1024.0);
    std::printf(
        "main-thread CPU per dashboard frame (3 channels x 10000 rows): mean %.2f ms, median %.2f ms, "
        "p95 %.2f ms, max %.2f ms over %zu frames\n",
        mean, prv_percentile(cpuPerFrame, 0.5), prv_percentile(cpuPerFrame, 0.95),
        prv_percentile(cpuPerFrame, 1.0), cpuPerFrame.size());
    std::printf("frame wall time: median %.2f ms, p95 %.2f ms; %.1f frames/s\n",
                prv_percentile(wallPerFrame, 0.5), prv_percentile(wallPerFrame, 0.95),
                static_cast<double>(cpuPerFrame.size()) / std::max(1.0, streamedSeconds - 5.0));
    std::printf("reader thread CPU: %.1f %% of one core\n", readerCpu / (streamedSeconds * 10.0));
    if (recordingStarted)
    {
        std::printf(
            "recording %.0f s at %.0f rows/s (%zu rows recorded): longest main-thread frame %.2f ms "
            "(%.2f ms without recording), p99 %.2f ms (%.2f ms); CPU per frame max %.2f ms (%.2f ms)\n",
            recordingSeconds, rowsPerSecond, recordedRows, prv_percentile(recordingWallPerFrame, 1.0),
            prv_percentile(wallPerFrame, 1.0), prv_percentile(recordingWallPerFrame, 0.99),
            prv_percentile(wallPerFrame, 0.99), prv_percentile(recordingCpuPerFrame, 1.0),
            prv_percentile(cpuPerFrame, 1.0));
    }
    else
    {
        std::printf("recording: could not be started in the working directory\n");
    }

    // 3. Start-up of the real program, best of three (the first run also warms the file cache).
    double best = -1.0;
    for (int i = 0; i < 3; ++i)
    {
        const double ms = prv_programStartUpMs(workDir);
        if (ms >= 0.0 && (best < 0.0 || ms < best))
            best = ms;
    }
    std::printf("start-up to first frame on screen, whole program: %.1f ms (best of 3)\n", best);

    close(slave);
    close(master);
    fs::current_path("/");
    fs::remove_all(workDir);
    return 0;
}
