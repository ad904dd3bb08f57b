// The serial link against a pseudo-terminal: line settings, failed opens, the writes it refuses, the
// descriptor 0 that a program started without standard input gets for its port, and exclusive opens
// against other processes.
//
// Index of this file:
// [SECTION] Line settings
// [SECTION] Opening
// [SECTION] Writes
// [SECTION] Descriptor zero
// [SECTION] Exclusive opens
#include "serialLink.h"

#include "carrierWaitDevice.h"
#include "otherProcess.h"
#include "outputCapture.h"
#include "ptyDevice.h"
#include "serialLinkInternal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>

using testsupport::OutputCapture;

//-----------------------------------------------------------------------------
// [SECTION] Line settings
//-----------------------------------------------------------------------------

struct ParityCase
{
    uint8_t parity;
    uint8_t stopBits;
    bool parityOn;
    bool oddParity;
    bool twoStopBits;
};

static void PrintTo(const ParityCase& c, std::ostream* os)
{
    *os << "parity " << int(c.parity) << ", stop bits " << int(c.stopBits);
}

class LineSettings : public testing::TestWithParam<ParityCase>
{
};

TEST_P(LineSettings, MapsParityAndStopBitCodes)
{
    const ParityCase& c = GetParam();
    termios tty;
    std::memset(&tty, 0xff, sizeof tty); // whatever the device had before must not survive
    ASSERT_TRUE(buildLineSettings(tty, 9600, c.stopBits, c.parity));
    EXPECT_EQ((tty.c_cflag & PARENB) != 0, c.parityOn);
    EXPECT_EQ((tty.c_cflag & PARODD) != 0, c.oddParity);
    EXPECT_EQ((tty.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ(tty.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tty.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(tty.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tty.c_iflag, 0u);
    EXPECT_EQ(tty.c_oflag, 0u);
    EXPECT_EQ(tty.c_lflag, 0u);
    EXPECT_EQ(tty.c_cc[VMIN], 0);
    EXPECT_EQ(tty.c_cc[VTIME], 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, LineSettings,
                         testing::Values(ParityCase{0, 0, false, false, false}, // None, "1"
                                         ParityCase{1, 1, true, false, false},  // Even, "1.5"
                                         ParityCase{2, 2, true, true, true},    // Odd, "2"
                                         ParityCase{7, 9, false, false, false}  // unknown codes
                                         ));

TEST(LineSettings, AcceptsOnlyTheFiveBaudRates)
{
    const std::pair<uint32_t, speed_t> accepted[] = {
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const auto& [rate, speed] : accepted)
    {
        termios tty;
        ASSERT_TRUE(buildLineSettings(tty, rate, 0, 0)) << rate;
        EXPECT_EQ(cfgetospeed(&tty), speed) << rate;
        EXPECT_EQ(cfgetispeed(&tty), speed) << rate;
    }
    for (uint32_t rate : {0u, 4800u, 9601u, 230400u})
    {
        termios tty;
        EXPECT_FALSE(buildLineSettings(tty, rate, 0, 0)) << rate;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Opening
//-----------------------------------------------------------------------------

TEST(SerialLink, OpenConfiguresTheDevice)
{
    PtyDevice device;
    ASSERT_EQ(openCOMPort(device.path(), 57600, 2, 2), CODE_SUCCESS);
    const int fd = hSerial.load();
    ASSERT_GE(fd, 0);

    // A pseudo-terminal keeps everything but the parity-enable bit (it forces no parity).
    termios tty;
    ASSERT_EQ(tcgetattr(device.slave(), &tty), 0);
    EXPECT_EQ(cfgetispeed(&tty), static_cast<speed_t>(B57600));
    EXPECT_NE(tty.c_cflag & CSTOPB, 0u);
    EXPECT_NE(tty.c_cflag & PARODD, 0u);
    EXPECT_EQ(tty.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tty.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tty.c_cc[VMIN], 0);
    EXPECT_EQ(tty.c_cc[VTIME], 0);

    // Reads return at once with nothing there, and report it as nothing rather than as an error.
    char byte;
    EXPECT_EQ(read(fd, &byte, 1), 0);

    EXPECT_EQ(closeCOMPort(), 0);
    EXPECT_EQ(hSerial.load(), -1);
    EXPECT_EQ(closeCOMPort(), -1);
}

// A device whose open waits for the carrier (a modem line, a UART with carrier detect) must not hang the
// program in the click that opens it: the open returns at once, and this device, not being a terminal,
// is then refused on its line settings.
TEST(SerialLink, OpeningDoesNotWaitForTheCarrier)
{
    CarrierWaitDevice modem;
    if (!modem.refusal().empty())
        GTEST_SKIP() << modem.refusal();
    OutputCapture err(2);
    std::promise<BrelmCode_t> opened;
    std::future<BrelmCode_t> result = opened.get_future();
    std::thread opener([&] { opened.set_value(openCOMPort(modem.portName(), 9600, 0, 0)); });
    const bool returned = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A waiting open gives up now, so the opener ends either way.
    modem.answerWaitingOpens(-EIO);
    opener.join();
    err.restore();
    EXPECT_TRUE(returned) << "the open waited for the carrier";
    EXPECT_EQ(result.get(), CODE_CONFIG_FAILED);
    EXPECT_EQ(err.lines(), std::vector<std::string>{std::string("Error getting serial port attributes: ") +
                                                    std::strerror(ENOTTY)});
    EXPECT_EQ(hSerial.load(), -1);
}

TEST(SerialLink, PrefixesBareNamesWithDev)
{
    PtyDevice device;
    const std::string bare = device.path().substr(std::strlen("/dev/")); // "pts/N"
    ASSERT_EQ(openCOMPort(bare, 9600, 0, 0), CODE_SUCCESS);
    EXPECT_EQ(writeSerialString("x"), CODE_SUCCESS);
    closeCOMPort();
}

struct FailedOpenCase
{
    std::string name;
    uint32_t baudRate;
    BrelmCode_t code;
    std::string line;
};

static void PrintTo(const FailedOpenCase& c, std::ostream* os)
{
    *os << "name '" << c.name << "'";
}

class SerialLinkFailedOpen : public testing::TestWithParam<FailedOpenCase>
{
};

TEST_P(SerialLinkFailedOpen, ReportsOnceAndLeavesNoPortOpen)
{
    const FailedOpenCase& c = GetParam();
    OutputCapture err(2);
    EXPECT_EQ(openCOMPort(c.name, c.baudRate, 0, 0), c.code);
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(hSerial.load(), -1);
    EXPECT_EQ(writeSerialString("AT"), CODE_WRITE_REFUSED);
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialLinkFailedOpen,
                         testing::Values(
                             // The empty name opens "/dev/" itself.
                             FailedOpenCase{"", 9600, CODE_OPEN_FAILED,
                                            std::string("Error opening serial port: ") + strerror(EISDIR)},
                             FailedOpenCase{"ttyVelkorMissing", 9600, CODE_OPEN_FAILED,
                                            std::string("Error opening serial port: ") + strerror(ENOENT)},
                             FailedOpenCase{"null", 9600, CODE_CONFIG_FAILED,
                                            std::string("Error getting serial port attributes: ") +
                                                strerror(ENOTTY)}));

TEST(SerialLink, UnsupportedBaudRateClosesTheDeviceAgain)
{
    PtyDevice device;
    OutputCapture err(2);
    EXPECT_EQ(openCOMPort(device.path(), 4800, 0, 0), CODE_OPEN_FAILED);
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{"Unsupported baud rate: 4800"});
    EXPECT_EQ(hSerial.load(), -1);
    EXPECT_EQ(writeSerialString("AT"), CODE_WRITE_REFUSED);
}

//-----------------------------------------------------------------------------
// [SECTION] Writes
//-----------------------------------------------------------------------------

TEST(SerialLink, RefusesWritesItCannotMake)
{
    const unsigned char bytes[] = {'A', 'T'};
    EXPECT_EQ(writeSerialData(bytes, 2), CODE_WRITE_REFUSED); // before any open

    PtyDevice device;
    ASSERT_EQ(openCOMPort(device.path(), 9600, 0, 0), CODE_SUCCESS);
    EXPECT_EQ(writeSerialData(bytes, 0), CODE_WRITE_REFUSED);
    EXPECT_EQ(writeSerialData(nullptr, 2), CODE_WRITE_REFUSED);
    EXPECT_EQ(writeSerialString(""), CODE_WRITE_REFUSED);
    closeCOMPort();
    EXPECT_EQ(writeSerialData(bytes, 2), CODE_WRITE_REFUSED);
    EXPECT_EQ(device.receivedByDevice(), "");
}

TEST(SerialLink, WritesTheFourBytesAsGiven)
{
    PtyDevice device;
    ASSERT_EQ(openCOMPort(device.path(), 9600, 0, 0), CODE_SUCCESS);
    EXPECT_EQ(writeSerialString("AT\r\n"), CODE_SUCCESS);
    std::string received;
    ASSERT_TRUE(PtyDevice::waitFor(
        [&]
        {
            received += device.receivedByDevice();
            return received.size() >= 4;
        }));
    EXPECT_EQ(received, "AT\r\n");
    closeCOMPort();
}

TEST(SerialLink, WriteToAVanishedDeviceFails)
{
    PtyDevice device;
    ASSERT_EQ(openCOMPort(device.path(), 9600, 0, 0), CODE_SUCCESS);
    device.closeMaster();
    EXPECT_EQ(writeSerialString("AT"), CODE_WRITE_FAILED);
    closeCOMPort();
}

// A device that takes no input (its buffers full, nobody reading) must not freeze the caller, the main
// thread, for good: the write gives up and says so. Every write before it reached the device whole.
TEST(SerialLink, ADeviceThatTakesNothingFailsTheWriteInsteadOfBlocking)
{
    PtyDevice device;
    ASSERT_EQ(openCOMPort(device.path(), 9600, 0, 0), CODE_SUCCESS);

    std::string block(4096, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>('0' + i % 61);
    // Far more than any terminal buffers: the device's side is never read while this runs.
    std::future<std::pair<int, BrelmCode_t>> writes = std::async(std::launch::async,
        [&]
        {
            int accepted = 0;
            BrelmCode_t code = CODE_SUCCESS;
            while (accepted < 1024 && (code = writeSerialString(block)) == CODE_SUCCESS)
                ++accepted;
            return std::make_pair(accepted, code);
        });

    std::string received;
    const bool returned = PtyDevice::waitFor(
        [&] { return writes.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        std::chrono::seconds(60));
    // Take what waits at the device, which also frees a write still blocked, so the test ends either way.
    while (writes.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        received += device.receivedByDevice();
    ASSERT_TRUE(returned) << "the write blocked until the device read its input";
    const auto [accepted, code] = writes.get();
    EXPECT_EQ(code, CODE_WRITE_FAILED);
    ASSERT_LT(accepted, 1024);

    PtyDevice::waitFor(
        [&]
        {
            received += device.receivedByDevice();
            return received.size() >= static_cast<size_t>(accepted) * block.size();
        });
    ASSERT_GE(received.size(), static_cast<size_t>(accepted) * block.size());
    for (int n = 0; n < accepted; ++n)
        ASSERT_EQ(received.compare(static_cast<size_t>(n) * block.size(), block.size(), block), 0)
            << "block " << n;

    // Once the device takes bytes again, so does the link.
    EXPECT_EQ(writeSerialString("AT\r\n"), CODE_SUCCESS);
    closeCOMPort();
}

//-----------------------------------------------------------------------------
// [SECTION] Descriptor zero
//-----------------------------------------------------------------------------

// Without standard input the first free descriptor is 0; it is a port like any other.
TEST(SerialLink, DescriptorZeroIsAnOpenPort)
{
    PtyDevice device;
    close(0);
    ASSERT_EQ(openCOMPort(device.path(), 9600, 0, 0), CODE_SUCCESS);
    EXPECT_EQ(hSerial.load(), 0);
    EXPECT_EQ(writeSerialString("ok"), CODE_SUCCESS);
    std::string received;
    ASSERT_TRUE(PtyDevice::waitFor(
        [&]
        {
            received += device.receivedByDevice();
            return received.size() >= 2;
        }));
    EXPECT_EQ(received, "ok");
    EXPECT_EQ(closeCOMPort(), 0);
    EXPECT_EQ(writeSerialString("ok"), CODE_WRITE_REFUSED);
}

//-----------------------------------------------------------------------------
// [SECTION] Exclusive opens
//-----------------------------------------------------------------------------

// The device is this program's alone: a device another program holds is refused before anything of it
// is changed or read, and while this program holds it nobody else gets it; after a close it is free.
class ExclusiveOpen : public testing::TestWithParam<otherprocess::Opener>
{
};

TEST_P(ExclusiveOpen, ADeviceHeldElsewhereIsRefusedAndLeftAsItWas)
{
    PtyDevice device;
    otherprocess::Holder holder(device.path(), GetParam());
    ASSERT_TRUE(holder.holds());

    // The holder's line speed and the bytes waiting for it.
    termios held{};
    ASSERT_EQ(tcgetattr(device.slave(), &held), 0);
    cfsetspeed(&held, B19200);
    ASSERT_EQ(tcsetattr(device.slave(), TCSANOW, &held), 0);
    device.send("\n1,2\r");
    ASSERT_TRUE(device.waitQueued(5));

    OutputCapture err(2);
    EXPECT_EQ(openCOMPort(device.path(), 115200, 0, 0), CODE_OPEN_FAILED);
    err.restore();
    EXPECT_EQ(err.lines(), std::vector<std::string>{"Error opening serial port: " + device.path() +
                                                    " is in use by another program"});
    EXPECT_EQ(hSerial.load(), -1);
    EXPECT_EQ(device.queued(), 5);
    termios after{};
    ASSERT_EQ(tcgetattr(device.slave(), &after), 0);
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B19200));
}

INSTANTIATE_TEST_SUITE_P(Holders, ExclusiveOpen,
                         testing::Values(otherprocess::Opener::LockingTool, otherprocess::Opener::VelkorLink),
                         [](const testing::TestParamInfo<otherprocess::Opener>& info) {
                             return info.param == otherprocess::Opener::LockingTool ? "LockingTool"
                                                                                    : "VelkorLink";
                         });

TEST(ExclusiveOpen, NobodyElseOpensTheDeviceWhileThisProgramHoldsIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "an ordinary user's open needs root to switch users";
    PtyDevice device;
    ASSERT_EQ(fchmod(device.slave(), 0666), 0); // any user may open it, but for the exclusive mode
    using otherprocess::Opener;
    ASSERT_EQ(openCOMPort(device.path(), 9600, 0, 0), CODE_SUCCESS);
    EXPECT_EQ(otherprocess::tryOnce(device.path(), Opener::LockingTool), EWOULDBLOCK);
    EXPECT_EQ(otherprocess::tryOnce(device.path(), Opener::VelkorLink), 100 + CODE_OPEN_FAILED);
    EXPECT_EQ(otherprocess::tryOnce(device.path(), Opener::UnprivilegedOpen), EBUSY);

    // The close ends the exclusive mode too (the last: the second Velkor ends without closing, and the
    // mode outlives it while this test holds the pseudo-terminal).
    EXPECT_EQ(closeCOMPort(), 0);
    for (Opener opener : {Opener::LockingTool, Opener::UnprivilegedOpen, Opener::VelkorLink})
        EXPECT_EQ(otherprocess::tryOnce(device.path(), opener), 0) << otherprocess::nameOf(opener);
}
