// The real program, used the way a user uses it: on an X display (an Xvfb of the test's own), in a fresh
// working directory with fonts/ and the shader files, against a virtual serial device.
//
// The test clicks through the settings (two channels, open the port, start a recording), watches the
// dashboard while rows stream (screenshots of the live view and of the terminal, checked for the
// channels' line colours and the value lines), sends a line from the terminal and reads it on the device
// side, closes the window the way a window manager does, and then checks the exit status, the CSV file,
// the layout file and that no OpenGL error was reported.
//
// It needs root: the device is linked under /dev. It runs in a mount namespace of its own with a private
// /dev that holds nothing named tty* but the virtual device, so the port list offers exactly that device
// whatever the machine has.
//
// Where it clicks: the layout is fixed (a 1024 by 720 window at the screen's origin, Open Sans at 17 pixels,
// the dark theme, no imgui.ini), so the positions below were read off screenshots of that layout and are
// given in window coordinates. Each step is checked by what it causes (a file appears, the device receives
// bytes, pixels in the line colours), so a moved widget fails the step that needed it, with the
// screenshots left in the build folder (e2e-screenshots/) to show why.
//
// It waits for frames, not for time: the program may draw a frame in a few milliseconds or, on a slow
// board or under emulation with software GL, in a third of a second. Every step waits for the frames that
// show what it expects (counted as the window system reports them), and fails only when the program draws
// no frame for a minute, or draws frames for a minute without showing what the step expects.
//
// Index of this file:
// [SECTION] Positions and limits
// [SECTION] Helpers
// [SECTION] Child process
// [SECTION] Fixture
// [SECTION] A user's session

// Before the shared helpers, which take back Xlib's type macros that the extension's header still needs.
#include <X11/extensions/Xdamage.h>

#include "channelLinePlot.h"
#include "tempDirectory.h"
#include "windowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

//-----------------------------------------------------------------------------
// [SECTION] Positions and limits
//-----------------------------------------------------------------------------

