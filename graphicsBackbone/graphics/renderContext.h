// A render context: one layer of the frame.
//
// The window initialises its contexts in order (OpenGL first, then the interface), calls `preRender`
// on each before the interface is drawn and `postRender` after it, and `end`s them in reverse order at
// shut-down. A context holds the window as a plain back pointer; it never owns it.
#pragma once

#include "iWindow.h"

namespace nrender
{

class RenderContext
{
public:
    // The status codes of `init`.
    static constexpr int kSuccess = 1;
    static constexpr int kFailure = 5;

    RenderContext() = default;
    virtual ~RenderContext() = default;

    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Records the window; each implementation refuses a null window with kFailure before calling this.
    virtual int init(nwindow::IWindow* window)
    {
        this->window = window;
        return kSuccess;
    }
    // While no window is recorded these print their line and do nothing else. `end` keeps the window
    // recorded.
    virtual void preRender() = 0;
    virtual void postRender() = 0;
    virtual void end() = 0;

protected:
    nwindow::IWindow* window = nullptr;
};

} // namespace nrender
