// Velkor: a live monitor for numeric rows that a device sends over a serial line.
//
// The process entry: the reader thread runs from before the window opens until after it closes; the
// application owns the window and its frame loop. The exit status is 0 after the user closed the
// window, and 1 when the program could not run at all (no window: no display, no OpenGL ES) or ended on
// an unexpected error.
#include "application.h"
#include "lineWriter.h"
#include "serialReader.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

int main()
{
    // Raised before the thread exists, so an early endSerialThread can never be undone by a thread that
    // starts late, and the join below always returns.
    threadRunning = true;
    std::thread readerThread(startSerialThread);

    int status = EXIT_SUCCESS;
    std::unique_ptr<Application> application;
    try
    {
        application = std::make_unique<Application>("Velkor");
        application->loop();
        if (!application->hasWindow())
            status = EXIT_FAILURE;
    }
    catch (const std::exception& error)
    {
        // Whatever escapes the start-up or a frame, the reader thread is still stopped and joined below;
        // leaving main with a joinable thread would end the process without a word.
        writeLine(std::cerr, std::string("Error: ") + error.what());
        status = EXIT_FAILURE;
    }
    catch (...)
    {
        writeLine(std::cerr, "Error: unexpected exception");
        status = EXIT_FAILURE;
    }

    endSerialThread();
    if (readerThread.joinable())
        readerThread.join();
    // The application goes after the join: its destructor stops a running recording, so no row reaches
    // the file afterwards, then tears the window down.
    application.reset();
    return status;
}
