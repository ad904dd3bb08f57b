// Reading a named file without blocking and within a size (regularFile.h).
#include "regularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

// Closes the descriptor on every way out.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

} // namespace

static FileRead prv_refuse(std::string& contents, std::string& reason, std::string why)
{
    contents.clear();
    contents.shrink_to_fit();
    reason = std::move(why);
    return FileRead::Refused;
}

static std::string prv_tooLarge(std::size_t maxBytes)
{
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                         std::string& reason)
{
    contents.clear();
    reason.clear();

    // Looked at before it is opened: opening a device can act on it (a serial port's lines change on
    // open), and opening a FIFO for reading waits for a writer.
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
    {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
        {
            reason = "not found";
            return FileRead::Missing;
        }
        return prv_refuse(contents, reason, std::string("cannot be checked: ") + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode))
        return prv_refuse(contents, reason, "not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return prv_refuse(contents, reason, prv_tooLarge(maxBytes));

    // Without blocking all the same, and checked again on the descriptor itself, so that an entry swapped
    // for a FIFO between the look and the open is refused as well.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
    {
        const int error = errno;
        if (error == ENOENT)
        {
            reason = "not found";
            return FileRead::Missing;
        }
        return prv_refuse(contents, reason, std::string("cannot be opened: ") + std::strerror(error));
    }
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return prv_refuse(contents, reason, "not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return prv_refuse(contents, reason, prv_tooLarge(maxBytes));

    contents.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;)
    {
        // One byte past the limit is asked for, so that a file that grew past it is told from one that
        // ends exactly there.
        const std::size_t left = maxBytes - contents.size();
        const ssize_t count = ::read(file.get(), chunk, left < sizeof chunk ? left + 1 : sizeof chunk);
        if (count == 0)
            return FileRead::Read;
        if (count < 0)
        {
            const int error = errno;
            if (error == EINTR)
                continue;
            return prv_refuse(contents, reason, std::string("cannot be read: ") + std::strerror(error));
        }
        if (contents.size() + static_cast<std::size_t>(count) > maxBytes)
            return prv_refuse(contents, reason, prv_tooLarge(maxBytes));
        contents.append(chunk, static_cast<std::size_t>(count));
    }
}
