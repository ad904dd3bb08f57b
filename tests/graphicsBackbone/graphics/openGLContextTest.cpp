// The OpenGL context against a real window system (Xvfb): the window it creates, the callbacks it
// installs and what each forwards, the frame steps, and its failures with their lines.
#include "openGLContext.h"

#include "capturedStreams.h"
#include "gl/glTarget.h"
#include "windowTestSupport.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using apptest::RecordingWindow;
using nrender::OpenGLContext;
using testsupport::CapturedStreams;

namespace
{

class OpenGLContextTest : public ::testing::Test
{
protected:
    RecordingWindow window{1024, 720, "Velkor"};
    OpenGLContext context;

    GLFWwindow* native() { return static_cast<GLFWwindow*>(window.nativeWindow); }

    void TearDown() override
    {
        if (window.nativeWindow != nullptr)
            context.end();
    }
};

TEST_F(OpenGLContextTest, CreatesTheWindowWithAnOpenGLESContextAndReportsIt)
{
    CapturedStreams streams;
    ASSERT_EQ(context.init(&window), 1) << streams.stderrText();

    ASSERT_NE(native(), nullptr);
    EXPECT_EQ(glfwGetCurrentContext(), native());
    EXPECT_EQ(glfwGetWindowUserPointer(native()), &window);
    EXPECT_EQ(glfwGetWindowAttrib(native(), GLFW_CLIENT_API), GLFW_OPENGL_ES_API);
    // The interface renderer's shaders need GLSL ES 3.00, which an ES 3 context compiles.
    EXPECT_GE(glfwGetWindowAttrib(native(), GLFW_CONTEXT_VERSION_MAJOR), 3);
    int w = 0;
    int h = 0;
    glfwGetWindowSize(native(), &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(1024, 720));
    std::uint16_t recordedWidth = 0;
    std::uint16_t recordedHeight = 0;
    context.getWindowSize(recordedWidth, recordedHeight);
    EXPECT_EQ(recordedWidth, 1024);
    EXPECT_EQ(recordedHeight, 720);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    EXPECT_EQ(streams.stdoutText(), "OpenGL context initialized successfully\nOpenGL Version: " + version +
                                        "\nGLSL Version: " + glsl + "\n");
    EXPECT_EQ(streams.stderrText(), "");

    streams.clear();
    context.end();
    EXPECT_EQ(window.nativeWindow, nullptr) << "the destroyed handle must not be handed out any more";
    EXPECT_EQ(streams.stdoutText(), "OpenGL context terminated successfully\n");
}

// The callbacks as the window system calls them: each one that the context installed is fetched back
// from the window system and called with the values a real event carries.
TEST_F(OpenGLContextTest, CallbacksForwardWindowEventsAndDropMinimisedSizes)
{
    ASSERT_EQ(context.init(&window), 1);
    auto closeCallback = glfwSetWindowCloseCallback(native(), nullptr);
    auto sizeCallback = glfwSetWindowSizeCallback(native(), nullptr);
    auto keyCallback = glfwSetKeyCallback(native(), nullptr);
    auto scrollCallback = glfwSetScrollCallback(native(), nullptr);
    ASSERT_TRUE(closeCallback && sizeCallback && keyCallback && scrollCallback);

    CapturedStreams streams;
    sizeCallback(native(), 0, 0); // minimised
    sizeCallback(native(), 640, 0);
    EXPECT_EQ(streams.stderrText(), "Warning: Invalid window dimensions (0x0)\n"
                                    "Warning: Invalid window dimensions (640x0)\n");
    EXPECT_TRUE(window.events.empty());
    std::uint16_t w = 0;
    std::uint16_t h = 0;
    context.getWindowSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 720);

    sizeCallback(native(), 800, 600); // restored at a new size
    scrollCallback(native(), 1.0, -2.0);
    keyCallback(native(), GLFW_KEY_W, 25, GLFW_PRESS, GLFW_MOD_SHIFT);
    closeCallback(native());
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"resize 800x600", "scroll -2.000000", "key 87 25 1 1", "close"}));
    context.getWindowSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    // A native window without a window object behind it: the callbacks do nothing.
    glfwSetWindowUserPointer(native(), nullptr);
    window.events.clear();
    closeCallback(native());
    scrollCallback(native(), 0.0, 1.0);
    sizeCallback(native(), 300, 200);
    EXPECT_TRUE(window.events.empty());
    glfwSetWindowUserPointer(native(), &window);
}

// The frame steps: the viewport follows the window's stored size and the frame is cleared grey.
TEST_F(OpenGLContextTest, PreRenderSetsTheViewportAndClears)
{
    ASSERT_EQ(context.init(&window), 1);
    window.width = 640;
    window.height = 480;
    context.preRender();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 640, 480}));
    EXPECT_EQ(testsupport::readPixel(10, 10), (std::vector<unsigned char>{51, 51, 51, 255}));
    context.postRender();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The operations that need a window say so and do nothing else.
TEST_F(OpenGLContextTest, RefusesANullWindowAndFrameStepsWithoutOne)
{
    CapturedStreams streams;
    EXPECT_EQ(context.init(nullptr), 5);
    context.preRender();
    context.postRender();
    context.end();
    EXPECT_EQ(streams.stderrText(), "Error: Cannot initialize OpenGL context - null window pointer\n"
                                    "Error: Cannot pre-render - window not initialized\n"
                                    "Error: Cannot post-render - window not initialized\n"
                                    "Warning: Cannot end context - window not initialized\n");
    EXPECT_EQ(streams.stdoutText(), "");
}

// Without a display the window system does not start; the window was recorded, so the owner's end
// reports success after destroying nothing.
TEST_F(OpenGLContextTest, NoDisplayFailsWithStatus5)
{
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    CapturedStreams streams;
    const int status = context.init(&window);
    context.end();
    setenv("DISPLAY", display.c_str(), 1);

    EXPECT_EQ(status, 5);
    EXPECT_EQ(window.nativeWindow, nullptr);
    EXPECT_EQ(streams.stderrText(), "Error: GLFW initialization failed\n");
    EXPECT_EQ(streams.stdoutText(), "OpenGL context terminated successfully\n");
}

} // namespace
