// The layout file's vetting: which entries reach the interface library, which are mended and which are
// left out (a table of file texts); the file read the UI context's way into a headless interface context that
// then draws frames of the host window, a docked window and a hideable table (a table of files: hostile,
// empty, missing, not regular, a link loop, at and beyond the bound, real); and the layout saved (a table of
// layouts that outgrow the bound or hold what the next start would leave out, and a FIFO in the file's
// place). Without the vetting the library reads the file itself at the first frame: the hostile table
// entries end the process or take gigabytes, the empty file is read past its end.
//
// Index of this file:
// [SECTION] A real layout
// [SECTION] The vetting alone
// [SECTION] The file, read the UI context's way, and frames after it
// [SECTION] Saving
#include "layoutFile.h"

#include "fileContents.h"
#include "headlessImGui.h"
#include "tempWorkingDirectory.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_dock.h>
#include <imgui_internal.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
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

// Windows of earlier starts, as the library saves them, up to the bound: the windows shown now do not fit.
static std::string prv_staleWindowsUpToTheBound()
{
    std::string text;
    for (int i = 0;; ++i)
    {
        char entry[96];
        std::snprintf(entry, sizeof entry, "[Window][Stale %05d]\nPos=60,60\nSize=400,300\nCollapsed=0\n\n",
                      i);
        if (text.size() + std::strlen(entry) > nrender::kMaxLayoutFileBytes)
            return text;
        text += entry;
    }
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
        VetCase{"TableOneColumnBeyondTheLimit", prv_table("0x00000001,65"), "", {"[Table][0x00000001,65]"}},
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
        VetCase{"WidthFarBelowUnsized",
                prv_table("0x00000002,4", "Column 1  Width=-2147483648\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{"WeightFarBelowUnsized",
                prv_table("0x00000002,4", "Column 0  Weight=-1e38\n"),
                "",
                {"[Table][0x00000002,4]"}},
        VetCase{"VisibleNeitherZeroNorOne",
                prv_table("0x00000002,4", "Column 1  Visible=-5\n"),
                "",
                {"[Table][0x00000002,4]"}},
        // What the library writes for columns it never sized.
        VetCase{"UnsizedColumnsKept",
                prv_table("0x00000002,4", "Column 1  Width=-1\nColumn 2  Weight=-1.0000\n"),
                prv_table("0x00000002,4", "Column 1  Width=-1\nColumn 2  Weight=-1.0000\n"),
                {}},
        // The table drawn under the id may have fewer columns than the entry: only its first column is sure
        // to be there, and a hideable table with none shown stops the library.
        VetCase{
            "EveryColumnHiddenShowsTheFirst",
            prv_table("0x00000002,2", "Column 0  Visible=0 Order=1\nColumn 1  Width=80 Visible=0 Order=0\n"),
            prv_table(
                "0x00000002,2",
                "Column 0  Visible=0 Order=1\nColumn 1  Width=80 Visible=0 Order=0\nColumn 0  Visible=1\n"),
            {}},
        VetCase{"FirstColumnHiddenIsShown",
                prv_table("0x00000002,6", "Column 0  Visible=0\nColumn 4  Visible=1\n"),
                prv_table("0x00000002,6", "Column 0  Visible=0\nColumn 4  Visible=1\nColumn 0  Visible=1\n"),
                {}},
        VetCase{"FirstColumnShownByItsLastLine",
                prv_table("0x00000002,4", "Column 0  Visible=0\nColumn 0  Visible=1\n"),
                prv_table("0x00000002,4", "Column 0  Visible=0\nColumn 0  Visible=1\n"),
                {}},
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
        VetCase{"NameWithBrackets", "[Window][A][B]]\nPos=1,2\n", "[Window][A][B]]\nPos=1,2\n\n", {}},
        // The library keeps a window's place and size in 16 bits, read as C reads integers (hex too).
        VetCase{"WindowAtTheLimitsKept",
                "[Window][A]\nPos=-32768,32767\nSize=32767,0\n",
                "[Window][A]\nPos=-32768,32767\nSize=32767,0\n\n",
                {}},
        VetCase{
            "WindowPlaceBeyondTheLimits", "[Window][A]\nPos=-32769,3\n" + kWindow, kWindow, {"[Window][A]"}},
        VetCase{"WindowSizeBeyondTheLimits", "[Window][A]\nSize=400,0x8000\n", "", {"[Window][A]"}}),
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

// How the file is there: its content, or none, or something else in its place.
enum class Presence
{
    File,
    Missing,
    Directory,
    Fifo,
    LinkLoop,
};

struct FileCase
{
    const char* name;
    Presence presence;
    std::string content;
    std::string warning;       // the line expected on the warning stream, "" for none
    bool saved;                // the layout is saved to the file at the end
    bool refusedTaken = false; // "imgui.ini.refused" is there from an earlier start
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::createHeadlessContext();
        testsupport::buildHeadlessFontAtlas();
        ImGui::GetIO().IniFilename = nrender::kLayoutFileName; // as a context starts
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_DockingEnable;
    }
    void TearDown() override
    {
        if (ImGui::GetCurrentContext() != nullptr)
            ImGui::DestroyContext();
    }

    static void place(Presence presence, const std::string& content)
    {
        if (presence == Presence::File)
            prv_writeFile(kFile, content);
        else if (presence == Presence::Directory)
            fs::create_directory(kFile);
        else if (presence == Presence::Fifo)
            ASSERT_EQ(::mkfifo(kFile, 0600), 0);
        else if (presence == Presence::LinkLoop)
            fs::create_symlink(kFile, kFile);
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
        if (ImGui::BeginTable("Everything", 4,
                              ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable |
                                  ImGuiTableFlags_Hideable))
        {
            for (int column = 0; column < 4; ++column)
                ImGui::TableSetupColumn("c");
            ImGui::TableHeadersRow();
            ImGui::EndTable();
        }
        ImGui::End();
        ImGui::Render();
    }

    static constexpr const char* kFile = nrender::kLayoutFileName; // in the working directory
    static constexpr const char* kRefused = "imgui.ini.refused";
    testsupport::TempWorkingDirectory dir{"velkor-layout"};
    nrender::LayoutFile layout{kFile};
};

