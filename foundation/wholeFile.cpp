// Replacing a kept file whole or not at all, and setting an unusable one aside (wholeFile.h).
#include "wholeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static std::atomic<WholeFileStepHook> stepHook{nullptr};

void setWholeFileStepHook(WholeFileStepHook hook)
{
    stepHook.store(hook);
}

// 0 to go on with `step`, or the error the test's hook makes it fail with.
static int prv_beforeStep(WholeFileStep step)
{
    const WholeFileStepHook hook = stepHook.load();
    return hook ? hook(step) : 0;
}

static std::string prv_because(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

static std::string prv_folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of `bytes` to `fd`; 0 or the error.
static int prv_writeAll(int fd, const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t count = ::write(fd, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

// A name beside `path` that nothing else uses, created exclusively (so no link or file of someone else's
// is written through) and without waiting; -1 with `error` set when none can be made.
static int prv_createBeside(const std::string& path, mode_t mode, std::string& tempPath, int& error)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        tempPath = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0)
            return fd;
        error = errno;
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

// The new file's bytes, written whole and made durable; 0 or the error. Closes `fd`.
static int prv_fill(int fd, const std::string& contents, mode_t keepMode, bool keepTheMode)
{
    const std::size_t half = contents.size() / 2;
    int error = prv_writeAll(fd, contents.data(), half);
    if (error == 0)
        error = prv_beforeStep(WholeFileStep::WriteSecondHalf);
    if (error == 0)
        error = prv_writeAll(fd, contents.data() + half, contents.size() - half);
    // The umask applied at creation: the old file's bits come back whole.
    if (error == 0 && keepTheMode && ::fchmod(fd, keepMode) != 0)
        error = errno;
    if (error == 0)
        error = prv_beforeStep(WholeFileStep::Sync);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // A file system that reports a failed write only at the close (a network one) fails here.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}

// The rename itself made durable. Some file systems cannot sync a folder (EINVAL): the new file is in
// place all the same, and the save is not reported as failed for it.
static void prv_syncFolder(const std::string& folder)
{
    if (prv_beforeStep(WholeFileStep::SyncFolder) != 0)
        return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool replaceFileWhole(const std::string& path, const std::string& contents, std::string& reason)
{
    reason.clear();
    struct stat info
    {
    };
    bool keepTheMode = false;
    mode_t mode = 0666;
    if (::lstat(path.c_str(), &info) == 0)
    {
        if (S_ISREG(info.st_mode))
        {
            keepTheMode = true;
            mode = info.st_mode & 07777;
        }
        else if (!S_ISLNK(info.st_mode))
        {
            reason = "not a regular file";
            return false;
        }
    }

    std::string tempPath;
    int error = prv_beforeStep(WholeFileStep::Create);
    const int fd = error == 0 ? prv_createBeside(path, keepTheMode ? mode : 0666, tempPath, error) : -1;
    if (fd < 0)
    {
        reason = prv_because("cannot be opened", error);
        return false;
    }
    error = prv_fill(fd, contents, mode, keepTheMode);
    if (error == 0)
        error = prv_beforeStep(WholeFileStep::Rename);
    if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        ::unlink(tempPath.c_str());
        // A folder that took the place between the look and the rename.
        reason = (error == EISDIR) ? "not a regular file" : prv_because("cannot be written", error);
        return false;
    }
    prv_syncFolder(prv_folderOf(path));
    return true;
}

bool setFileAside(const std::string& path, std::string& keptAs, std::string& reason)
{
    keptAs.clear();
    reason.clear();
    const std::string aside = path + ".refused";
    // Never over an earlier refused file. The entry itself is renamed, so a symbolic link is set aside as
    // a link. A file system that cannot refuse to replace gets a look first instead.
    int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
    {
        struct stat info
        {
        };
        if (::lstat(aside.c_str(), &info) == 0)
            errno = EEXIST;
        else
            result = ::rename(path.c_str(), aside.c_str());
    }
    if (result != 0)
    {
        const int error = errno;
        reason = error == EEXIST ? aside + " is taken" : prv_because("cannot be set aside", error);
        return false;
    }
    keptAs = aside;
    return true;
}
