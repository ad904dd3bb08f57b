// The program's window on a real display (Xvfb): what init builds, frames, the events it forwards, a
// close request from the window manager, and the teardown order with what it leaves behind.
#include "glWindow.h"

#include "capturedStreams.h"
#include "gl/glTarget.h"
#include "sceneView.h"
#include "tempWorkingDirectory.h"
#include "windowTestSupport.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using nwindow::GLWindow;
using testsupport::CapturedStreams;
using testsupport::TempWorkingDirectory;
namespace fs = std::filesystem;

namespace
{

// A working directory laid out as the program's: fonts/ and the scene view's shader files.
class GLWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { apptest::layOutProgramDirectory(workDir.path(), VELKOR_RESOURCES_DIR); }

    TempWorkingDirectory workDir;
};

TEST_F(GLWindowTest, InitBuildsBothContextsAndTheSceneViewAndFramesLeaveNoGLError)
{
    auto window = std::make_unique<GLWindow>();
    EXPECT_TRUE(window->isRunning());
    EXPECT_EQ(window->getSceneView(), nullptr);
    {
        CapturedStreams streams;
        ASSERT_EQ(window->init(1024, 720, "Velkor"), 1) << streams.stderrText();
        EXPECT_EQ(streams.stderrText(), "");
    }
    EXPECT_EQ(window->width, 1024);
    EXPECT_EQ(window->height, 720);
    EXPECT_EQ(window->title, "Velkor");
    ASSERT_NE(window->pGetNativeWindow(), nullptr);
    ASSERT_NE(window->getSceneView(), nullptr);
    EXPECT_NE(window->getSceneView()->getShader()->getProgramId(), 0u) << "the program's own shader files";

    {
        CapturedStreams streams;
        for (int i = 0; i < 5; ++i)
            window->render();
        EXPECT_EQ(streams.stderrText(), "") << "no OpenGL error line, no frame error";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A resize reaches the stored size and the scene view's target before the next frame.
    window->onResize(800, 600);
    EXPECT_EQ(window->width, 800);
    EXPECT_EQ(window->height, 600);
    EXPECT_EQ(window->getSceneView()->getViewportSize(), glm::vec2(800.0f, 600.0f));
    window->onScroll(1.0);
    window->onKey(GLFW_KEY_W, 0, GLFW_PRESS, 0);
    window->render();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);

    // Teardown: the interface ends (writing the layout) before the OpenGL context destroys the window.
    CapturedStreams streams;
    window.reset();
    const std::string out = streams.stdoutText();
    const auto uiEnd = out.find("UI context terminated successfully\n");
    const auto glEnd = out.find("OpenGL context terminated successfully\n");
    ASSERT_NE(uiEnd, std::string::npos) << out;
    ASSERT_NE(glEnd, std::string::npos) << out;
    EXPECT_LT(uiEnd, glEnd);
    EXPECT_EQ(streams.stderrText(), "");
    EXPECT_TRUE(fs::exists(workDir.path() / "imgui.ini"));
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
}

// The window manager's close (WM_DELETE_WINDOW) arrives inside the frame's event poll: the frame finishes
// and the window stops running.
TEST_F(GLWindowTest, CloseRequestFromTheWindowManagerStopsTheWindow)
{
    GLWindow window;
    ASSERT_EQ(window.init(1024, 720, "Velkor"), 1);
    window.render();
    EXPECT_TRUE(window.isRunning());
    ASSERT_TRUE(apptest::requestClose(glfwGetX11Window(static_cast<GLFWwindow*>(window.pGetNativeWindow()))));
    for (int i = 0; i < 100 && window.isRunning(); ++i)
        window.render();
    EXPECT_FALSE(window.isRunning());
}

// No display: the OpenGL context fails, the interface is never started, no scene view exists, and the
// teardown says that the interface was never initialised.
TEST_F(GLWindowTest, NoDisplayReturnsTheContextsStatus)
{
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    CapturedStreams streams;
    {
        GLWindow window;
        EXPECT_EQ(window.init(1024, 720, "Velkor"), 5);
        EXPECT_EQ(window.getSceneView(), nullptr);
        EXPECT_EQ(window.pGetNativeWindow(), nullptr);
    }
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(streams.stderrText(), "Error: GLFW initialization failed\n"
                                    "Warning: Cannot end UI context - window not initialized\n");
    EXPECT_FALSE(fs::exists(workDir.path() / "imgui.ini"));
}

} // namespace
