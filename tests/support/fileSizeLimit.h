// A disk that refuses bytes past a given file size, without root: RLIMIT_FSIZE for the lifetime of the
// object. A write across the limit is cut short at it and the next one fails with EFBIG ("File too
// large"), as a write to a full disk is cut short and then fails with ENOSPC. SIGXFSZ, which would end
// the process, is ignored meanwhile. The limit holds for every file the process writes, a captured output
// stream too: keep it above what the test captures meanwhile.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport
{

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        limitApplied = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the system refused the limit (a hard limit below it).
    bool applied() const { return limitApplied; }

private:
    rlimit previous{};
    void (*previousSignal)(int) = SIG_DFL;
    bool limitApplied = false;
};

} // namespace testsupport
