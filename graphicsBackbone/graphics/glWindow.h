// The program's window: the one implementation of the window interface.
//
// It owns the two render contexts and the scene view, initialises them in order (OpenGL, then the
// interface, then the scene view), runs one frame through them and tears them down in reverse order,
// while both the interface and the scene view still have the GL context they were made in.
//
// Main thread only. The `on...` calls come from the OpenGL context's window callbacks, inside the event
// processing of a frame or of the application's wait between frames.
#pragma once

#include "iWindow.h"
#include "openGLContext.h"
#include "uiContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nui
{
class SceneView;
}

namespace nwindow
{

class GLWindow : public IWindow
{
public:
    GLWindow();
    // Releases the scene view, ends the interface and then the OpenGL context (destroying the native
    // window), so nothing of the window outlives it.
    ~GLWindow();

    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // 1 when the native window, both contexts and the scene view are ready; otherwise the status of the
    // first context that failed (5), after that context has been ended.
    int init(std::uint16_t width, std::uint16_t height, const std::string& title);
    // One frame: viewport and clear, the interface, the scene view, the interface's draw data, events and
    // swap, then the polled input.
    void render();
    // W and S zoom the scene view by one step per frame while held; the cursor and the held mouse button
    // go to the scene view every frame.
    void handleInput();
    // True from construction until the window is asked to close.
    bool isRunning() const { return running; }

    void* pGetNativeWindow() override { return nativeWindow; }
    void setNativeWindow(void* window) override;
    void onClose() override;
    void onResize(int width, int height) override;
    void onScroll(double delta) override;
    void onKey(int key, int scancode, int action, int mods) override;

    // Read-only views for the tests.
    const nui::SceneView* getSceneView() const { return sceneView.get(); }

private:
    void* nativeWindow = nullptr;
    std::unique_ptr<nrender::UIContext> uiContext;
    std::unique_ptr<nrender::OpenGLContext> openGLContext;
    std::unique_ptr<nui::SceneView> sceneView;
    bool running = true;
};

} // namespace nwindow
