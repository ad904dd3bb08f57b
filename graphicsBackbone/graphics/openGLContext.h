// The OpenGL context: owns the window system. It creates the native window with an OpenGL ES context,
// turns the window system's close, size, key and scroll events into calls on the window, sets the
// viewport and clears before each frame, and polls events and swaps buffers after it.
//
// Main thread only: the window system, the GL context and the callbacks all live on the thread that
// called `init`. The callbacks (close, size, key, scroll) are private to the source file and find the
// window through the native window's user pointer; a size below 1 on either side (a minimised window) is
// reported and dropped, so the window, the scene view and the viewport keep the last valid size.
#pragma once

#include "renderContext.h"

#include <cstdint>

namespace nrender
{

class OpenGLContext : public RenderContext
{
public:
    ~OpenGLContext() override = default;

    // Initialises the window system and creates the window at the window's `width`, `height` and
    // `title`, with the callbacks installed and its context current. kFailure after a line on the error
    // stream when there is no window, no window system (no display) or no window; the owner then calls
    // `end`.
    int init(nwindow::IWindow* window) override;
    // Viewport at the window's stored size, then clears colour and depth.
    void preRender() override;
    // Processes pending window events (this is where the callbacks run), then swaps the buffers.
    void postRender() override;
    // Destroys the native window and terminates the window system.
    void end() override;

    // The size recorded by `init` or by the last valid size event.
    void getWindowSize(std::uint16_t& width, std::uint16_t& height) const;
};

} // namespace nrender
