// The interface drawn for real, for `display` tests that judge it by its pixels: a hidden window with an
// OpenGL ES 3 context, an off-screen target (glTarget.h), and a Dear ImGui context of the target's size
// drawn by the ES 3 renderer. A test that plots makes its plotting context itself, after this one.
#pragma once

#include "gl/glTarget.h"

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport
{

class InterfacePicture
{
public:
    InterfacePicture(int width, int height, const char* title);
    ~InterfacePicture();
    InterfacePicture(const InterfacePicture&) = delete;
    InterfacePicture& operator=(const InterfacePicture&) = delete;

    // Empty when everything is in place; otherwise what is missing (no display, no ES 3 driver, ...).
    const std::string& failure() const { return m_failure; }

    // Starts a frame: the renderer's, then the interface's.
    void newFrame();
    // Ends the frame and draws it into the target, cleared to opaque black.
    void render();
    // The target's pixels, top row first.
    std::vector<Rgba> pixels() const;

private:
    int m_width, m_height;
    std::string m_failure;
    GLFWwindow* m_window = nullptr;
    std::unique_ptr<OffscreenTarget> m_target;
    ImGuiContext* m_context = nullptr;
    bool m_renderer = false;
};

} // namespace testsupport
