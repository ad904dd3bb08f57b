// The application singleton: builds the window, paces the frame loop and, on the way out, stops a
// running recording. Main thread only; pInstance is touched by the constructor and destructor alone.
#include "application.h"

#include "csvRecorder.h"
#include "lineWriter.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <iostream>
#include <string>

Application* Application::pInstance = nullptr;

Application::Application(const std::string& name)
{
    if (pInstance != nullptr)
    {
        writeLine(std::cerr, "Error: Application singleton already exists - multiple instances not allowed");
        return;
    }
    pInstance = this;

    if (name.empty())
    {
        writeLine(std::cerr, "Error: Application name cannot be empty");
        return;
    }

    try
    {
        window = std::make_unique<nwindow::GLWindow>();
        const int status = window->init(kWindowWidth, kWindowHeight, name);
        if (status != 1)
        {
            writeLine(std::cerr, "Error: Failed to initialize application window - error code: " +
                                     std::to_string(status));
            window.reset();
        }
    }
    catch (...)
    {
        // An object whose construction failed is never destroyed, so it gives the guard back here.
        window.reset();
        pInstance = nullptr;
        throw;
    }
}

Application::~Application()
{
    // The reader thread has been joined by now, so this stop is the last thing that touches the file.
    if (isCSVRecording())
        stopCSVRecording();
    window.reset();
    // Only the object that took the guard gives it back; a refused second one leaves it to the first.
    if (pInstance == this)
        pInstance = nullptr;
}

void Application::loop()
{
    if (!window)
    {
        writeLine(std::cerr, "Error: Cannot start application loop - window not initialized");
        return;
    }
    if (!window->isRunning())
    {
        writeLine(std::cerr, "Error: Cannot start application loop - window not running");
        return;
    }

    // `last` is the start of the previous turn, so a turn that starts less than one period after it waits
    // out the rest (or less, when window events arrive first; the wait processes them). The close arrives
    // inside an event poll, and the turn in which it arrives still draws its frame.
    double last = glfwGetTime();
    while (window->isRunning())
    {
        const double now = glfwGetTime();
        const double dt = now - last;
        last = now;
        if (dt < kFramePeriod)
            glfwWaitEventsTimeout(kFramePeriod - dt);
        window->render();
    }
}
