// The interface drawn for real, for `display` tests that judge it by its pixels: Dear ImGui drawn by its
// OpenGL ES 3 renderer into the process's shared off-screen target (sharedOffscreenTarget in glTarget.h), so
// that however many cases make a picture the window system sees one window per test program. Each picture
// has a Dear ImGui context of its own, made current; a test that plots makes its plotting context itself,
// after this one.
#pragma once

#include "gl/glTarget.h"

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

class InterfacePicture
{
public:
    // Every picture of one test program has the same size (the shared target's).
    InterfacePicture(int width, int height);
    ~InterfacePicture();
    InterfacePicture(const InterfacePicture&) = delete;
    InterfacePicture& operator=(const InterfacePicture&) = delete;

    // Empty when everything is in place; otherwise what is missing (no display, no ES 3 driver, ...).
    const std::string& failure() const { return failureText; }

    // Starts a frame: the renderer's, then the interface's.
    void newFrame();
    // Ends the frame and draws it into the target, cleared to opaque black.
    void render();
    // newFrame(), `body`, render().
    void frame(const std::function<void()>& body);
    // The target's pixels, top row first.
    std::vector<Rgba> pixels() const;

private:
    int pictureWidth, pictureHeight;
    std::string failureText;
    const OffscreenTarget* offscreenTarget = nullptr;
    ImGuiContext* imguiContext = nullptr;
    bool rendererStarted = false;
};

} // namespace testsupport
