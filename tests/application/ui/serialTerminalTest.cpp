// The serial terminal window, headless: its value lines and their ring (read back through Save, which
// writes the ring's read-out), the ring's limit popup, sends to a pseudo-terminal byte by byte, and Save's
// messages including a disk that fills up.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Value lines
// [SECTION] Sending
// [SECTION] Saving
// [SECTION] Docking
#include "serialTerminal.h"
#include "acquisitionState.h"
#include "channelStore.h"
#include "dockSpaceId.h"
#include "imgui_dock.h"
#include "portControl.h"
#include "ptyDevice.h"
#include "serialLink.h"
#include "uiHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <imgui_internal.h>

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{
using Channels = std::vector<std::vector<float>>;

// What the reader would have stored: the channel vectors and a time stamp per row.
using testsupport::setStore;

class SerialTerminalWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        setStore({}); // no channel vectors: frames add no lines while the test clicks around
        ui.frame();
        ui.click("Clear");
        setLimit("100");
    }
    void TearDown() override
    {
        closePortLikePanel();
        pauseIncomingData.store(false);
        setStore({});
    }

    // The popup's field shows the value as the only text of its run.
    void setLimit(const std::string& lines)
    {
        openConfig();
        ui.clickRun(maxLinesShown(), -1);
        ui.replaceText(lines);
        ui.click("Apply");
        ui.frame();
    }
    void openConfig()
    {
        ui.click("Config");
        ui.frame(); // the popup shows from the next frame
    }
    // The value the "Max Lines" field shows.
    std::string maxLinesShown() const { return ui.fieldLeftOf("Max Lines"); }

    // The ring's lines through Save, oldest first, from a fresh log file.
    std::vector<std::string> ringLines()
    {
        std::filesystem::remove("serial_log.txt");
        ui.click("Save");
        std::ifstream file("serial_log.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    // One frame per value: each adds the line "<value> ".
    void addLines(int from, int to)
    {
        for (int i = from; i <= to; ++i)
        {
            setStore({{static_cast<float>(i)}});
            ui.frame();
        }
        setStore({});
    }
    static std::vector<std::string> expectedLines(int from, int to)
    {
        std::vector<std::string> lines;
        for (int i = from; i <= to; ++i)
            lines.push_back(std::to_string(i) + ".0000 ");
        return lines;
    }

    UiHarness ui{[] { serialTerminal(); }};
};

//-----------------------------------------------------------------------------
// [SECTION] Value lines
//-----------------------------------------------------------------------------

TEST_F(SerialTerminalWindow, EachFrameAddsTheNewestValueOfEveryChannel)
{
    setStore({{7.0f, 1.25f}, {-3.0f}, {0.5f}});
    ui.frame();
    EXPECT_TRUE(ui.showsRun("1.2500 -3.0000 0.5000")) << ui.screen();
    setStore({{}, {}}); // channels configured, nothing stored yet: an empty line
    ui.frame();
    setStore({{}, {2.0f}}); // a channel without values adds nothing
    ui.frame();
    setStore({}); // no channel vectors at all: no line
    ui.frame();
    EXPECT_TRUE(ui.shows("Buffer: 3/100 lines")) << ui.screen();
    EXPECT_EQ(ringLines(), (std::vector<std::string>{"1.2500 -3.0000 0.5000 ", "", "2.0000 "}));
}

TEST_F(SerialTerminalWindow, TheRingKeepsTheNewestLinesInTimeOrderAcrossLimitChanges)
{
    addLines(1, 250);
    EXPECT_TRUE(ui.shows("Buffer: 100/100 lines")) << ui.screen();
    EXPECT_TRUE(ui.showsRun("250.0000")) << "the view follows the newest line\n" << ui.screen();
    EXPECT_EQ(ringLines(), expectedLines(151, 250));

    // Raised after wrapping: all lines stay, in time order, and new ones follow the newest.
    setLimit("1000");
    EXPECT_TRUE(ui.shows("Buffer: 100/1000 lines")) << ui.screen();
    addLines(251, 255);
    EXPECT_EQ(ringLines(), expectedLines(151, 255));

    // Lowered after wrapping again: only the newest remain.
    ui.click("Clear");
    setLimit("100");
    addLines(1, 150);
    setLimit("10");
    EXPECT_TRUE(ui.shows("Buffer: 10/10 lines")) << ui.screen();
    EXPECT_EQ(ringLines(), expectedLines(141, 150));
    addLines(151, 153);
    EXPECT_EQ(ringLines(), expectedLines(144, 153));
}

TEST_F(SerialTerminalWindow, MaxLinesIsClampedAndKeepsWhatWasTypedAcrossCancel)
{
    openConfig();
    ui.clickRun(maxLinesShown(), -1);
    ui.replaceText("5");
    EXPECT_EQ(maxLinesShown(), "10");
    ui.clickRun(maxLinesShown(), -1);
    ui.replaceText("5000");
    EXPECT_EQ(maxLinesShown(), "1000");
    ui.click("Cancel");
    ui.frame();
    EXPECT_FALSE(ui.shows("Max Lines"));
    EXPECT_TRUE(ui.shows("Buffer: 0/100 lines")) << ui.screen();

    openConfig();
    EXPECT_EQ(maxLinesShown(), "1000");
    ui.click("Cancel");
}

TEST_F(SerialTerminalWindow, PlayAndStopSetThePauseFlag)
{
    ui.click("Stop");
    EXPECT_TRUE(isDataReceptionPaused());
    ui.click("Stop");
    EXPECT_TRUE(isDataReceptionPaused());
    ui.click("Play");
    EXPECT_FALSE(isDataReceptionPaused());
}

//-----------------------------------------------------------------------------
// [SECTION] Sending
//-----------------------------------------------------------------------------

class TerminalSend : public SerialTerminalWindow
{
protected:
    void SetUp() override
    {
        SerialTerminalWindow::SetUp();
        ASSERT_EQ(openPortLikePanel(device.path()), CODE_SUCCESS);
    }

    // What reaches the device from `action`: a marker byte sent afterwards shows where it ends, so
    // "nothing" is as certain as anything else.
    template <typename Action> std::string deviceGets(Action action)
    {
        action();
        EXPECT_EQ(writeSerialString("~"), CODE_SUCCESS);
        std::string got;
        EXPECT_TRUE(PtyDevice::waitFor(
            [&]
            {
                got += device.receivedByDevice();
                return !got.empty() && got.back() == '~';
            }));
        got.pop_back();
        return got;
    }

    // The send field sits a row above the Send button.
    void clickSendField()
    {
        ImVec2 min, max;
        ASSERT_TRUE(ui.find("Send", &min, &max)) << ui.screen();
        ui.clickAt(ImVec2(min.x, (min.y + max.y) * 0.5f - ImGui::GetFrameHeightWithSpacing()));
    }
    void typeIntoSendField(const std::string& text)
    {
        clickSendField();
        ui.press(ImGuiKey_A, true);
        ui.type(text);
    }

    PtyDevice device;
};

struct HexCase
{
    const char* text;
    bool cr, lf;
    const char* bytes; // nullptr: nothing is sent
    size_t length;
};

TEST_F(TerminalSend, HexTextSendsExactlyItsBytesOrNothing)
{
    const HexCase cases[] = {
        {"41 42", true, true, "\x41\x42\x0d\x0a", 4},
        {"0a", false, false, "\x0a", 1},
        {"\t41\n42\v ff\r", false, false, "\x41\x42\xff", 3},
        {"7z", false, false, "\x07", 1},
        {"0x", false, true, "\x00\x0a", 2},
        {"414", true, true, nullptr, 0},
        {"G1", true, true, nullptr, 0},
        {"-1", true, true, nullptr, 0},
        {"41 100", true, true, nullptr, 0},
        {"   ", true, true, nullptr, 0},
        {"", true, true, nullptr, 0},
        // Bytes of 0x80 and above are neither white space nor digits: a lone one is a token that does
        // not convert, and a UTF-8 no-break space glues its neighbours into one long token.
        {"\xff", true, true, nullptr, 0},
        {"41\xc2\xa0"
         "42",
         true, true, nullptr, 0},
        {"\xe2\x80\x83", true, true, nullptr, 0},
    };
    for (const HexCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        bool sent = false;
        const std::string got = deviceGets([&] { sent = serialTerminalSend(c.text, c.cr, c.lf, true); });
        EXPECT_EQ(sent, c.bytes != nullptr);
        EXPECT_EQ(got, c.bytes ? std::string(c.bytes, c.length) : std::string());
    }
}

TEST_F(TerminalSend, TextIsSentAsTypedWithTheChosenLineEndsAndStaysInTheField)
{
    EXPECT_EQ(deviceGets([] { EXPECT_TRUE(serialTerminalSend("AT", true, false, false)); }), "AT\r");
    EXPECT_EQ(deviceGets([] { EXPECT_TRUE(serialTerminalSend("a b", false, true, false)); }), "a b\n");
    EXPECT_EQ(deviceGets([] { EXPECT_TRUE(serialTerminalSend("41", false, false, false)); }), "41");
    EXPECT_EQ(deviceGets([] { EXPECT_FALSE(serialTerminalSend("", true, true, false)); }), "");

    // Through the window. The options outlive a test, so their state is read from what a send does.
    typeIntoSendField("41");
    const std::string probe = deviceGets([&] { ui.click("Send"); });
    ASSERT_FALSE(probe.empty());
    if (probe[0] == 'A')
        ui.clickRun("Hex");
    if (probe.find('\r') == std::string::npos)
        ui.clickRun("CR");
    if (probe.find('\n') != std::string::npos)
        ui.clickRun("LF");

    typeIntoSendField("AT");
    EXPECT_EQ(deviceGets([&] { ui.press(ImGuiKey_Enter); }), "AT\r");
    EXPECT_TRUE(ui.showsRun("AT")) << "sending does not clear the field\n" << ui.screen();
    EXPECT_EQ(deviceGets([&] { ui.click("Send"); }), "AT\r");

    ui.clickRun("Hex");
    ui.clickRun("LF");
    typeIntoSendField("41 42");
    EXPECT_EQ(deviceGets([&] { ui.click("Send"); }), "AB\r\n");
    typeIntoSendField("414");
    EXPECT_EQ(deviceGets([&] { ui.click("Send"); }), "");
    ui.clickRun("Hex"); // back to text mode, CR and LF on: how the program starts
}

TEST_F(TerminalSend, NothingIsSentWhileThePortIsClosed)
{
    closePortLikePanel();
    EXPECT_FALSE(serialTerminalSend("AT", true, true, false));
    EXPECT_FALSE(serialTerminalSend("41", true, true, true));
    EXPECT_TRUE(device.receivedByDevice().empty());
}

//-----------------------------------------------------------------------------
// [SECTION] Saving
//-----------------------------------------------------------------------------

TEST_F(SerialTerminalWindow, SaveAppendsTheLinesAndSaysWhereForThreeSeconds)
{
    const std::string path = (std::filesystem::current_path() / "serial_log.txt").string();

    ui.click("Save"); // an empty ring still creates the file
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Saved to " + path)) << ui.screen();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    addLines(1, 2);
    ui.click("Save");
    ui.click("Save");
    std::ifstream file(path);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "1.0000 \n2.0000 \n1.0000 \n2.0000 \n");

    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f;
    ui.frames(2);
    EXPECT_TRUE(ui.shows("Saved to ")) << ui.screen();
    ui.frame();
    EXPECT_FALSE(ui.shows("Saved to ")) << ui.screen();
    io.DeltaTime = 1.0f / 60.0f;
}

