// The program's window: the order in which its contexts start, draw and end, and the keys and mouse
// that reach the scene view. Main thread only.
#include "glWindow.h"

#include "input.h"
#include "sceneView.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace nwindow
{

// One zoom step of the W and S keys, per frame while held.
static constexpr float kKeyZoomStep = 0.4f;

GLWindow::GLWindow()
{
    openGLContext = std::make_unique<nrender::OpenGLContext>();
    uiContext = std::make_unique<nrender::UIContext>();
}

GLWindow::~GLWindow()
{
    // The scene view deletes its shader program and target, so it goes while the GL context is current;
    // the interface is shut down while the native window it was started on still exists.
    sceneView.reset();
    uiContext->end();
    openGLContext->end();
}

int GLWindow::init(std::uint16_t width, std::uint16_t height, const std::string& title)
{
    this->width = width;
    this->height = height;
    this->title = title;

    const int glStatus = openGLContext->init(this);
    if (glStatus != nrender::RenderContext::kSuccess)
    {
        openGLContext->end();
        return glStatus;
    }
    // Without a GL context the interface has nothing to start on, so it is not initialised at all.
    const int uiStatus = uiContext->init(this);
    if (uiStatus != nrender::RenderContext::kSuccess)
    {
        uiContext->end();
        return uiStatus;
    }
    sceneView = std::make_unique<nui::SceneView>();
    return nrender::RenderContext::kSuccess;
}

void GLWindow::render()
{
    openGLContext->preRender();
    uiContext->preRender();
    if (sceneView)
        sceneView->render();
    uiContext->postRender();
    openGLContext->postRender(); // the window callbacks of this frame run in here
    handleInput();
}

void GLWindow::handleInput()
{
    if (!sceneView || nativeWindow == nullptr)
        return;
    auto* window = static_cast<GLFWwindow*>(nativeWindow);
    if (glfwGetKey(window, GLFW_KEY_W) == GLFW_PRESS)
        sceneView->onMouseWheel(-static_cast<double>(kKeyZoomStep));
    if (glfwGetKey(window, GLFW_KEY_S) == GLFW_PRESS)
        sceneView->onMouseWheel(static_cast<double>(kKeyZoomStep));
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    sceneView->onMouseMove(x, y, ncomponents::Input::GetPressedButton(window));
}

void GLWindow::setNativeWindow(void* window)
{
    nativeWindow = window;
}

void GLWindow::onClose()
{
    running = false;
}

void GLWindow::onResize(int width, int height)
{
    this->width = static_cast<std::uint16_t>(width);
    this->height = static_cast<std::uint16_t>(height);
    if (sceneView)
        sceneView->resize(this->width, this->height);
}

void GLWindow::onScroll(double delta)
{
    if (sceneView)
        sceneView->onMouseWheel(delta);
}

void GLWindow::onKey(int, int, int, int) {}

} // namespace nwindow
