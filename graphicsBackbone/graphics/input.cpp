// Polled mouse-button state. Main thread only: the window system answers on the thread that owns the
// window.
#include "input.h"

#include <GLFW/glfw3.h>

namespace ncomponents
{

EInputButton Input::GetPressedButton(GLFWwindow* window)
{
    if (window == nullptr)
        return EInputButton::None;
    // Left wins over right over middle when several are held.
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS)
        return EInputButton::Left;
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS)
        return EInputButton::Right;
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_MIDDLE) == GLFW_PRESS)
        return EInputButton::Middle;
    return EInputButton::None;
}

} // namespace ncomponents
