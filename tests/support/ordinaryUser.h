// A check run as an ordinary user, for the cases about files the program may not read: root (which the
// test command runs as in CI) reads and lists everything whatever the permissions say. The check runs in a
// child process that, when the test runs as root, first drops to the user and group nobody (65534, no
// supplementary groups), so that the permissions hold for it; otherwise the child keeps the test's user.
// The check reports through the text it returns, which the test then examines: an assertion inside the
// child would not reach the test. The child ends with _exit, so nothing the test owns is cleaned up twice
// (a temporary directory is removed by the test, not by the child).
//
// The files the check reads must be reachable by that user: a temporary directory is made for its owner
// alone, so open it to others (for example `permissions(dir, others_exec | others_read, add)`) first.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace testsupport
{

struct OrdinaryUserRun
{
    enum class Outcome
    {
        Ran,        // `output` holds what the check returned
        CannotDrop, // the child could not become an ordinary user: skip the case, saying `whyNot`
        Failed      // the child failed or was lost: fail the case, saying `whyNot`
    };
    Outcome outcome = Outcome::Failed;
    std::string output;
    std::string whyNot;
};

inline OrdinaryUserRun runAsOrdinaryUser(const std::function<std::string()>& check)
{
    OrdinaryUserRun run;
    int ends[2];
    if (pipe(ends) != 0)
    {
        run.whyNot = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t child = fork();
    if (child < 0)
    {
        run.whyNot = std::string("no child process: ") + std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return run;
    }
    if (child == 0)
    {
        close(ends[0]);
        // The first byte says whether the check ran ('+') or why not ('-' and the reason).
        std::string message = "+";
        if (geteuid() == 0)
        {
            const gid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
                message = std::string("-cannot become the user nobody (65534): ") + std::strerror(errno);
            else if (geteuid() == 0 || getegid() == 0)
                message = "-still root after dropping to the user nobody";
        }
        if (message == "+")
            message += check();
        size_t done = 0;
        while (done < message.size())
        {
            const ssize_t n = write(ends[1], message.data() + done, message.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(ends[1]);
    std::string message;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        message.append(buffer, static_cast<size_t>(n));
    }
    close(ends[0]);
    int status = 0;
    pid_t waited = 0;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty())
    {
        run.whyNot = "the child process failed (status " + std::to_string(status) + ")";
        return run;
    }
    if (message[0] == '-')
    {
        run.outcome = OrdinaryUserRun::Outcome::CannotDrop;
        run.whyNot = message.substr(1);
        return run;
    }
    run.outcome = OrdinaryUserRun::Outcome::Ran;
    run.output = message.substr(1);
    return run;
}

} // namespace testsupport
