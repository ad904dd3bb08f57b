// The application: its singleton guard, the reduced states it reports, its frame loop ended by the window
// manager's close, the recording it stops when it goes, and the program's exit status without a display.
#include "application.h"

#include "capturedStreams.h"
#include "csvRecorder.h"
#include "gl/glTarget.h"
#include "tempWorkingDirectory.h"
#include "windowTestSupport.h"

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

using testsupport::CapturedStreams;
using testsupport::TempWorkingDirectory;
namespace fs = std::filesystem;

namespace
{

class ApplicationTest : public ::testing::Test
{
protected:
    void layOutWorkingDirectory() { apptest::layOutProgramDirectory(workDir.path(), VELKOR_RESOURCES_DIR); }

    TempWorkingDirectory workDir;
};

// Only one application at a time. A refused one never owned the guard, so its going must not free the
// guard while the first application still lives.
TEST_F(ApplicationTest, OneApplicationAtATime)
{
    CapturedStreams streams;
    auto unnamed = std::make_unique<Application>("");
    EXPECT_FALSE(unnamed->hasWindow());
    EXPECT_EQ(streams.stderrText(), "Error: Application name cannot be empty\n");

    streams.clear();
    auto second = std::make_unique<Application>("Velkor");
    EXPECT_FALSE(second->hasWindow());
    second->loop();
    second.reset();
    Application third("Velkor");
    EXPECT_FALSE(third.hasWindow());
    EXPECT_EQ(streams.stderrText(),
              "Error: Application singleton already exists - multiple instances not allowed\n"
              "Error: Cannot start application loop - window not initialized\n"
              "Error: Application singleton already exists - multiple instances not allowed\n");
    EXPECT_EQ(streams.stdoutText(), "") << "no window was even tried";

    // Once the holder goes, a new application may take the guard.
    unnamed.reset();
    streams.clear();
    Application unnamedAgain("");
    EXPECT_EQ(streams.stderrText(), "Error: Application name cannot be empty\n");
}

TEST_F(ApplicationTest, NoDisplayLeavesItWithoutAWindow)
{
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    CapturedStreams streams;
    {
        Application application("Velkor");
        EXPECT_FALSE(application.hasWindow());
        application.loop();
    }
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(streams.stderrText(), "Error: GLFW initialization failed\n"
                                    "Error: Failed to initialize application window - error code: 5\n"
                                    "Warning: Cannot end UI context - window not initialized\n"
                                    "Error: Cannot start application loop - window not initialized\n");
}

// The loop runs frames until the window manager asks the window to close; a second loop has nothing to
// run. A recording that still runs when the application goes is stopped and its file closed.
TEST_F(ApplicationTest, LoopEndsOnTheWindowManagersCloseAndTheRecordingStopsWithTheApplication)
{
    layOutWorkingDirectory();
    auto application = std::make_unique<Application>("Velkor");
    ASSERT_TRUE(application->hasWindow());
    GLFWwindow* native = glfwGetCurrentContext();
    ASSERT_NE(native, nullptr);

    ASSERT_TRUE(startCSVRecording("recording.csv", {"a"}));
    ASSERT_TRUE(apptest::requestClose(glfwGetX11Window(native)));
    CapturedStreams streams;
    application->loop(); // returns once the close has arrived
    application->loop();
    EXPECT_EQ(streams.stderrText(), "Error: Cannot start application loop - window not running\n");

    EXPECT_TRUE(isCSVRecording());
    application.reset();
    EXPECT_FALSE(isCSVRecording());
    EXPECT_EQ(apptest::readFile(workDir.path() / "recording.csv"), "Timestamp,a\n");
    EXPECT_TRUE(fs::exists(workDir.path() / "imgui.ini"));
}

// The program itself: without a display it cannot run at all, says why, stops its reader thread and
// exits with a failure status (not 0, which would read as a normal end).
TEST_F(ApplicationTest, ProgramWithoutADisplayExitsWithAFailureStatus)
{
    layOutWorkingDirectory();
    const std::string command = "env -u DISPLAY " + std::string(VELKOR_PROGRAM) + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(apptest::readFile("err.txt"),
              "Error: GLFW initialization failed\n"
              "Error: Failed to initialize application window - error code: 5\n"
              "Warning: Cannot end UI context - window not initialized\n"
              "Error: Cannot start application loop - window not initialized\n");
    EXPECT_FALSE(fs::exists("imgui.ini"));
}

} // namespace
