// Everything the code under test writes to std::cout and std::cerr while a CapturedStreams lives, kept
// apart per stream. It swaps the streams' buffers, so it sees only what goes through the two C++ streams
// (printf and other threads' writes to the descriptors are OutputCapture's job, see outputCapture.h).
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace testsupport
{

class CapturedStreams
{
public:
    CapturedStreams() : oldOut(std::cout.rdbuf(out.rdbuf())), oldErr(std::cerr.rdbuf(err.rdbuf())) {}
    ~CapturedStreams()
    {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    }
    CapturedStreams(const CapturedStreams&) = delete;
    CapturedStreams& operator=(const CapturedStreams&) = delete;

    std::string stdoutText() const { return out.str(); }
    std::string stderrText() const { return err.str(); }
    void clear()
    {
        out.str("");
        err.str("");
    }

private:
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* oldOut;
    std::streambuf* oldErr;
};

} // namespace testsupport
