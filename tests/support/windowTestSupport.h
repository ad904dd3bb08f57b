// Shared helpers of the window and application tests: a window that records what the render contexts
// call on it, the font files the program ships with and a working directory laid out as the program's,
// and a close request sent the way a window manager sends it. Names program types: for tests that link
// the window.
#pragma once

#include "iWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macros collide with the program's own names (EInputButton::None and others).
#undef None
#undef Status
#undef Bool

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct GLFWwindow;
// From the window system library's native access (its header also wants the RandR headers, which the
// tests do not need).
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace apptest
{

inline const std::filesystem::path kTextFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
inline const std::filesystem::path kIconFont =
    "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// An IWindow that only records: what the OpenGL context hands it and every event it forwards.
class RecordingWindow : public nwindow::IWindow
{
public:
    RecordingWindow(std::uint16_t w, std::uint16_t h, const std::string& t)
    {
        width = w;
        height = h;
        title = t;
    }
    void* pGetNativeWindow() override { return nativeWindow; }
    void setNativeWindow(void* window) override { nativeWindow = window; }
    void onClose() override { events.push_back("close"); }
    void onResize(int w, int h) override
    {
        width = static_cast<std::uint16_t>(w);
        height = static_cast<std::uint16_t>(h);
        events.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
    void onScroll(double delta) override { events.push_back("scroll " + std::to_string(delta)); }
    void onKey(int key, int scancode, int action, int mods) override
    {
        events.push_back("key " + std::to_string(key) + " " + std::to_string(scancode) + " " +
                         std::to_string(action) + " " + std::to_string(mods));
    }

    void* nativeWindow = nullptr;
    std::vector<std::string> events;
};

// What a window manager does when the user clicks the close button: a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW, sent to the window's owner. Returns false when the display cannot be opened.
inline bool requestClose(unsigned long xWindow)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, xWindow, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

// Copies the program's two font files into `directory` (created when missing).
inline void installFonts(const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    std::filesystem::copy_file(kTextFont, directory / "OpenSans-Regular.ttf");
    std::filesystem::copy_file(kIconFont, directory / "fontawesome-webfont.ttf");
}

// Lays `directory` out as the program's working directory: fonts/ and the scene view's shader files, the
// latter copied from `resources` (the repository's resources/ folder).
inline void layOutProgramDirectory(const std::filesystem::path& directory,
                                   const std::filesystem::path& resources)
{
    installFonts(directory / "fonts");
    for (const char* name : {"trivs.shader", "trifs.shader"})
        std::filesystem::copy_file(resources / name, directory / name);
}

inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace apptest