TEST_F(SerialTerminalWindow, ASaveThatCannotOpenOrCannotWriteSaysSo)
{
    addLines(1, 3);

    std::filesystem::create_directory("serial_log.txt");
    ui.click("Save");
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Save failed: Is a directory")) << ui.screen();
    std::filesystem::remove("serial_log.txt");

    // The file opens, but the disk is full: the lines never reach it.
    std::filesystem::create_symlink("/dev/full", "serial_log.txt");
    ui.click("Save");
    ui.frame();
    EXPECT_TRUE(ui.showsRun("Save failed: No space left on device")) << ui.screen();
    EXPECT_FALSE(ui.shows("Saved to")) << ui.screen();
}
//-----------------------------------------------------------------------------
// [SECTION] Docking
//-----------------------------------------------------------------------------

// A host window holding a dock space, as the UI context draws it, and the terminal after it.
class TerminalDocking : public testing::Test
{
protected:
    void TearDown() override { setDockSpaceId(0); }

    void hostAndTerminal()
    {
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, 20));
        ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, io.DisplaySize.y - 20));
        ImGui::Begin("Host", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoDocking);
        if (withDockSpace)
            setDockSpaceId(ImGui::DockSpace(ImGui::GetID("InvisibleWindowDockSpace")));
        dockArea = ImRect(ImGui::GetWindowContentRegionMin(), ImGui::GetWindowContentRegionMax());
        dockArea.Translate(ImGui::GetWindowPos());
        ImGui::End();
        serialTerminal();
    }
    ImVec2 terminalSize() const { return ImGui::FindWindowByName("Serial Terminal")->Size; }

    bool withDockSpace = true;
    ImRect dockArea;
    UiHarness ui{[this] { hostAndTerminal(); }};
};

TEST_F(TerminalDocking, OnFirstUseTheTerminalFillsTheHostsDockSpace)
{
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_DockingEnable;
    for (int frame = 0; frame < 3; ++frame) // already in its first frame
    {
        ui.frame();
        EXPECT_EQ(terminalSize().x, dockArea.GetWidth()) << frame;
        EXPECT_EQ(terminalSize().y, dockArea.GetHeight()) << frame;
    }
}

TEST_F(TerminalDocking, WithoutADockSpaceItOpensAtItsOwnSize)
{
    withDockSpace = false;
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_DockingEnable;
    ui.frames(3);
    EXPECT_EQ(terminalSize().x, 500.0f);
    EXPECT_EQ(terminalSize().y, 300.0f);
}
} // namespace
