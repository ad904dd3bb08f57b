// A /dev of the test's own: the test process moves into a mount namespace of its own (what
// `unshare --mount --propagation private` does) and mounts an empty tmpfs over /dev, where a test links
// pseudo-terminals under tty* names or leaves it empty. Needs root; on refusal the tests skip.
//
// The pseudo-terminals' own directory is bound to a place beside /dev first, so the links can point at
// their slaves while the tmpfs hides /dev/pts. Open a pseudo-terminal before mountEmpty (opening one needs
// /dev/ptmx).
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class PrivateDev
{
public:
    // Once per process, before any thread starts. Empty on success, else why the tests must skip.
    static std::string enter()
    {
        static std::string refusal = prv_enter();
        return refusal;
    }

    PrivateDev() = default;
    ~PrivateDev() { unmount(); }
    PrivateDev(const PrivateDev&) = delete;
    PrivateDev& operator=(const PrivateDev&) = delete;

    // A fresh, empty /dev.
    void mountEmpty()
    {
        unmount();
        ASSERT_EQ(mount("velkor-dev", "/dev", "tmpfs", 0, "mode=0755"), 0) << std::strerror(errno);
        mounted = true;
    }
    // A fresh /dev holding only the pseudo-terminals and their multiplexer, for a program that opens a
    // pseudo-terminal of its own after the mount (the virtual device).
    void mountWithPseudoTerminals()
    {
        mountEmpty();
        ASSERT_EQ(mkdir("/dev/pts", 0755), 0) << std::strerror(errno);
        ASSERT_EQ(mount(ptsAside().c_str(), "/dev/pts", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(symlink("pts/ptmx", "/dev/ptmx"), 0) << std::strerror(errno);
    }
    void unmount()
    {
        if (mounted)
            umount2("/dev", MNT_DETACH);
        mounted = false;
    }

    // /dev/<name> -> the slave of the pseudo-terminal whose path is "/dev/pts/N".
    static void linkPty(const std::string& name, const std::string& slavePath)
    {
        const std::string target = ptsAside() + slavePath.substr(slavePath.rfind('/'));
        ASSERT_EQ(symlink(target.c_str(), ("/dev/" + name).c_str()), 0) << std::strerror(errno);
    }
    static void link(const std::string& name, const std::string& target)
    {
        ASSERT_EQ(symlink(target.c_str(), ("/dev/" + name).c_str()), 0) << std::strerror(errno);
    }
    static void characterDevice(const std::string& name, unsigned major, unsigned minor)
    {
        ASSERT_EQ(mknod(("/dev/" + name).c_str(), S_IFCHR | 0600, makedev(major, minor)), 0)
            << std::strerror(errno);
    }
    static void remove(const std::string& name) { ASSERT_EQ(unlink(("/dev/" + name).c_str()), 0); }

private:
    static std::string& ptsAside()
    {
        static std::string path;
        return path;
    }

    static std::string prv_enter()
    {
        if (geteuid() != 0)
            return "a private /dev needs root";
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("unshare refused: ") + std::strerror(errno);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("private propagation refused: ") + std::strerror(errno);
        char aside[] = "/tmp/velkor-pts-XXXXXX";
        if (mkdtemp(aside) == nullptr)
            return "mkdtemp failed";
        // Only this namespace sees the binding; the empty directory is all that is left behind outside.
        if (mount("/dev/pts", aside, nullptr, MS_BIND, nullptr) != 0)
        {
            rmdir(aside);
            return std::string("binding /dev/pts refused: ") + std::strerror(errno);
        }
        ptsAside() = aside;
        std::atexit(
            []
            {
                umount2(ptsAside().c_str(), MNT_DETACH);
                rmdir(ptsAside().c_str());
            });
        return "";
    }

    bool mounted = false;
};
