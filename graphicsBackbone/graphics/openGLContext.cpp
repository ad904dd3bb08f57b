#include "openGLContext.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <iostream>

namespace nrender
{

// The last valid window size: the one given to init, then each size event that is not a minimise.
static std::uint16_t windowWidth_m = 0;
static std::uint16_t windowHeight_m = 0;

static nwindow::IWindow* prv_windowOf(GLFWwindow* nativeWindow)
{
    return static_cast<nwindow::IWindow*>(glfwGetWindowUserPointer(nativeWindow));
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
        std::cerr << "Warning: Invalid window dimensions (" << width << "x" << height << ")" << std::endl;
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
        std::cerr << "Error: Cannot initialize OpenGL context - null window pointer" << std::endl;
        return kFailure;
    }
    RenderContext::init(window);

    if (!glfwInit())
    {
        std::cerr << "Error: GLFW initialization failed" << std::endl;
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
        std::cerr << "Error: GLFW window creation failed" << std::endl;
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

    std::cout << "OpenGL context initialized successfully" << std::endl;
    std::cout << "OpenGL Version: " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << std::endl;
    std::cout << "GLSL Version: " << reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION))
              << std::endl;
    return kSuccess;
}

void OpenGLContext::preRender()
{
    if (window == nullptr)
    {
        std::cerr << "Error: Cannot pre-render - window not initialized" << std::endl;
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
        std::cerr << "Error: Cannot post-render - window not initialized" << std::endl;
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
        std::cerr << "Warning: Cannot end context - window not initialized" << std::endl;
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
    std::cout << "OpenGL context terminated successfully" << std::endl;
}

void OpenGLContext::getWindowSize(std::uint16_t& width, std::uint16_t& height) const
{
    width = windowWidth_m;
    height = windowHeight_m;
}

} // namespace nrender
