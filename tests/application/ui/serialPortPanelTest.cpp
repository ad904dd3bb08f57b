// The serial port section driven like a user: the device list of a private /dev and the choice made in
// it, the line settings it opens a pseudo-terminal with (read back from the terminal itself), failed and
// refused opens, closing, and the read-error flag. The chosen device outlives a test (a static of the
// panel): a test that opens picks its device first.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Device list
// [SECTION] Opening
// [SECTION] Chosen and held devices
// [SECTION] Read errors
#include "channelStore.h"
#include "otherProcess.h"
#include "portControl.h"
#include "privateDev.h"
#include "ptyDevice.h"
#include "serialLink.h"
#include "serialSettings.h"
#include "uiHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

// The settings the serial link applies, seen through the linker (-Wl,--wrap=tcsetattr): a
// pseudo-terminal keeps the speed, the stop bits and the odd-parity bit but always clears PARENB, so only
// the call itself shows whether parity was asked for.
extern "C" int __real_tcsetattr(int fd, int when, const termios* tty);
static termios lastApplied{};
extern "C" int __wrap_tcsetattr(int fd, int when, const termios* tty)
{
    lastApplied = *tty;
    return __real_tcsetattr(fd, when, tty);
}

namespace
{
class SerialPortPanel : public testing::Test
{
protected:
    static void SetUpTestSuite() { refusal() = PrivateDev::enter(); }
    static std::string& refusal()
    {
        static std::string why;
        return why;
    }

    void SetUp() override
    {
        if (!refusal().empty())
            GTEST_SKIP() << refusal();
        dev.mountEmpty();
    }
    void TearDown() override
    {
        closePortLikePanel();
        errorInSerialReadings.store(false);
    }

    // The combo's frame ends ItemInnerSpacing.x before its label and is 150 pixels wide; its popup shows
    // from the frame after the click.
    void openCombo(const char* label)
    {
        ui.clickLeftOf(label, 75.0f);
        ui.frame();
    }
    // The item of the open popup: drawn after the section, so the last run of that text.
    void pick(const char* label, const char* item)
    {
        openCombo(label);
        ui.clickRun(item, -1);
    }
    // The choices outlive a test (statics of the panel): a test that opens sets them first. A
    // pseudo-terminal refuses parity outright when nothing else of the request changes its settings.
    void chooseLineSettings(const char* baud = "9600", const char* stop = "1", const char* parity = "None")
    {
        pick("Baud Rate", baud);
        pick("Stop Bits", stop);
        pick("Parity", parity);
    }
    // The test's pseudo-terminal listed as "ttyUSB0" and chosen, with the line settings a pseudo-terminal
    // takes.
    void chooseThePseudoTerminal()
    {
        PrivateDev::linkPty("ttyUSB0", device.path());
        ui.frame();
        chooseLineSettings();
        pick("COM Port", "ttyUSB0");
    }

    termios lineSettings(const PtyDevice& pty) const
    {
        termios tty{};
        EXPECT_EQ(tcgetattr(pty.slave(), &tty), 0);
        return tty;
    }

    float lineOf(const std::string& text) const
    {
        ImVec2 min, max;
        EXPECT_TRUE(ui.find(text, &min, &max)) << ui.screen();
        return min.y;
    }

