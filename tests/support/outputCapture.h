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
    explicit OutputCapture(int fd) : m_fd(fd)
    {
        flushAll();
        char path[] = "/tmp/velkor-capture-XXXXXX";
        m_file = mkstemp(path);
        m_path = path;
        m_saved = dup(m_fd);
        dup2(m_file, m_fd);
    }
    ~OutputCapture()
    {
        restore();
        close(m_file);
        unlink(m_path.c_str());
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Every line written so far.
    std::vector<std::string> lines() const
    {
        flushAll();
        std::ifstream in(m_path);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

    void restore()
    {
        if (m_saved < 0)
            return;
        flushAll();
        dup2(m_saved, m_fd);
        close(m_saved);
        m_saved = -1;
    }

private:
    static void flushAll()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
    }

    int m_fd;
    int m_file = -1;
    int m_saved = -1;
    std::string m_path;
};

} // namespace testsupport
