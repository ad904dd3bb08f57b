// A FIFO in place of a file the program reads (or writes) by name, for the tests of code that must never
// open one. Opening a FIFO waits for the other end: a reader for a writer, a writer for a reader. Here a
// thread of the test waits to open the writing end and closes it again at once, so a reader that does open
// the FIFO gets an empty file and the test fails on what follows instead of hanging. Once the reading phase
// is over, `holdReadingEnd()` opens the reading end here, so that a writer that opens the FIFO does not wait
// either and what it wrote shows in `written()`.
//
// Keep the object inside the lifetime of the directory that holds the FIFO: the destructor finds it by name
// to release the thread when nothing opened the FIFO.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace testsupport
{

class FifoWithWriter
{
public:
    explicit FifoWithWriter(std::filesystem::path path) : path(std::move(path))
    {
        if (::mkfifo(this->path.c_str(), 0600) != 0)
            return;
        writer = std::thread(
            [fifo = this->path]
            {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            });
    }
    ~FifoWithWriter()
    {
        if (!writer.joinable())
            return;
        holdReadingEnd(); // lets the thread's open return if nothing opened the FIFO
        writer.join();
        if (readingEnd >= 0)
            ::close(readingEnd);
    }
    FifoWithWriter(const FifoWithWriter&) = delete;
    FifoWithWriter& operator=(const FifoWithWriter&) = delete;

    // False when the FIFO could not be made.
    bool made() const { return writer.joinable(); }

    // Opens the reading end without waiting and keeps it open: from now on a writer does not wait.
    void holdReadingEnd()
    {
        if (readingEnd < 0)
            readingEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }

    // What writers have left in the FIFO since the reading end was held, without waiting for more.
    std::string written()
    {
        std::string text;
        char chunk[4096];
        ssize_t count = 0;
        while (readingEnd >= 0 && (count = ::read(readingEnd, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(count));
        return text;
    }

private:
    std::filesystem::path path;
    std::thread writer;
    int readingEnd = -1;
};

} // namespace testsupport
