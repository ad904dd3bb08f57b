// The application: the one object that owns the program's window and paces its frame loop.
//
// `main` starts the reader thread, builds the application, runs `loop` until the user closes the window,
// then stops and joins the reader thread before the application goes. The destructor stops a running
// CSV recording (no row can reach the file after the reader has been joined) and then tears the window
// down. Main thread only.
#pragma once

#include "glWindow.h"

#include <cstdint>
#include <memory>
#include <string>

class Application
{
public:
    // Creates and initialises the window, titled `name`, at 1024 by 720. Never throws for the failures
    // it knows: a second application, an empty name or a window that cannot be initialised is reported
    // on the error stream and leaves the object without a window.
    explicit Application(const std::string& name);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Frames, each started at least 1/60 s after the previous one, until the window is closed. Returns at
    // once, with a line on the error stream, when there is no window or it is no longer running.
    void loop();

    // True while the application has a window that initialised; false for each reduced state above.
    bool hasWindow() const { return window != nullptr; }

    static constexpr std::uint16_t kWindowWidth = 1024;
    static constexpr std::uint16_t kWindowHeight = 720;
    static constexpr double kFramePeriod = 1.0 / 60.0;

private:
    std::unique_ptr<nwindow::GLWindow> window;

    // The one application that passed the guard; null when none exists.
    static Application* pInstance;
};
