// The polled mouse-button query, fed with real button events delivered to the test's own window (so
// the pointer of the shared display is never moved or pressed), and the window interface's start state.
#include "input.h"
#include "gl/glTestSupport.h"
#include "iWindow.h"

#include <X11/Xlib.h>
// Xlib's `None` macro would replace the enumerator `EInputButton::None`.
#undef None

// GLFW's native-access functions for X11. Its own header for them also pulls in the XRandR headers,
// which the build machines do not carry, so the two declarations are made here.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

using ncomponents::EInputButton;
using ncomponents::Input;

namespace
{

class InputTest : public testsupport::GLTest
{
protected:
    // Presses or releases X button 1 (left), 2 (middle) or 3 (right) in the test window and waits
    // until the window system has handed the event to the window.
    static void sendButton(unsigned int xButton, bool press)
    {
        Display* display = glfwGetX11Display();
        XEvent event{};
        event.xbutton.type = press ? ButtonPress : ButtonRelease;
        event.xbutton.display = display;
        event.xbutton.window = glfwGetX11Window(window);
        event.xbutton.button = xButton;
        event.xbutton.same_screen = True;
        event.xbutton.x = 5;
        event.xbutton.y = 5;
        XSendEvent(display, event.xbutton.window, False, press ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(display, False);
        const int glfwButton = xButton == 1   ? GLFW_MOUSE_BUTTON_LEFT
                               : xButton == 2 ? GLFW_MOUSE_BUTTON_MIDDLE
                                              : GLFW_MOUSE_BUTTON_RIGHT;
        const int wanted = press ? GLFW_PRESS : GLFW_RELEASE;
        for (int i = 0; i < 200 && glfwGetMouseButton(window, glfwButton) != wanted; ++i)
            glfwWaitEventsTimeout(0.01);
        ASSERT_EQ(glfwGetMouseButton(window, glfwButton), wanted);
    }
};

TEST_F(InputTest, ReportsTheFirstHeldButtonLeftBeforeRightBeforeMiddle)
{
    struct Case
    {
        std::vector<unsigned int> held; // X button numbers
        EInputButton expected;
    };
    const Case cases[] = {
        {{}, EInputButton::None},        {{1}, EInputButton::Left},    {{3}, EInputButton::Right},
        {{2}, EInputButton::Middle},     {{1, 3}, EInputButton::Left}, {{3, 2}, EInputButton::Right},
        {{1, 2, 3}, EInputButton::Left},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.held));
        for (unsigned int button : c.held)
            sendButton(button, true);
        EXPECT_EQ(Input::GetPressedButton(window), c.expected);
        for (unsigned int button : c.held)
            sendButton(button, false);
        EXPECT_EQ(Input::GetPressedButton(window), EInputButton::None);
    }
    EXPECT_EQ(static_cast<int>(EInputButton::None), 9);
}

TEST_F(InputTest, AWindowThatWasNeverCreatedHasNoButtonHeld)
{
    EXPECT_EQ(Input::GetPressedButton(nullptr), EInputButton::None);
}

class BareWindow final : public nwindow::IWindow
{
public:
    void* pGetNativeWindow() override { return native; }
    void setNativeWindow(void* window) override { native = window; }
    void onClose() override {}
    void onResize(int, int) override {}
    void onScroll(double) override {}
    void onKey(int, int, int, int) override {}

private:
    void* native = nullptr;
};

TEST(WindowInterface, ANewWindowHasNoSizeTitleOrHandle)
{
    BareWindow window;
    EXPECT_EQ(window.width, 0);
    EXPECT_EQ(window.height, 0);
    EXPECT_EQ(window.title, "");
    EXPECT_EQ(window.pGetNativeWindow(), nullptr);
}

} // namespace
