// The window as the render contexts see it.
//
// The OpenGL context creates the native window, hands its handle back through `setNativeWindow` and
// turns the window system's events into the `on...` calls; the UI context asks for the handle to set
// up its backends. Both hold the window as a plain back pointer and never own it.
//
// The `on...` calls arrive on the main thread from inside the window system's event processing, so
// an implementation must neither draw a frame nor poll events in them.
#pragma once

#include <cstdint>
#include <string>

namespace nwindow
{

class IWindow
{
public:
    virtual void* pGetNativeWindow() = 0;
    virtual void setNativeWindow(void* window) = 0;
    virtual void onClose() = 0;
    // Both sizes are at least 1: the size callback drops smaller ones (a minimised window).
    virtual void onResize(int width, int height) = 0;
    // The vertical scroll offset only.
    virtual void onScroll(double delta) = 0;
    // The window system's own key, scancode, action and modifier values.
    virtual void onKey(int key, int scancode, int action, int mods) = 0;

    // Filled by the implementation's `init`; its resize handler keeps the size current.
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string title;

protected:
    // Nobody deletes a window through this interface (its owner holds the concrete type), so the
    // destructor is neither virtual nor public.
    IWindow() = default;
    ~IWindow() = default;
    IWindow(const IWindow&) = default;
    IWindow& operator=(const IWindow&) = default;
};

} // namespace nwindow