namespace
{
// Widget positions in the window (see the file comment).
struct Point
{
    int x;
    int y;
};
constexpr Point kDashboardTab{80, 13};
constexpr Point kSettingsTab{184, 13};
constexpr Point kChannelsPlus{152, 425};       // "+" of "Channels", serial section with the port closed
constexpr Point kOpenComPort{73, 326};         // below the four port selectors
constexpr Point kStartRecording{90, 518};      // once the port is open, the serial section is one button
constexpr Point kRecordingStartedOk{470, 385}; // the modal's "OK", centred in the window
constexpr Point kTerminalTab{55, 38};          // the dock space's tab strip: "Serial Terminal", "Live View"
constexpr Point kLiveViewTab{158, 38};
constexpr Point kSendField{510, 119};
constexpr Point kSaveButton{143, 186};

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 720;
constexpr double kRowsPerSecond = 200.0;
// How long the test waits for the next frame, or for a step's result: far above what a frame takes
// anywhere, even under emulation on a loaded machine.
constexpr std::chrono::milliseconds kPatience = 60s;
// Frames that see a click through: the one under way when it arrives, the press and the release in one
// frame each, the frame that draws what the click did, and one more in case a frame came just before the
// click but was reported after it.
constexpr int kFramesPerClick = 5;
// The terminal shows one value line per frame; this many frames after it is shown, at least as many
// value lines are there.
constexpr int kValueLineFrames = 20;
// Rows the recording holds before the window is closed: a second of the device's stream.
constexpr int kRecordedRows = 200;
// The ramp channel rises by 20 per second, so by this much from one row to the next.
constexpr double kRampStep = 20.0 / kRowsPerSecond;
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

// True when `text` is a decimal number in fixed notation with exactly `decimals` digits after the point.
static bool prv_isFixed(const std::string& text, std::size_t decimals)
{
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point == first || text.size() - point - 1 != decimals)
        return false;
    for (std::size_t i = first; i < text.size(); ++i)
        if (i != point && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

static std::vector<std::string> prv_split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text)
    {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

namespace
{

template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}
} // namespace

// Replaces /dev, for this process and its children, with a tmpfs that holds only what the program, the
// device tool and the helpers need: the null and random devices, the pseudo-terminals and shared
// memory. Nothing there is named tty*, so the port list shows only the virtual
// device. False when the machine does not allow it.
static bool prv_usePrivateDev(const fs::path& scratch)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const fs::path keep = scratch / "dev-keep";
    fs::create_directories(keep);
    std::vector<std::string> kept;
    for (const char* name : {"null", "zero", "full", "random", "urandom", "pts", "shm"})
    {
        const fs::path source = fs::path("/dev") / name;
        std::error_code error;
        if (!fs::exists(source, error))
            continue;
        if (fs::is_directory(source, error))
            fs::create_directory(keep / name);
        else
            apptest::writeFile(keep / name, "");
        if (mount(source.c_str(), (keep / name).c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0)
            kept.push_back(name);
    }
    if (mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") != 0)
        return false;
    for (const std::string& name : kept)
    {
        const fs::path target = fs::path("/dev") / name;
        if (fs::is_directory(keep / name))
            fs::create_directory(target);
        else
            apptest::writeFile(target, "");
        if (mount((keep / name).c_str(), target.c_str(), nullptr, MS_MOVE, nullptr) != 0)
            return false;
    }
    // The multiplexer of the terminals mounted at /dev/pts: a bound copy of the old node would look for its
    // terminals next to where it came from, which is now covered.
    fs::create_symlink("pts/ptmx", "/dev/ptmx");
    fs::create_directory_symlink("/proc/self/fd", "/dev/fd");
    fs::create_symlink("/proc/self/fd/0", "/dev/stdin");
    fs::create_symlink("/proc/self/fd/1", "/dev/stdout");
    fs::create_symlink("/proc/self/fd/2", "/dev/stderr");
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Child process
//-----------------------------------------------------------------------------

namespace
{

// A child process with its standard output and error in files.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string>& argv, const fs::path& cwd, const fs::path& out,
                 const fs::path& err)
    {
        processId = fork();
        if (processId == 0)
        {
            // Whatever ends the test process ends its children too, so no program or device outlives it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (chdir(cwd.c_str()) != 0)
                _exit(126);
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(outFd, STDOUT_FILENO);
            dup2(errFd, STDERR_FILENO);
            std::vector<char*> args;
            for (const std::string& arg : argv)
                args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    // Asks a process that still runs to end (the X server removes its lock files then), and kills it when
    // it does not within two seconds.
    ~ChildProcess()
    {
        if (!running())
            return;
        kill(processId, SIGTERM);
        if (waitForExit(2s) == -1)
        {
            kill(processId, SIGKILL);
            waitpid(processId, nullptr, 0);
        }
    }

    bool running()
    {
        if (processId <= 0 || exited)
            return false;
        int status = 0;
        if (waitpid(processId, &status, WNOHANG) == processId)
        {
            exited = true;
            exitStatus = status;
            return false;
        }
        return true;
    }
    // The wait status once the process has ended within `timeout`; -1 otherwise.
    int waitForExit(std::chrono::milliseconds timeout)
    {
        waitUntil([this] { return !running(); }, timeout);
        return exited ? exitStatus : -1;
    }
    void signal(int number) { kill(processId, number); }
    pid_t pid() const { return processId; }

private:
    pid_t processId = -1;
    bool exited = false;
    int exitStatus = 0;
};

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

class ProgramEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: the virtual serial device is linked under /dev";
        scratchDir = std::make_unique<testsupport::TempDirectory>("velkor-e2e");
        scratch = scratchDir->path();
        ASSERT_FALSE(scratch.empty());
        if (!prv_usePrivateDev(scratch))
            GTEST_SKIP() << "this machine allows no private /dev (mount namespace)";
        ASSERT_TRUE(startPrivateDisplay()) << "could not start Xvfb";
        // The program's window may go away between two requests (that is what closing it does); an X error
        // must fail a check, not end the test process, which is Xlib's default.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

        workDir = scratch / "work";
        apptest::layOutProgramDirectory(workDir, VELKOR_RESOURCES_DIR);
        shots = fs::path(VELKOR_SCREENSHOTS_DIR);
        fs::create_directories(shots);
    }
    void TearDown() override
    {
        program.reset();
        device.reset();
        if (display != nullptr)
            XCloseDisplay(display);
        server.reset();
        scratchDir.reset();
    }

    // An X server of the test's own, so that no other test's window lies over the program's (or takes its
    // clicks and keys) while the tests run side by side. The display number is the first free one from
    // 200 on (the test command's own server takes one below); the program and the helpers get it through
    // DISPLAY.
    bool startPrivateDisplay()
    {
        for (int number = 200; number < 260; ++number)
        {
            const std::string name = ":" + std::to_string(number);
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            server = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", name, "-screen", "0",
                                                                             "1280x1024x24", "-nolisten",
                                                                             "tcp", "-noreset"},
                                                    scratch, scratch / "xvfb.out", scratch / "xvfb.err");
            setenv("DISPLAY", name.c_str(), 1);
            // Connecting succeeds once the server is up; a server that lost the race for the number ends.
            if (waitUntil([&] { return !server->running() || (display = XOpenDisplay(nullptr)) != nullptr; },
                          10s) &&
                display != nullptr)
                return true;
            server.reset();
        }
        return false;
    }

