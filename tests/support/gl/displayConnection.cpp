// Holds one connection to the X server for the whole test process.
//
// An X server that was started without -noreset resets when its last client leaves, and drops every
// connection that arrives during the reset. The window system library connects and disconnects once per
// window set-up here, so without a connection that outlives them an unlucky set-up would fail with "Failed
// to open display". The first connection is retried for the same reason: another test process may just
// have left.
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

static Display* prv_openWithRetries()
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

namespace
{

[[maybe_unused]] Display* const keepAlive = prv_openWithRetries();

} // namespace
