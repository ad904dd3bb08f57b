// Captures what the program writes to the standard output or error stream (fd 1 or 2) into a temporary
// file, so a test can check the exact lines, whichever thread wrote them (see capturedStreams.h for the
// C++ streams alone).
#pragma once

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport
{

class OutputCapture
{
public:
    explicit OutputCapture(int fd) : capturedFd(fd)
    {
        flushAll();
        char path[] = "/tmp/velkor-capture-XXXXXX";
        captureFile = mkstemp(path);
        capturePath = path;
        savedFd = dup(capturedFd);
        dup2(captureFile, capturedFd);
    }
    ~OutputCapture()
    {
        restore();
        close(captureFile);
        unlink(capturePath.c_str());
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Every line written so far.
    std::vector<std::string> lines() const
    {
        flushAll();
        std::ifstream in(capturePath);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

    void restore()
    {
        if (savedFd < 0)
            return;
        flushAll();
        dup2(savedFd, capturedFd);
        close(savedFd);
        savedFd = -1;
    }

private:
    static void flushAll()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
    }

    int capturedFd;
    int captureFile = -1;
    int savedFd = -1;
    std::string capturePath;
};

} // namespace testsupport