    // The window's owner as the window system records it (_NET_WM_PID), or 0.
    long windowPid(::Window candidate)
    {
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(display, candidate, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &remaining, &data) == Success &&
            data != nullptr && items == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        if (data != nullptr)
            XFree(data);
        return pid;
    }

    // The top-level window titled "Velkor" that belongs to the program this test started, or 0.
    unsigned long findProgramWindow()
    {
        ::Window root = DefaultRootWindow(display);
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        unsigned long found = 0;
        if (XQueryTree(display, root, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
            {
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) != 0 && name != nullptr)
                {
                    if (std::string(name) == "Velkor" && windowPid(children[i]) == program->pid())
                        found = children[i];
                    XFree(name);
                }
            }
            XFree(children);
        }
        return found;
    }

    // Frames are counted from here on. Each frame the program presents reaches the X server as an image put
    // into the window, which the DAMAGE extension reports; the test clears the damage at each report, so
    // every report stands for at least one new frame (for more when frames come faster than it reads).
    bool startCountingFrames()
    {
        int errorBase = 0;
        if (!XDamageQueryExtension(display, &damageEventBase, &errorBase))
            return false;
        damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        XSync(display, False);
        return damage != 0;
    }
    void countFrames()
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEventBase + XDamageNotify)
            {
                ++frames;
                XDamageSubtract(display, damage, 0, 0);
            }
        }
    }
    // True once `count` more frames have been presented; false when the program stops presenting them.
    bool waitFrames(int count)
    {
        countFrames();
        const long target = frames + count;
        while (frames < target)
            if (!waitForFrame([] { return true; }))
                return false;
        return true;
    }
    // True once a newly presented frame makes `condition` true within kPatience.
    template <typename Condition> bool waitForFrame(Condition condition)
    {
        countFrames();
        long checked = frames;
        return waitUntil(
            [&]
            {
                countFrames();
                if (frames == checked)
                    return false;
                checked = frames;
                return condition();
            },
            kPatience);
    }

    void click(Point at)
    {
        countFrames();
        const std::string command = "xdotool mousemove --window " + std::to_string(window) + " " +
                                    std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(waitFrames(kFramesPerClick)) << "the program stopped drawing frames";
    }

    void screenshot(const std::string& name)
    {
        const std::string command = "xwd -root -silent | convert xwd:- -crop " +
                                    std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) +
                                    "+0+0 " + (shots / (name + ".png")).string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Pixels of the window's area from `top` down whose colour is within 3 per component of `colour`; -1
    // while the window is not on screen yet.
    int countPixels(const ImVec4& colour, int top)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return -1;
        XImage* image =
            XGetImage(display, window, 0, top, kWindowWidth, kWindowHeight - top, AllPlanes, ZPixmap);
        if (image == nullptr)
            return -1;
        const int r = static_cast<int>(colour.x * 255.0f + 0.5f);
        const int g = static_cast<int>(colour.y * 255.0f + 0.5f);
        const int b = static_cast<int>(colour.z * 255.0f + 0.5f);
        int count = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                const unsigned long p = XGetPixel(image, x, y);
                const int pr = static_cast<int>((p & image->red_mask) >> 16);
                const int pg = static_cast<int>((p & image->green_mask) >> 8);
                const int pb = static_cast<int>(p & image->blue_mask);
                if (std::abs(pr - r) <= 3 && std::abs(pg - g) <= 3 && std::abs(pb - b) <= 3)
                    ++count;
            }
        XDestroyImage(image);
        return count;
    }

    fs::path findRecording()
    {
        for (const auto& entry : fs::directory_iterator(workDir))
            if (entry.path().filename().string().rfind("velkor_", 0) == 0 &&
                entry.path().extension() == ".csv")
                return entry.path();
        return {};
    }

    // Removed with everything in it, however the test ends.
    std::unique_ptr<testsupport::TempDirectory> scratchDir;
    fs::path scratch;
    fs::path workDir;
    fs::path shots;
    Display* display = nullptr;
    unsigned long window = 0;
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<ChildProcess> device;
    std::unique_ptr<ChildProcess> program;
    int damageEventBase = 0;
    Damage damage = 0;
    long frames = 0;
};

