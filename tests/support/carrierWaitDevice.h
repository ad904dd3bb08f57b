// A device whose open waits for a carrier that never comes, the way a modem line or a UART with carrier
// detect does until the other end answers: an open without O_NONBLOCK does not return until the test
// ends it, one with O_NONBLOCK returns at once. It is a file served by this test process through the
// kernel's user-space file system interface (/dev/fuse), in a mount namespace of the test's own; it is
// not a terminal, so an open that gets through then fails on the terminal settings.
//
// Needs root and /dev/fuse; refusal() says why not otherwise, and the test skips.
#pragma once

#include <linux/fuse.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CarrierWaitDevice
{
public:
    CarrierWaitDevice()
    {
        if (geteuid() != 0)
        {
            refusalText = "mounting the device needs root";
            return;
        }
        // Once per process, before its threads: the mount stays inside the test process.
        static const bool ownNamespace =
            unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!ownNamespace)
        {
            refusalText = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        fuseFd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuseFd < 0)
        {
            refusalText = std::string("/dev/fuse: ") + std::strerror(errno);
            return;
        }
        char pattern[] = "/tmp/velkor-modem-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
        {
            refusalText = "mkdtemp failed";
            return;
        }
        directory = pattern;
        const std::string options = "fd=" + std::to_string(fuseFd) + ",rootmode=40000,user_id=0,group_id=0";
        if (mount("velkor-modem", directory.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        {
            refusalText = std::string("mounting refused: ") + std::strerror(errno);
            return;
        }
        mounted = true;
        serverThread = std::thread([this] { serve(); });
    }

    ~CarrierWaitDevice()
    {
        // Lets a waiting open fail, stops the server, then ends the connection.
        answerWaitingOpens(-EIO);
        stop.store(true);
        if (serverThread.joinable())
            serverThread.join();
        if (mounted)
            umount2(directory.c_str(), MNT_DETACH);
        if (fuseFd >= 0)
            close(fuseFd);
        if (!directory.empty())
            rmdir(directory.c_str());
    }
    CarrierWaitDevice(const CarrierWaitDevice&) = delete;
    CarrierWaitDevice& operator=(const CarrierWaitDevice&) = delete;

    // Empty when the device is there, else why not.
    const std::string& refusal() const { return refusalText; }
    // A name the serial link takes as it is: it begins with "/dev/".
    std::string portName() const { return "/dev/.." + directory + "/ttyModem"; }
    // The carrier never comes: every waiting open fails with `error`.
    void answerWaitingOpens(int error)
    {
        std::lock_guard<std::mutex> lock(waitingMutex);
        for (std::uint64_t unique : waitingRequests)
            reply(unique, error, nullptr, 0);
        waitingRequests.clear();
    }

private:
    static constexpr std::uint64_t kDeviceNode = 2;

    void reply(std::uint64_t unique, int error, const void* body, std::size_t size)
    {
        std::vector<char> message(sizeof(fuse_out_header) + size);
        fuse_out_header header{};
        header.len = static_cast<std::uint32_t>(message.size());
        header.error = error;
        header.unique = unique;
        std::memcpy(message.data(), &header, sizeof header);
        if (size != 0)
            std::memcpy(message.data() + sizeof header, body, size);
        (void)!write(fuseFd, message.data(), message.size());
    }

    static fuse_attr attributesOf(std::uint64_t node)
    {
        fuse_attr attr{};
        attr.ino = node;
        attr.nlink = 1;
        attr.mode = node == FUSE_ROOT_ID ? (S_IFDIR | 0755) : (S_IFREG | 0666);
        return attr;
    }

    void serve()
    {
        std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 65536);
        while (!stop.load())
        {
            pollfd ready{fuseFd, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t got = read(fuseFd, buffer.data(), buffer.size());
            if (got < 0 && (errno == EINTR || errno == ENOENT))
                continue;
            if (got < static_cast<ssize_t>(sizeof(fuse_in_header)))
                return; // unmounted
            fuse_in_header in;
            std::memcpy(&in, buffer.data(), sizeof in);
            const char* body = buffer.data() + sizeof in;
            switch (in.opcode)
            {
            case FUSE_INIT:
            {
                fuse_init_out out{};
                out.major = FUSE_KERNEL_VERSION;
                out.minor = FUSE_KERNEL_MINOR_VERSION;
                out.max_write = 4096;
                reply(in.unique, 0, &out, sizeof out);
                break;
            }
            case FUSE_LOOKUP:
            {
                if (in.nodeid != FUSE_ROOT_ID || std::strcmp(body, "ttyModem") != 0)
                {
                    reply(in.unique, -ENOENT, nullptr, 0);
                    break;
                }
                fuse_entry_out out{};
                out.nodeid = kDeviceNode;
                out.attr = attributesOf(kDeviceNode);
                reply(in.unique, 0, &out, sizeof out);
                break;
            }
            case FUSE_GETATTR:
            {
                fuse_attr_out out{};
                out.attr = attributesOf(in.nodeid);
                reply(in.unique, 0, &out, sizeof out);
                break;
            }
            case FUSE_OPEN:
            {
                fuse_open_in open;
                std::memcpy(&open, body, sizeof open);
                if (open.flags & O_NONBLOCK)
                {
                    fuse_open_out out{};
                    out.fh = 1;
                    reply(in.unique, 0, &out, sizeof out);
                }
                else
                {
                    std::lock_guard<std::mutex> lock(waitingMutex);
                    waitingRequests.push_back(in.unique);
                }
                break;
            }
            case FUSE_IOCTL:
                reply(in.unique, -ENOTTY, nullptr, 0);
                break;
            case FUSE_FLUSH:
            case FUSE_RELEASE:
                reply(in.unique, 0, nullptr, 0);
                break;
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET:
            case FUSE_INTERRUPT:
                break; // no answer expected
            default:
                reply(in.unique, -ENOSYS, nullptr, 0);
                break;
            }
        }
    }

    std::string refusalText;
    std::string directory;
    int fuseFd = -1;
    bool mounted = false;
    std::atomic<bool> stop{false};
    std::thread serverThread;
    std::mutex waitingMutex;
    std::vector<std::uint64_t> waitingRequests;
};