    PtyDevice device; // opened before mountEmpty covers /dev/ptmx
    PtyDevice secondDevice;
    PtyDevice thirdDevice;
    PrivateDev dev;
    UiHarness ui{inSettingsWindow({{"NavigationBarSerial", serialComSettings}})};
};

//-----------------------------------------------------------------------------
// [SECTION] Device list
//-----------------------------------------------------------------------------

TEST_F(SerialPortPanel, AnEmptyDevOffersNoDeviceAndNoOpenButton)
{
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Serial Communication Settings")) << ui.screen();
    EXPECT_TRUE(ui.showsRun("No COM ports available.")) << ui.screen();
    EXPECT_FALSE(ui.showsRun("COM Port")) << ui.screen();
    EXPECT_TRUE(ui.showsRun("Baud Rate")) << ui.screen();
    EXPECT_TRUE(ui.showsRun("Stop Bits")) << ui.screen();
    EXPECT_TRUE(ui.showsRun("Parity")) << ui.screen();
    EXPECT_FALSE(ui.shows("Open COM Port")) << ui.screen();
}

TEST_F(SerialPortPanel, ListsTtyCharacterDevicesAlsoThroughSymbolicLinks)
{
    PrivateDev::linkPty("ttyUSB0", device.path());
    PrivateDev::linkPty("ttyACM3", device.path());
    PrivateDev::linkPty("serial0", device.path()); // no tty prefix
    PrivateDev::link("ttyGone", "/nonexistent");
    ASSERT_EQ(mkdir("/dev/ttyDir", 0755), 0);
    const int file = open("/dev/ttyFile", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    close(file);

    ui.frame();
    openCombo("COM Port");
    for (const char* listed : {"ttyUSB0", "ttyACM3"})
        EXPECT_TRUE(ui.showsRun(listed)) << ui.screen();
    for (const char* hidden : {"serial0", "ttyGone", "ttyDir", "ttyFile"})
        EXPECT_FALSE(ui.shows(hidden)) << ui.screen();
    ui.clickRun("ttyUSB0", -1);
    ui.frame();
    EXPECT_TRUE(ui.shows("Open COM Port"));
}

//-----------------------------------------------------------------------------
// [SECTION] Opening
//-----------------------------------------------------------------------------

struct LineCase
{
    const char* baud;
    const char* stop;
    const char* parity;
    speed_t speed;
    tcflag_t parityFlags; // PARENB, PARODD
    bool twoStopBits;
};

TEST_F(SerialPortPanel, OpensWithTheChosenLineSettingsAndReopensWithThemAfterClose)
{
    PrivateDev::linkPty("ttyUSB0", device.path());
    const LineCase cases[] = {
        {"19200", "1.5", "Even", B19200, PARENB, false},
        {"115200", "2", "Odd", B115200, PARENB | PARODD, true},
        {"9600", "1", "None", B9600, 0, false},
        {"57600", "1", "Odd", B57600, PARENB | PARODD, false},
        {"38400", "2", "Even", B38400, PARENB, true},
    };
    ui.frame();
    pick("COM Port", "ttyUSB0");
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.baud) + " " + c.stop + " " + c.parity);
        chooseLineSettings(c.baud, c.stop, c.parity);
        for (int reopen = 0; reopen < 2; ++reopen)
        {
            ui.click("Open COM Port");
            ASSERT_TRUE(isSerialPortOpened()) << ui.screen();
            const termios held = lineSettings(device);
            EXPECT_EQ(cfgetospeed(&held), c.speed);
            EXPECT_EQ(cfgetispeed(&held), c.speed);
            EXPECT_EQ((held.c_cflag & CSTOPB) != 0, c.twoStopBits);
            EXPECT_EQ(held.c_cflag & PARODD, c.parityFlags & PARODD);
            EXPECT_EQ(held.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
            EXPECT_EQ(lastApplied.c_cflag & (PARENB | PARODD), c.parityFlags);

            // Open: only the close button.
            ui.frame();
            EXPECT_TRUE(ui.shows("Close COM Port"));
            EXPECT_FALSE(ui.showsRun("Baud Rate"));
            ui.click("Close COM Port");
            EXPECT_FALSE(isSerialPortOpened());

            // The selectors come back showing the earlier choice, and the next open uses it unpicked:
            // the terminal is set to something else in between.
            ui.frame();
            EXPECT_TRUE(ui.showsRun(c.baud) && ui.showsRun(c.stop) && ui.showsRun(c.parity)) << ui.screen();
            termios other{};
            tcgetattr(device.slave(), &other);
            cfmakeraw(&other);
            cfsetspeed(&other, B4800);
            tcsetattr(device.slave(), TCSANOW, &other);
        }
    }
}

TEST_F(SerialPortPanel, AFailedOpenSaysWhyFromTheNextFrameUntilAnOpenSucceeds)
{
    PrivateDev::characterDevice("ttyNoDriver", 60, 0);    // a device number no driver serves: open fails
    PrivateDev::characterDevice("ttyNotATerminal", 1, 3); // opens, but has no line settings
    PrivateDev::linkPty("ttyUSB0", device.path());
    ui.frame();
    chooseLineSettings();

    pick("COM Port", "ttyNoDriver");
    ui.click("Open COM Port");
    EXPECT_FALSE(isSerialPortOpened());
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Failed to open serial port")) << ui.screen();
    EXPECT_GT(lineOf("Failed to open serial port"), lineOf("Open COM Port")); // below the button
    ui.frames(3);
    EXPECT_TRUE(ui.showsRun("Failed to open serial port"));

    pick("COM Port", "ttyNotATerminal");
    ui.click("Open COM Port");
    EXPECT_FALSE(isSerialPortOpened());
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Error setting serial port state")) << ui.screen();
    EXPECT_FALSE(ui.shows("Failed to open serial port"));

    pick("COM Port", "ttyUSB0");
    ui.click("Open COM Port");
    EXPECT_TRUE(isSerialPortOpened());
    ui.frame();
    ui.click("Close COM Port");
    ui.frame();
    EXPECT_FALSE(ui.shows("Error setting serial port state")) << ui.screen();
    EXPECT_FALSE(ui.shows("Failed to open serial port"));
}

//-----------------------------------------------------------------------------
// [SECTION] Chosen and held devices
//-----------------------------------------------------------------------------