class LayoutFileLoadTest : public LayoutFileTest, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(LayoutFileLoadTest, StartsWithWhatIsSafeAndSavesTheLayout)
{
    const FileCase& c = GetParam();
    place(c.presence, c.content);
    const fs::file_type placed = fs::symlink_status(kFile).type();
    const std::string earlier = "an earlier refused file";
    if (c.refusedTaken)
        prv_writeFile(kRefused, earlier);

    std::ostringstream warnings;
    layout.load(warnings);
    EXPECT_EQ(warnings.str(), c.warning.empty() ? "" : c.warning + "\n");
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr)
        << "the library must neither read nor write the file itself";
    for (int i = 0; i < 3; ++i)
        frame();

    // Bounded by what the file is allowed to ask for: no more than a few tables of 64 columns.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    EXPECT_LT(g.SettingsTables.Buf.Size, 4096);

    layout.save(warnings);
    EXPECT_EQ(warnings.str(), c.warning.empty() ? "" : c.warning + "\n") << "a save adds no line";
    if (c.saved)
    {
        const std::string saved = testsupport::fileText(kFile);
        EXPECT_NE(saved.find("[Window][InvisibleWindow]\n"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("[Table][0x00000001"), std::string::npos) << saved;
    }
    else
    {
        EXPECT_EQ(fs::symlink_status(kFile).type(), placed) << "left as it was";
        if (c.presence == Presence::File)
        {
            EXPECT_EQ(testsupport::fileText(kFile), c.content);
        }
    }
    // A file the start did not take whole is kept byte for byte, and an earlier one is not written over.
    if (c.refusedTaken)
        EXPECT_EQ(testsupport::fileText(kRefused), earlier);
    else if (c.warning.find("kept as imgui.ini.refused") != std::string::npos)
        EXPECT_EQ(testsupport::fileText(kRefused), c.content);
    else
        EXPECT_FALSE(fs::exists(fs::symlink_status(kRefused)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LayoutFileLoadTest,
    ::testing::Values(
        FileCase{"TableColumnsBeyondTheLimit", Presence::File, "[Table][0x00000001,2147483647]\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x00000001,2147483647]; the file is kept as imgui.ini.refused",
                 true},
        FileCase{"TableColumnsHuge", Presence::File, "[Table][0x00000001,170000000]\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x00000001,170000000]; the file is kept as imgui.ini.refused",
                 true},
        FileCase{"TableColumnsNegative", Presence::File, "[Table][0x00000001,-5]\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x00000001,-5]; the file is kept as imgui.ini.refused",
                 true},
        // A reorderable table's entry with a display order past its columns, which the library's order
        // check shifts back onto the first column: it then indexes its order table with it.
        FileCase{"TableOrderWrapping", Presence::File,
                 "[Table][0x292AE427,4]\nColumn 0  Order=64\nColumn 1  Order=1\nColumn 2  Order=2\n"
                 "Column 3  Order=3\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x292AE427,4]; the file is kept as imgui.ini.refused",
                 true},
        // The hideable table drawn under that id with no column shown stops the library on an assertion.
        FileCase{"HideableTableWithEveryColumnHidden", Presence::File,
                 "[Table][0x292AE427,4]\nColumn 0  Visible=0 Order=3\nColumn 1  Visible=0 Order=2\n"
                 "Column 2  Visible=0 Order=1\nColumn 3  Visible=0 Order=0\n",
                 "", true},
        // ... and so with the columns shown beyond the ones it has.
        FileCase{"HideableTableShownBeyondItsColumns", Presence::File,
                 "[Table][0x292AE427,6]\nColumn 0  Visible=0\nColumn 1  Visible=0\nColumn 2  Visible=0\n"
                 "Column 3  Visible=0\nColumn 5  Visible=1\n",
                 "", true},
        FileCase{"Empty", Presence::File, "", "", true}, FileCase{"Missing", Presence::Missing, "", "", true},
        FileCase{
            "Directory", Presence::Directory, "",
            "Warning: Layout file imgui.ini is not a regular file; the layout is neither read from it nor "
            "saved to it",
            false},
        // Opening it to read or to write would wait for a writer or a reader.
        FileCase{
            "Fifo", Presence::Fifo, "",
            "Warning: Layout file imgui.ini is not a regular file; the layout is neither read from it nor "
            "saved to it",
            false},
        FileCase{
            "LinkLoop", Presence::LinkLoop, "",
            "Warning: Layout file imgui.ini cannot be read (cannot be checked: Too many levels of symbolic "
            "links); the layout is neither read from it nor saved to it",
            false},
        FileCase{"AtTheBound", Presence::File, std::string(nrender::kMaxLayoutFileBytes, '\n'), "", true},
        FileCase{
            "LargerThanAnyLayout", Presence::File, std::string(nrender::kMaxLayoutFileBytes + 1, '\n'),
            "Warning: Layout file imgui.ini is larger than 262144 bytes; the layout starts anew; the file "
            "is kept as imgui.ini.refused",
            true},
        // Setting it aside would destroy the file set aside before: both stay, and nothing is saved.
        FileCase{
            "LargerThanAnyLayoutWhenTheRefusedNameIsTaken", Presence::File,
            std::string(nrender::kMaxLayoutFileBytes + 1, '\n'),
            "Warning: Layout file imgui.ini is larger than 262144 bytes; the layout starts anew; the file "
            "is left as it is (imgui.ini.refused is taken) and the layout is not saved to it",
            false, true},
        FileCase{"EntryLeftOutWhenTheRefusedNameIsTaken", Presence::File, "[Table][0x00000001,-5]\n",
                 "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use safely: "
                 "[Table][0x00000001,-5]; the file is left as it is (imgui.ini.refused is taken) and the "
                 "layout is not saved to it",
                 false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A user's layout reaches the library entry for entry, its docked window stays docked, and it is saved
// back.
TEST_F(LayoutFileTest, ARealLayoutIsKeptAndSavedBack)
{
    prv_writeFile(kFile, kRealLayout);
    std::ostringstream warnings;
    layout.load(warnings);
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
    layout.save(warnings);
    EXPECT_EQ(warnings.str(), "");
    const std::string saved = testsupport::fileText(kFile);
    for (const char* entry : {"[Window][Channel Statistics]\nPos=140,80\nSize=820,400\n",
                              "[Table][0x292AE427,4]\n", "[DockedWindow][Serial Terminal]\nDockSpace=0x"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in\n" << saved;
}

// While the program runs the library asks for a save a while after the layout changed (here at once); the
// layout is then saved, and nothing is saved before.
TEST_F(LayoutFileTest, SavesWhenTheLibraryAsks)
{
    ImGuiIO& io = ImGui::GetIO();
    io.IniSavingRate = 0.001f;
    std::ostringstream warnings;
    layout.load(warnings);
    frame(); // new windows: the layout changed
    layout.saveWhenDue(warnings);
    EXPECT_FALSE(fs::exists(kFile));
    frame();
    ASSERT_TRUE(io.WantSaveIniSettings);
    layout.saveWhenDue(warnings);
    EXPECT_FALSE(io.WantSaveIniSettings);
    EXPECT_NE(testsupport::fileText(kFile).find("[Window][Serial Terminal]\n"), std::string::npos);
    EXPECT_EQ(warnings.str(), "");
}

//-----------------------------------------------------------------------------
// [SECTION] Saving
//-----------------------------------------------------------------------------

// The trim keeps a save within the bound the next start reads: a layout of exactly the bound is saved whole,
// one byte more loses the oldest window not shown.
TEST_F(LayoutFileTest, TrimsOnlyWhatGoesBeyondTheBound)
{
    std::string stale = prv_staleWindowsUpToTheBound();
    stale.resize(stale.rfind("[Window][Stale", stale.size() - 4000)); // room for the windows shown
    // The layout saved from a file of the stale windows and one more whose name is `pad` bytes long.
    const auto saveWith = [&](std::size_t pad, std::string& warnings)
    {
        ImGui::DestroyContext();
        SetUp();
        fs::remove(kFile);
        prv_writeFile(kFile, stale + "[Window][" + std::string(pad, 'p') +
                                 "]\nPos=60,60\nSize=400,300\nCollapsed=0\n\n");
        nrender::LayoutFile file(kFile);
        std::ostringstream out;
        file.load(out);
        for (int i = 0; i < 3; ++i)
            frame();
        file.save(out);
        warnings = out.str();
        return testsupport::fileText(kFile);
    };
    std::string warnings;
    const std::size_t pad = 1 + nrender::kMaxLayoutFileBytes - saveWith(1, warnings).size();
    ASSERT_EQ(warnings, "");

    const std::string atTheBound = saveWith(pad, warnings);
    EXPECT_EQ(atTheBound.size(), nrender::kMaxLayoutFileBytes);
    EXPECT_EQ(warnings, "");

    const std::string oneOver = saveWith(pad + 1, warnings);
    EXPECT_LE(oneOver.size(), nrender::kMaxLayoutFileBytes);
    EXPECT_EQ(warnings, "Warning: Layout file imgui.ini: saved without 1 entry to stay within 262144 bytes: "
                        "[Window][Stale 00000]\n");
    EXPECT_EQ(oneOver.find("[Window][Stale 00000]"), std::string::npos);
    EXPECT_NE(oneOver.find("[Window][Stale 00001]"), std::string::npos);
}

// The library saves every entry it read and every window and table it saw. What the program saves is
// what the next start takes whole: within the bound, each entry one the vetting keeps.
struct SaveCase
{
    const char* name;
    std::string content;         // the file at the start
    Presence atSave;             // what is in the file's place when the layout is saved
    std::string warning;         // the one line the save writes
    std::vector<std::string> in; // entries the saved layout holds
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutFileSaveTest : public LayoutFileTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(LayoutFileSaveTest, SavesWhatTheNextStartTakesAndTellsTroubleOnce)
{
    const SaveCase& c = GetParam();
    prv_writeFile(kFile, c.content);
    std::ostringstream warnings;
    layout.load(warnings);
    ASSERT_EQ(warnings.str(), "");
    for (int i = 0; i < 3; ++i)
        frame();
    if (c.atSave != Presence::File)
    {
        fs::remove(kFile);
        place(c.atSave, "");
    }

    layout.save(warnings);
    EXPECT_EQ(warnings.str(), c.warning + "\n");
    std::ostringstream again;
    layout.save(again);
    EXPECT_EQ(again.str(), "");

    if (c.atSave != Presence::File)
        return;
    const std::string saved = testsupport::fileText(kFile);
    EXPECT_LE(saved.size(), nrender::kMaxLayoutFileBytes);
    EXPECT_EQ(nrender::vetLayoutText(saved).dropped, std::vector<std::string>());
    for (const std::string& entry : c.in)
        EXPECT_NE(saved.find(entry + "\n"), std::string::npos) << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, LayoutFileSaveTest,
    ::testing::Values(
        // The oldest windows not shown since the start go; the ones shown stay.
        SaveCase{"GrownBeyondTheBound",
                 prv_staleWindowsUpToTheBound(),
                 Presence::File,
                 "Warning: Layout file imgui.ini: saved without 7 entries to stay within 262144 bytes: "
                 "[Window][Stale 00000], [Window][Stale 00001], [Window][Stale 00002] and 4 more",
                 {"[Window][Stale 00007]", "[Window][Stale 04518]", "[Window][InvisibleWindow]",
                  "[Window][Serial Terminal]", "[DockedWindow][Serial Terminal]"}},
        // Read with only its first column's order, a table of 64 columns is saved with an order of -1 for
        // the others, which the next start would leave out.
        SaveCase{"AnEntryTheNextStartLeavesOut",
                 "[Table][0x00000009,64]\nColumn 0  Order=0\n",
                 Presence::File,
                 "Warning: Layout file imgui.ini: saved without 1 entry the interface cannot use safely: "
                 "[Table][0x00000009,64]",
                 {"[Window][InvisibleWindow]"}},
        // Opened to write, it would wait for a reader.
        SaveCase{"FifoInItsPlace",
                 "",
                 Presence::Fifo,
                 "Warning: Layout file imgui.ini cannot be saved (not a regular file)",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
