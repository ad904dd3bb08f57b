// The layout file's vetting: which entries reach the interface library and which are left out (a table of
// file texts), and the file read the UI context's way into a headless interface context that then draws
// frames of the host window and a docked window (a table of files: hostile, empty, unreadable, too large,
// real). Without the vetting the library reads the file itself at the first frame: the hostile table
// entries end the process or take gigabytes, the empty file is read past its end.
//
// Index of this file:
// [SECTION] A real layout
// [SECTION] The vetting alone
// [SECTION] The file, read the UI context's way, and frames after it
#include "layoutFile.h"

#include "fileContents.h"
#include "headlessImGui.h"
#include "tempWorkingDirectory.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_dock.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

//-----------------------------------------------------------------------------
// [SECTION] A real layout
//-----------------------------------------------------------------------------

namespace
{
// As the program saved it after its first start.
const std::string kRealLayout = "[Window][InvisibleWindow]\n"
                                "Pos=0,25\n"
                                "Size=1024,695\n"
                                "Collapsed=0\n"
                                "\n"
                                "[Window][Serial Terminal]\n"
                                "Pos=0,25\n"
                                "Size=1024,695\n"
                                "Collapsed=0\n"
                                "\n"
                                "[Window][Channel Statistics]\n"
                                "Pos=140,80\n"
                                "Size=820,400\n"
                                "Collapsed=0\n"
                                "\n"
                                "[Table][0x1278EEA7,7]\n"
                                "RefScale=17\n"
                                "Column 0  Width=120\n"
                                "Column 1  Width=80\n"
                                "Column 2  Width=100\n"
                                "Column 3  Width=100\n"
                                "Column 4  Width=100\n"
                                "Column 5  Width=100\n"
                                "Column 6  Width=100\n"
                                "\n"
                                "[Table][0x292AE427,4]\n"
                                "RefScale=17\n"
                                "Column 0  Weight=1.0000 Visible=1 Order=0 Sort=0v\n"
                                "Column 1  Width=80 Visible=0 Order=2\n"
                                "Column 2  Weight=2.0000 Order=1 Sort=1^\n"
                                "Column 3  Width=50 Visible=1 Order=-1\n"
                                "\n"
                                "[DockedWindow][Serial Terminal]\n"
                                "DockSpace=0xF442860A\n"
                                "\n";

//-----------------------------------------------------------------------------
// [SECTION] The vetting alone
//-----------------------------------------------------------------------------

struct VetCase
{
    const char* name;
    std::string text;
    std::string kept;
    std::vector<std::string> dropped;
};

void PrintTo(const VetCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutVettingTest : public ::testing::TestWithParam<VetCase>
{
};

TEST_P(LayoutVettingTest, KeepsWhatTheLibraryTakesSafely)
{
    const VetCase& c = GetParam();
    const nrender::VettedLayout vetted = nrender::vetLayoutText(c.text);
    EXPECT_EQ(vetted.text, c.kept);
    EXPECT_EQ(vetted.dropped, c.dropped);
}
} // namespace

static std::string prv_table(const std::string& name, const std::string& lines = "")
{
    return "[Table][" + name + "]\n" + lines + "\n";
}

static void prv_writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

namespace
{

const std::string kWindow = "[Window][Serial Terminal]\nPos=60,60\nSize=400,300\nCollapsed=0\n\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutVettingTest,
    ::testing::Values(
        VetCase{"RealLayoutKeptWhole", kRealLayout, kRealLayout, {}}, VetCase{"Empty", "", "", {}},
        VetCase{"TableColumnsBeyondTheLimit",
                "[Table][0x00000001,2147483647]\n",
                "",
                {"[Table][0x00000001,2147483647]"}},
        VetCase{"TableColumnsHuge",
                kWindow + "[Table][0x00000001,170000000]\n",
                kWindow,
                {"[Table][0x00000001,170000000]"}},
        VetCase{"TableColumnsNegative", prv_table("0x00000001,-1"), "", {"[Table][0x00000001,-1]"}},
        VetCase{"TableNameUnreadable", prv_table("ChannelStats,7"), "", {"[Table][ChannelStats,7]"}},
        VetCase{"TableOfTheColumnLimitKept", prv_table("0x00000001,64"), prv_table("0x00000001,64"), {}},
        VetCase{"TableWithoutColumnsKept", prv_table("0x00000001,0"), prv_table("0x00000001,0"), {}},
        VetCase{"OrderBeyondTheColumns",
                prv_table("0x00000002,4", "Column 0  Order=4\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{"OrderWrappingIntoTheColumnsAsAByte",
                prv_table("0x00000002,4", "Column 0  Order=257\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{"OrderUnsetOnTheFullColumnLimit",
                prv_table("0x00000002,64", "Column 0  Order=-1\n"),
                "",
                {"[Table][0x00000002,64]"}},
        VetCase{"OrderBelowUnset",
                prv_table("0x00000002,4", "Column 1  Width=80 Order=-2\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{"SortBelowUnset",
                prv_table("0x00000002,4", "Column 0  Sort=-7v\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{"SortBeyondTheColumns",
                prv_table("0x00000002,4", "Column 0  Sort=4^\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{
            "ScaleNotANumber", prv_table("0x00000002,4", "RefScale=nan\n"), "", {"[Table][0x00000002,4]"}},
        VetCase{"ScaleTiny", prv_table("0x00000002,4", "RefScale=1e-30\n"), "", {"[Table][0x00000002,4]"}},
        VetCase{"WeightInfinite",
                prv_table("0x00000002,4", "Column 2  Weight=inf\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{"WidthHuge",
                prv_table("0x00000002,4", "Column 1  Width=2000000000\n"),
                "",
                {"[Table][0x00000002,4]"}},
        // Lines of columns the table does not have, and lines that are no setting, the library skips.
        VetCase{"LinesTheLibrarySkipsKept",
                prv_table("0x00000002,4", "Column 9  Order=77\nHello\n"),
                prv_table("0x00000002,4", "Column 9  Order=77\nHello\n"),
                {}},
        VetCase{"UnknownKind", "[Docking][Data]\nNode ID=0x1\n\n" + kWindow, kWindow, {"[Docking][Data]"}},
        VetCase{"NulInAName",
                std::string("[Window][Seri\0al]\nPos=1,1\n", 25),
                "",
                {std::string("[Window][Seri\0al]", 17)}},
        VetCase{"NulInALine",
                kWindow + std::string("[DockedWindow][A]\nDock\0Space=0x1\n", 32),
                kWindow,
                {"[DockedWindow][A]"}},
        // The library's own splitting: CR line ends, comments and lines before any entry go nowhere, a line
        // that looks like a header but cannot be split leaves the lines after it to the entry before.
        VetCase{"SplitAsTheLibrarySplits",
                "Pos=5,5\r\n; note\r\n[Window][A]\r\nPos=1,2\r\n[Window]\r\n[Window\r\nSize=3,4\r\n",
                "[Window][A]\nPos=1,2\n[Window\nSize=3,4\n\n",
                {}},
        VetCase{"NameWithBrackets", "[Window][A][B]]\nPos=1,2\n", "[Window][A][B]]\nPos=1,2\n\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutWarning, NamesTheFirstEntriesDroppedPrintably)
{
    EXPECT_EQ(nrender::describeDroppedEntries("imgui.ini", {}), "");
    EXPECT_EQ(nrender::describeDroppedEntries("imgui.ini", {"[Table][0x00000001,2147483647]"}),
              "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
              "[Table][0x00000001,2147483647]");
    EXPECT_EQ(nrender::describeDroppedEntries(
                  "imgui.ini", {"[A][1]", std::string("[B][\x01\n\0]", 8), std::string(100, 'x'), "[D][4]"}),
              "Warning: Layout file imgui.ini: left out 4 entries the interface cannot use safely: [A][1], "
              "[B][???], " +
                  std::string(80, 'x') + "... and 1 more");
}

//-----------------------------------------------------------------------------
// [SECTION] The file, read the UI context's way, and frames after it
//-----------------------------------------------------------------------------

// How the file is there: its content, or none, or a directory in its place.
enum class Presence
{
    File,
    Missing,
    Directory,
};

struct FileCase
{
    const char* name;
    Presence presence;
    std::string content;
    std::string warning; // the line expected on the warning stream, "" for none
    bool saved;          // the library still saves the layout to the file at the end
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutFileLoadTest : public ::testing::TestWithParam<FileCase>
{
protected:
    void SetUp() override
    {
        iniPath = "imgui.ini"; // the program's name, in the working directory
        testsupport::createHeadlessContext();
        testsupport::buildHeadlessFontAtlas();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = iniPath.c_str();
        io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;
    }
    void TearDown() override
    {
        if (ImGui::GetCurrentContext() != nullptr)
            ImGui::DestroyContext();
    }

    // The host window with its dock space, a window docked into it on first use, the statistics table and a
    // table that keeps its settings.
    static void frame()
    {
        ImGui::NewFrame();
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->WorkPos);
        ImGui::SetNextWindowSize(viewport->WorkSize);
        ImGui::Begin("InvisibleWindow", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoDocking);
        const ImGuiID dockSpace = ImGui::GetID("InvisibleWindowDockSpace");
        ImGui::DockSpace(dockSpace, ImVec2(0, 0), ImGuiDockNodeFlags_PassthruCentralNode);
        ImGui::End();
        ImGui::SetNextWindowDockID(dockSpace, ImGuiCond_FirstUseEver);
        ImGui::Begin("Serial Terminal");
        ImGui::End();
        ImGui::Begin("Channel Statistics");
        if (ImGui::BeginTable("ChannelStats", 7, ImGuiTableFlags_SizingFixedFit))
        {
            for (int column = 0; column < 7; ++column)
                ImGui::TableSetupColumn("c", ImGuiTableColumnFlags_WidthFixed, 100.0f);
            ImGui::TableHeadersRow();
            ImGui::EndTable();
        }
        // The library keeps settings only for tables that can be changed, as this one (none of the program's
        // tables can today).
        if (ImGui::BeginTable("Everything", 4, ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable))
        {
            for (int column = 0; column < 4; ++column)
                ImGui::TableSetupColumn("c");
            ImGui::TableHeadersRow();
            ImGui::EndTable();
        }
        ImGui::End();
        ImGui::Render();
    }

    testsupport::TempWorkingDirectory dir{"velkor-layout"};
    std::string iniPath;
};

TEST_P(LayoutFileLoadTest, StartsWithWhatIsSafeAndSavesTheLayout)
{
    const FileCase& c = GetParam();
    if (c.presence == Presence::File)
        prv_writeFile(iniPath, c.content);
    else if (c.presence == Presence::Directory)
        fs::create_directory(iniPath);

    std::ostringstream warnings;
    nrender::loadLayoutFile(iniPath.c_str(), warnings);
    EXPECT_EQ(warnings.str(), c.warning.empty() ? "" : c.warning + "\n");
    for (int i = 0; i < 3; ++i)
        frame();

    // Bounded by what the file is allowed to ask for: no more than a few tables of 64 columns.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    EXPECT_LT(g.SettingsTables.Buf.Size, 4096);
    EXPECT_EQ(ImGui::GetIO().IniFilename != nullptr, c.saved);

    ImGui::DestroyContext();
    if (c.saved)
    {
        const std::string saved = testsupport::fileText(iniPath);
        EXPECT_NE(saved.find("[Window][InvisibleWindow]\n"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("[Table][0x00000001"), std::string::npos) << saved;
    }
    else
    {
        EXPECT_TRUE(fs::is_directory(iniPath));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LayoutFileLoadTest,
    ::testing::Values(
        FileCase{"TableColumnsBeyondTheLimit", Presence::File, "[Table][0x00000001,2147483647]\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x00000001,2147483647]",
                 true},
        FileCase{"TableColumnsHuge", Presence::File, "[Table][0x00000001,170000000]\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x00000001,170000000]",
                 true},
        FileCase{"TableColumnsNegative", Presence::File, "[Table][0x00000001,-5]\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x00000001,-5]",
                 true},
        // A reorderable table's entry with a display order past its columns, which the library's order
        // check shifts back onto the first column: it then indexes its order table with it.
        FileCase{"TableOrderWrapping", Presence::File,
                 "[Table][0x292AE427,4]\nColumn 0  Order=64\nColumn 1  Order=1\nColumn 2  Order=2\n"
                 "Column 3  Order=3\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x292AE427,4]",
                 true},
        FileCase{"Empty", Presence::File, "", "", true},
        FileCase{"Missing", Presence::Missing, "", "", true},
        FileCase{"Directory", Presence::Directory, "",
                 "Warning: Layout file imgui.ini is not a regular file; the layout is neither read from it nor "
                 "saved to it",
                 false},
        FileCase{"LargerThanAnyLayout", Presence::File, std::string(nrender::kMaxLayoutFileBytes + 1, '\n'),
                 "Warning: Layout file imgui.ini is larger than 262144 bytes; the layout starts anew", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A user's layout reaches the library entry for entry, its docked window stays docked, and the library
// saves it back.
TEST_F(LayoutFileLoadTest, ARealLayoutIsKeptAndSavedBack)
{
    prv_writeFile(iniPath, kRealLayout);
    std::ostringstream warnings;
    nrender::loadLayoutFile(iniPath.c_str(), warnings);
    EXPECT_EQ(warnings.str(), "");

    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindowSettings* statistics = ImGui::FindWindowSettings(ImHashStr("Channel Statistics"));
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->Pos.x, 140);
    EXPECT_EQ(statistics->Size.x, 820);
    ASSERT_NE(ImGui::TableSettingsFindByID(0x292AE427), nullptr);
    EXPECT_EQ(ImGui::TableSettingsFindByID(0x292AE427)->ColumnsCount, 4);
    EXPECT_TRUE(g.SettingsLoaded) << "the library must not read the file itself at the first frame";

    for (int i = 0; i < 3; ++i)
        frame();
    ImGui::DestroyContext();
    const std::string saved = testsupport::fileText(iniPath);
    for (const char* entry : {"[Window][Channel Statistics]\nPos=140,80\nSize=820,400\n",
                              "[Table][0x292AE427,4]\n", "[DockedWindow][Serial Terminal]\nDockSpace=0x"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in\n" << saved;
}

} // namespace