//-----------------------------------------------------------------------------
// [SECTION] A user's session
//-----------------------------------------------------------------------------

TEST_F(ProgramEndToEndTest, RecordsWatchesSendsAndClosesLikeAUser)
{
    device =
        std::make_unique<ChildProcess>(std::vector<std::string>{VELKOR_VIRTUAL_DEVICE, "--name", "ttyVelkor0",
                                                                "--rate", "200", "--channels", "2"},
                                       workDir, scratch / "device.out", scratch / "device.err");
    ASSERT_TRUE(waitUntil([] { return fs::exists("/dev/ttyVelkor0"); }, kPatience))
        << apptest::readFile(scratch / "device.err");

    program = std::make_unique<ChildProcess>(std::vector<std::string>{VELKOR_PROGRAM}, workDir,
                                             scratch / "program.out", scratch / "program.err");
    ASSERT_TRUE(waitUntil([&] { return (window = findProgramWindow()) != 0; }, kPatience))
        << apptest::readFile(scratch / "program.err");
    ASSERT_TRUE(startCountingFrames()) << "the X server reports no damage";
    // The first frames: the interface has been drawn once the window is no longer mostly black; a few
    // more let its windows settle at their sizes.
    ASSERT_TRUE(waitForFrame(
        [&]
        {
            const int black = countPixels(ImVec4(0, 0, 0, 1), 0);
            return black >= 0 && black < kWindowWidth * kWindowHeight / 2;
        }));
    ASSERT_TRUE(waitFrames(3));
    screenshot("01-dashboard-at-start");

    // Settings: two channels, open the one port offered, start a recording.
    click(kSettingsTab);
    click(kChannelsPlus);
    click(kChannelsPlus);
    screenshot("02-settings-two-channels");
    click(kOpenComPort);
    click(kStartRecording);
    screenshot("03-recording-started");
    ASSERT_TRUE(waitUntil([&] { return !findRecording().empty(); }, kPatience)) << "the recording did not start";
    click(kRecordingStartedOk);

    // The dashboard while rows stream: both channels' lines in their colours in the live view.
    click(kDashboardTab);
    click(kLiveViewTab);
    const int plotTop = 90; // below the tab strip, the window title and the plot title
    int line1 = 0;
    int line2 = 0;
    waitForFrame(
        [&]
        {
            line1 = countPixels(linePalette[0], plotTop);
            line2 = countPixels(linePalette[1], plotTop);
            return line1 > 200 && line2 > 200;
        });
    screenshot("04-live-view");
    EXPECT_GT(line1, 200) << "channel 1's line";
    EXPECT_GT(line2, 200) << "channel 2's line";

    // The terminal: its value lines, then a line sent to the device, then the lines saved to the log.
    click(kTerminalTab);
    ASSERT_TRUE(waitFrames(kValueLineFrames));
    screenshot("05-serial-terminal");
    click(kSendField);
    ASSERT_EQ(std::system("xdotool type --delay 20 'hello velkor'"), 0);
    // Enter is held as a finger holds it: the interface library sees a key only while it is down at the
    // start of a frame, and a synthetic tap can fall between two frames.
    ASSERT_TRUE(waitFrames(2));
    ASSERT_EQ(std::system("xdotool keydown Return"), 0);
    ASSERT_TRUE(waitFrames(2));
    ASSERT_EQ(std::system("xdotool keyup Return"), 0);
    EXPECT_TRUE(waitUntil([&] { return apptest::readFile(scratch / "device.out") == "hello velkor\r\n"; },
                          kPatience))
        << "the device received: " << apptest::readFile(scratch / "device.out");
    click(kSaveButton);
    EXPECT_TRUE(waitUntil([&] { return !apptest::readFile(workDir / "serial_log.txt").empty(); }, kPatience))
        << "the log was not saved";
    screenshot("06-after-send-and-save");
    const std::string log = apptest::readFile(workDir / "serial_log.txt");
    std::istringstream logLines(log);
    std::string line;
    int valueLines = 0;
    while (std::getline(logLines, line))
    {
        // A value line: each channel's newest value with four decimals, followed by a space.
        const std::vector<std::string> values = prv_split(line, ' ');
        valueLines +=
            values.size() == 3 && prv_isFixed(values[0], 4) && prv_isFixed(values[1], 4) && values[2].empty();
    }
    EXPECT_GE(valueLines, kValueLineFrames) << "the terminal's value lines, two values each:\n"
                                            << log.substr(0, 400);

    // The recording holds enough rows to show a lost one; then the window manager's close: the program ends
    // normally.
    EXPECT_TRUE(waitUntil(
        [&]
        {
            const std::string text = apptest::readFile(findRecording());
            return std::count(text.begin(), text.end(), '\n') > kRecordedRows;
        },
        kPatience));
    ASSERT_TRUE(apptest::requestClose(window));
    const int status = program->waitForExit(kPatience);
    ASSERT_NE(status, -1) << "the program did not end after the close request";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    device->signal(SIGTERM);
    EXPECT_EQ(device->waitForExit(5s), 0);
    EXPECT_FALSE(fs::exists("/dev/ttyVelkor0")) << "the device removes its link when it stops";

    // The recording: the header, then rows of a time and two values in which no row is missing (the ramp
    // channel rises by one step per row and wraps from 100 to 0).
    std::istringstream csv(apptest::readFile(findRecording()));
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, "Timestamp,Channel_1,Channel_2");
    int rows = 0;
    double lastTime = -1.0;
    double lastRamp = -1.0;
    int missing = 0;
    while (std::getline(csv, line))
    {
        const std::vector<std::string> fields = prv_split(line, ',');
        ASSERT_TRUE(fields.size() == 3 && prv_isFixed(fields[0], 6) && prv_isFixed(fields[1], 6) &&
                    prv_isFixed(fields[2], 6))
            << "row " << rows + 1 << ": " << line;
        const double time = std::stod(fields[0]);
        const double sine = std::stod(fields[1]);
        const double ramp = std::stod(fields[2]);
        EXPECT_GE(time, lastTime) << line;
        EXPECT_LE(std::abs(sine), 10.0 + 1e-3) << line;
        if (lastRamp >= 0.0)
        {
            const double step = std::fmod(ramp - lastRamp + 100.0, 100.0);
            missing += std::abs(step - kRampStep) > 1e-3 ? 1 : 0;
        }
        lastTime = time;
        lastRamp = ramp;
        ++rows;
    }
    EXPECT_GE(rows, kRecordedRows);
    EXPECT_EQ(missing, 0) << "rows lost or out of order between the device and the file";

    EXPECT_FALSE(apptest::readFile(workDir / "imgui.ini").empty()) << "the layout is written at the end";
    const std::string out = apptest::readFile(scratch / "program.out");
    const std::string err = apptest::readFile(scratch / "program.err");
    EXPECT_EQ(out.find("OpenGL error"), std::string::npos) << out;
    EXPECT_EQ(err.find("OpenGL error"), std::string::npos) << err;
    EXPECT_NE(out.find("UI context terminated successfully"), std::string::npos) << out;
}

} // namespace
