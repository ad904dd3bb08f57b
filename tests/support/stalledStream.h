// A standard stream that nobody reads: fd 1 or 2 replaced by a pipe filled to the brim, as when the
// program's output goes to a launcher or a journal that has stopped taking it. The next write to the
// stream waits until the test drains the pipe, so a test can see what the program still does while one
// of its threads waits to write a line.
//
// While it stalls, the test thread writes nothing to that stream itself (GoogleTest prints to the standard
// output): keep what is checked in variables and assert after release.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace testsupport
{

class StalledStream
{
public:
    explicit StalledStream(int fd) : streamFd(fd)
    {
        std::fflush(nullptr);
        // A pipe closed under a waiting writer must not end the test program.
        std::signal(SIGPIPE, SIG_IGN);
        if (pipe(ends) != 0)
            return;
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, kFiller);
        while (write(ends[1], filler.data(), filler.size()) > 0 || errno == EINTR)
        {
        }
        // Nothing more fits, not even one byte.
        while (write(ends[1], filler.data(), 1) > 0 || errno == EINTR)
        {
        }
        fcntl(ends[1], F_SETFL, 0);
        savedFd = dup(streamFd);
        dup2(ends[1], streamFd);
    }
    ~StalledStream()
    {
        release("");
        close(ends[0]);
        close(ends[1]);
    }
    StalledStream(const StalledStream&) = delete;
    StalledStream& operator=(const StalledStream&) = delete;

    bool stalled() const { return savedFd >= 0; }

    // Drains the pipe until what was written to it after the filler ends with `ending` (or 20 s have
    // passed), then puts the stream back; returns that text. A writer that waited goes on meanwhile, and
    // one that had not begun its write yet still writes into the pipe: the stream is put back only once
    // the line has come.
    std::string release(const std::string& ending)
    {
        if (savedFd < 0)
            return text;
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!endsWith(ending) && std::chrono::steady_clock::now() < deadline)
        {
            char chunk[4096];
            const ssize_t n = read(ends[0], chunk, sizeof chunk);
            if (n > 0)
            {
                for (ssize_t i = 0; i < n; ++i)
                {
                    if (chunk[i] != kFiller)
                        text += chunk[i];
                }
            }
            else
            {
                // Until the writer adds more (or the time left is up).
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                pollfd more{ends[0], POLLIN, 0};
                poll(&more, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            }
        }
        dup2(savedFd, streamFd);
        close(savedFd);
        savedFd = -1;
        return text;
    }

private:
    static constexpr char kFiller = '\x01';

    bool endsWith(const std::string& ending) const
    {
        return text.size() >= ending.size() &&
               text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    }

    int streamFd;
    int ends[2] = {-1, -1};
    int savedFd = -1;
    std::string text;
};

} // namespace testsupport
