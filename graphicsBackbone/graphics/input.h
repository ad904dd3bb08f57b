// Polled mouse-button state, for the views that follow the cursor (the scene view, the orbit camera).
// Main thread only: the window system answers on the thread that owns the window.
#pragma once

#include <cstdint>

struct GLFWwindow;

namespace ncomponents
{

// The mouse button held down; `None` is 9 and there is no 3.
enum class EInputButton : std::int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
    None = 9
};

class Input
{
public:
    // The first of left, right and middle that is held in `window`, or `None`. A null window (one that
    // was never created) has no button held.
    static EInputButton GetPressedButton(GLFWwindow* window);
};

} // namespace ncomponents