// The choice is a name: devices added and removed around it leave it chosen wherever it moves in the
// listing, and once it is gone nothing is chosen, and nothing can be opened, until the user picks again.
TEST_F(SerialPortPanel, TheChosenDeviceIsRememberedByName)
{
    PrivateDev::linkPty("ttyA", device.path());
    PrivateDev::linkPty("ttyM", secondDevice.path());
    ui.frame();
    chooseLineSettings();
    pick("COM Port", "ttyM");
    ui.frame();
    ASSERT_TRUE(ui.showsRun("ttyM")) << ui.screen();

    // One device added, one removed: whatever order the directory gives, one of the two moves the chosen
    // device to another position.
    PrivateDev::linkPty("ttyZ", thirdDevice.path());
    ui.frame();
    EXPECT_TRUE(ui.showsRun("ttyM")) << ui.screen();
    PrivateDev::remove("ttyA");
    ui.frame();
    EXPECT_TRUE(ui.showsRun("ttyM")) << ui.screen();
    EXPECT_FALSE(ui.shows("ttyZ"));

    ui.click("Open COM Port");
    ASSERT_TRUE(isSerialPortOpened());
    ui.frame();
    EXPECT_TRUE(ui.shows("Port open: ttyM")) << ui.screen();
    ASSERT_EQ(writeSerialString("ping"), CODE_SUCCESS);
    EXPECT_TRUE(PtyDevice::waitFor([&] { return secondDevice.receivedByDevice() == "ping"; }));
    ui.click("Close COM Port");

    // Gone: no device takes its place, not even when others come and go.
    PrivateDev::remove("ttyM");
    ui.frame();
    PrivateDev::linkPty("ttyA", device.path());
    ui.frames(2);
    for (const char* other : {"ttyM", "ttyA", "ttyZ", "Open COM Port"})
        EXPECT_FALSE(ui.shows(other)) << other << "\n" << ui.screen();

    // Until the user picks again.
    pick("COM Port", "ttyZ");
    ui.click("Open COM Port");
    ASSERT_TRUE(isSerialPortOpened());
    ASSERT_EQ(writeSerialString("pong"), CODE_SUCCESS);
    EXPECT_TRUE(PtyDevice::waitFor([&] { return thirdDevice.receivedByDevice() == "pong"; }));
}

// A device that another program holds is not shared: the open is refused with the failure status.
TEST_F(SerialPortPanel, ADeviceHeldByAnotherProgramIsRefused)
{
    chooseThePseudoTerminal();
    {
        otherprocess::Holder holder("/dev/ttyUSB0", otherprocess::Opener::LockingTool);
        ASSERT_TRUE(holder.holds());
        ui.click("Open COM Port");
        EXPECT_FALSE(isSerialPortOpened());
        ui.frame();
        EXPECT_TRUE(ui.showsRun("Failed to open serial port")) << ui.screen();
    }
    ui.click("Open COM Port");
    EXPECT_TRUE(isSerialPortOpened());
}

//-----------------------------------------------------------------------------
// [SECTION] Read errors
//-----------------------------------------------------------------------------

TEST_F(SerialPortPanel, AReadErrorClosesThePortAndIsShownUntilAnOpenSucceeds)
{
    chooseThePseudoTerminal();
    ui.click("Open COM Port");
    ASSERT_TRUE(isSerialPortOpened());

    serialReadingsError();
    ui.frame(); // no click: the raised flag closes the port
    EXPECT_FALSE(isSerialPortOpened());
    EXPECT_EQ(closeCOMPort(), -1) << "the descriptor is already closed";
    ui.frames(3);
    ASSERT_TRUE(ui.showsRun("Error while trying to read.")) << ui.screen();
    EXPECT_LT(lineOf("Error while trying to read."), lineOf("Open COM Port")); // above the button

    ui.click("Open COM Port");
    EXPECT_TRUE(isSerialPortOpened());
    EXPECT_FALSE(errorInSerialReadings.load());
    ui.frame();
    ui.click("Close COM Port");
    ui.frame();
    EXPECT_FALSE(ui.shows("Error while trying to read.")) << ui.screen();
}

TEST_F(SerialPortPanel, ACollapsedSectionListsNothingAndActsOnAReadErrorOnceOpenedAgain)
{
    chooseThePseudoTerminal();
    ui.click("Open COM Port");
    ASSERT_TRUE(isSerialPortOpened());

    ui.click("Serial Communication Settings");
    ui.frame();
    EXPECT_FALSE(ui.shows("Close COM Port")) << ui.screen();
    serialReadingsError();
    ui.frames(3);
    EXPECT_TRUE(isSerialPortOpened());

    ui.click("Serial Communication Settings");
    EXPECT_FALSE(isSerialPortOpened());
    ui.frame();
    EXPECT_TRUE(ui.shows("Error while trying to read.")) << ui.screen();
}
} // namespace
