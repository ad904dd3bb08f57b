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
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_applied = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the system refused the limit (a hard limit below it).
    bool applied() const { return m_applied; }

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int) = SIG_DFL;
    bool m_applied = false;
};

} // namespace testsupport
