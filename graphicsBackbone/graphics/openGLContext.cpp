// The OpenGL ES render context: starts the window system, makes the native window and its context, and
// routes the window system's callbacks to the window. Main thread only; the callbacks run inside
// glfwPollEvents on that thread.
#include "openGLContext.h"

#include "lineWriter.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <iostream>
#include <string>

namespace nrender
{

// The last valid window size: the one given to init, then each size event that is not a minimise.
static std::uint16_t windowWidth_m = 0;
static std::uint16_t windowHeight_m = 0;

static nwindow::IWindow* prv_windowOf(GLFWwindow* nativeWindow)
{
    return static_cast<nwindow::IWindow*>(glfwGetWindowUserPointer(nativeWindow));
}

// glGetString answers null when no context is current, and a line cannot be built from null.
static const char* prv_glString(GLenum name)
{
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// The window system's own should-close flag is never consulted: the window's running flag ends the loop.
static void onWindowCloseCallback(GLFWwindow* nativeWindow)
{
    if (nwindow::IWindow* window = prv_windowOf(nativeWindow))
        window->onClose();
}

static void onWindowSizeCallback(GLFWwindow* nativeWindow, int width, int height)
{
    if (width < 1 || height < 1)
    {
        writeLine(std::cerr, "Warning: Invalid window dimensions (" + std::to_string(width) + "x" +
                                 std::to_string(height) + ")");
        return;
    }
    if (nwindow::IWindow* window = prv_windowOf(nativeWindow))
        window->onResize(width, height);
    windowWidth_m = static_cast<std::uint16_t>(width);
    windowHeight_m = static_cast<std::uint16_t>(height);
}

static void onKeyCallback(GLFWwindow* nativeWindow, int key, int scancode, int action, int mods)
{
    if (nwindow::IWindow* window = prv_windowOf(nativeWindow))
        window->onKey(key, scancode, action, mods);
}

static void onScrollCallback(GLFWwindow* nativeWindow, double, double yOffset)
{
    if (nwindow::IWindow* window = prv_windowOf(nativeWindow))
        window->onScroll(yOffset);
}

int OpenGLContext::init(nwindow::IWindow* window)
{
    if (window == nullptr)
    {
        writeLine(std::cerr, "Error: Cannot initialize OpenGL context - null window pointer");
        return kFailure;
    }
    RenderContext::init(window);

    if (!glfwInit())
    {
        writeLine(std::cerr, "Error: GLFW initialization failed");
        return kFailure;
    }

    // An ES 2.0 request; the drivers the program runs on hand out an ES 3 context for it, which the
    // interface renderer's "#version 300 es" shaders need.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);

    windowWidth_m = window->width;
    windowHeight_m = window->height;

    GLFWwindow* nativeWindow =
        glfwCreateWindow(window->width, window->height, window->title.c_str(), nullptr, nullptr);
    if (nativeWindow == nullptr)
    {
        writeLine(std::cerr, "Error: GLFW window creation failed");
        glfwTerminate();
        return kFailure;
    }

    window->setNativeWindow(nativeWindow);
    glfwSetWindowUserPointer(nativeWindow, window);

    glfwSetWindowCloseCallback(nativeWindow, onWindowCloseCallback);
    glfwSetWindowSizeCallback(nativeWindow, onWindowSizeCallback);
    glfwSetKeyCallback(nativeWindow, onKeyCallback);
    glfwSetScrollCallback(nativeWindow, onScrollCallback);

    glfwMakeContextCurrent(nativeWindow);
    glfwSwapInterval(1);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    writeLine(std::cout, "OpenGL context initialized successfully");
    writeLine(std::cout, std::string("OpenGL Version: ") + prv_glString(GL_VERSION));
    writeLine(std::cout, std::string("GLSL Version: ") + prv_glString(GL_SHADING_LANGUAGE_VERSION));
    return kSuccess;
}

void OpenGLContext::preRender()
{
    if (window == nullptr)
    {
        writeLine(std::cerr, "Error: Cannot pre-render - window not initialized");
        return;
    }
    glViewport(0, 0, window->width, window->height);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OpenGLContext::postRender()
{
    if (window == nullptr)
    {
        writeLine(std::cerr, "Error: Cannot post-render - window not initialized");
        return;
    }
    glfwPollEvents();
    if (auto* nativeWindow = static_cast<GLFWwindow*>(window->pGetNativeWindow()))
        glfwSwapBuffers(nativeWindow);
}

void OpenGLContext::end()
{
    if (window == nullptr)
    {
        writeLine(std::cerr, "Warning: Cannot end context - window not initialized");
        return;
    }
    // After a failed init there is no native window to destroy; terminating an uninitialised window
    // system does nothing.
    if (auto* nativeWindow = static_cast<GLFWwindow*>(window->pGetNativeWindow()))
    {
        glfwDestroyWindow(nativeWindow);
        // The handle is gone: nobody may poll input or swap on it any more.
        window->setNativeWindow(nullptr);
    }
    glfwTerminate();
    writeLine(std::cout, "OpenGL context terminated successfully");
}

void OpenGLContext::getWindowSize(std::uint16_t& width, std::uint16_t& height) const
{
    width = windowWidth_m;
    height = windowHeight_m;
}

} // namespace nrender
