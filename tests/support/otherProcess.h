// Another process at the same serial device: one that holds it the way serial programs do while a test
// runs, or one that tries to open it once. For the tests of exclusive opens.
#pragma once

#include "serialLink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace otherprocess
{

// How the other process opens the device.
enum class Opener
{
    LockingTool,     // opens it and takes the advisory lock, as serial tools do
    VelkorLink,      // this program's serial link: a second Velkor
    UnprivilegedOpen // a plain open as an ordinary user, with no lock
};

inline const char* nameOf(Opener opener)
{
    switch (opener)
    {
    case Opener::LockingTool:
        return "a locking serial tool";
    case Opener::VelkorLink:
        return "a second Velkor";
    case Opener::UnprivilegedOpen:
        return "an ordinary user's plain open";
    }
    return "";
}

// In the child: 0 when the device is now held open, else the errno (or 100 + the link's code) of the
// refusal.
inline int prv_openIn(const std::string& path, Opener opener)
{
    switch (opener)
    {
    case Opener::LockingTool:
    {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return errno;
        return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    }
    case Opener::VelkorLink:
    {
        const BrelmCode_t code = openCOMPort(path, 9600, 0, 0);
        return code == CODE_SUCCESS ? 0 : 100 + code;
    }
    case Opener::UnprivilegedOpen:
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return EPERM;
        return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) >= 0 ? 0 : errno;
    }
    return EINVAL;
}

// Opens the device in a child process that ends at once: what prv_openIn returned there.
inline int tryOnce(const std::string& path, Opener opener)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(prv_openIn(path, opener));
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child process that holds the device open from construction to destruction.
class Holder
{
public:
    Holder(const std::string& path, Opener opener)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
        {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        childPid = fork();
        if (childPid == 0)
        {
            close(ready[0]);
            close(release[1]);
            const char result = prv_openIn(path, opener) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &result, 1);
            char byte;
            (void)!read(release[0], &byte, 1); // returns when the test lets go
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        releaseFd = release[1];
        char result = 'n';
        (void)!read(ready[0], &result, 1);
        close(ready[0]);
        holding = result == 'y';
    }
    ~Holder()
    {
        if (releaseFd >= 0)
            close(releaseFd);
        if (childPid > 0)
            waitpid(childPid, nullptr, 0);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holds() const { return holding; }

private:
    pid_t childPid = -1;
    int releaseFd = -1;
    bool holding = false;
};

} // namespace otherprocess
