// The file dialog, driven headless as a user drives it: the screen read back as text, clicks on what it
// shows, typed names. Each case works in a fresh temporary working directory (the harness's).
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Listing and moving between folders
// [SECTION] Choosing a file
// [SECTION] Awkward names and paths
// [SECTION] New folders
// [SECTION] Unlistable and large folders
#include "imfilebrowser.h"

#include "ordinaryUser.h"
#include "uiHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace fs = std::filesystem;

static void prv_touch(const fs::path& path)
{
    std::ofstream(path) << "x";
}

namespace
{

class FileBrowserTest : public ::testing::Test
{
protected:
    ImGui::FileBrowser browser{ImGuiFileBrowserFlags_EnterNewFilename | ImGuiFileBrowserFlags_CreateNewDir};
    UiHarness ui{[this] { browser.Display(); }};
    fs::path root = fs::path(ui.workingDirectory());

    void SetUp() override
    {
        browser.SetTitle("Pick");
        fs::create_directory(root / "models");
    }

    void open(const fs::path& directory)
    {
        ASSERT_TRUE(browser.SetPwd(directory));
        browser.Open();
        ui.frames(2);
    }

    // The listing rows on screen, top to bottom.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const UiHarness::Run& run : ui.runs())
            if (run.text == ".." || run.text.rfind("[D] ", 0) == 0 || run.text.rfind("[F] ", 0) == 0)
                out.push_back(run.text);
        return out;
    }

    void doubleClick(const std::string& text)
    {
        ImVec2 min, max;
        ASSERT_TRUE(ui.findRun(text, &min, &max)) << ui.screen();
        const ImVec2 at((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        ui.clickAt(at);
        ui.clickAt(at);
    }
};

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Listing and moving between folders
//-----------------------------------------------------------------------------

TEST_F(FileBrowserTest, ListsFoldersFirstThenTheFilesThatPassTheFilterIgnoringCase)
{
    const fs::path dir = root / "models";
    for (const char* folder : {"beta", "Alpha"})
        fs::create_directory(dir / folder);
    for (const char* file : {"b.obj", "A.OBJ", "c.txt", "d.Obj", "obj", "noext", "e.obj.bak"})
        prv_touch(dir / file);
    browser.SetFileFilters({".obj"});
    open(dir);

    EXPECT_TRUE(ui.shows("Pick")) << ui.screen();
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "[D] Alpha", "[D] beta", "[F] A.OBJ", "[F] b.obj",
                                                "[F] d.Obj"}));

    // ".*" passes every file; so does an empty filter list.
    for (const std::vector<std::string>& filters : {std::vector<std::string>{".*"}, std::vector<std::string>{}})
    {
        browser.SetTypeFilters(filters);
        ui.frame();
        EXPECT_EQ(rows().size(), 10u) << ui.screen();
    }
}

TEST_F(FileBrowserTest, DoubleClicksEnterFoldersAndThePathBarGoesBackUp)
{
    fs::create_directories(root / "models" / "imu" / "deep");
    prv_touch(root / "models" / "imu" / "board.obj");
    open(root / "models");

    doubleClick("[D] imu");
    EXPECT_EQ(browser.GetPwd(), root / "models" / "imu");
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "[D] deep", "[F] board.obj"}));

    doubleClick("..");
    EXPECT_EQ(browser.GetPwd(), root / "models");

    // One button per path component: "models" goes two levels up from deep.
    doubleClick("[D] imu");
    doubleClick("[D] deep");
    ui.click("models");
    EXPECT_EQ(browser.GetPwd(), root / "models");
    EXPECT_TRUE(browser.IsOpened());
    EXPECT_FALSE(browser.HasSelected());
}

//-----------------------------------------------------------------------------
// [SECTION] Choosing a file
//-----------------------------------------------------------------------------

TEST_F(FileBrowserTest, ConfirmingAFileSelectsItAndClosesCancellingSelectsNothing)
{
    prv_touch(root / "models" / "part.obj");
    prv_touch(root / "models" / "other.obj");

    // Click then " ok ".
    open(root / "models");
    ui.clickRun("[F] part.obj");
    ui.clickRun("ok");
    ASSERT_TRUE(browser.HasSelected());
    EXPECT_EQ(browser.GetSelected(), root / "models" / "part.obj");
    EXPECT_FALSE(browser.IsOpened());
    ui.frame();
    EXPECT_FALSE(ui.shows("Pick"));

    // The selection stays until cleared; a double click confirms too.
    browser.ClearSelected();
    EXPECT_FALSE(browser.HasSelected());
    browser.Open();
    ui.frames(2);
    doubleClick("[F] other.obj");
    EXPECT_EQ(browser.GetSelected(), root / "models" / "other.obj");

    browser.ClearSelected();
    browser.Open();
    ui.frames(2);
    ui.clickRun("[F] part.obj");
    ui.clickRun("cancel");
    EXPECT_FALSE(browser.HasSelected());
    EXPECT_FALSE(browser.IsOpened());
}

TEST_F(FileBrowserTest, ATypedNameIsSelectedInTheCurrentFolderEvenWhenItDoesNotExist)
{
    open(root / "models");
    ui.clickRun("file name"); // the field's hint
    ui.type("robot.obj");
    ui.clickRun("ok");
    ASSERT_TRUE(browser.HasSelected());
    EXPECT_EQ(browser.GetSelected(), root / "models" / "robot.obj");
}

// The dialog picks files: a typed name that names a folder is gone into, as a double click on it would,
// never handed back as the chosen file.
TEST_F(FileBrowserTest, ATypedFolderNameIsEnteredNotSelected)
{
    fs::create_directories(root / "models" / "imu" / "deep");
    struct Case
    {
        const char* typed;
        fs::path entered;
    };
    for (const Case& c : {Case{"imu", root / "models" / "imu"},
                          Case{"imu/deep/", root / "models" / "imu" / "deep"}, Case{"..", root},
                          Case{"/", fs::path("/")}})
    {
        SCOPED_TRACE(c.typed);
        browser.ClearSelected();
        open(root / "models");
        ui.clickRun("file name");
        ui.type(c.typed);
        ui.clickRun("ok");
        EXPECT_FALSE(browser.HasSelected()) << browser.GetSelected();
        EXPECT_TRUE(browser.IsOpened());
        EXPECT_EQ(browser.GetPwd(), c.entered);

        // The field is free again for the file's name in the folder entered.
        ui.frame();
        ui.clickRun("file name");
        ui.type("robot.obj");
        ui.clickRun("ok");
        ASSERT_TRUE(browser.HasSelected());
        EXPECT_EQ(browser.GetSelected(), c.entered / "robot.obj");
    }
}

// " ok " acts on the highlighted row first: a folder or ".." is entered as a double click would, and the
// typed name stays for the folder entered.
TEST_F(FileBrowserTest, OkEntersTheSelectedFolderBeforeTakingATypedName)
{
    fs::create_directories(root / "models" / "imu");
    struct Case
    {
        const char* row;
        fs::path entered;
    };
    for (const Case& c : {Case{"[D] imu", root / "models" / "imu"}, Case{"..", root}})
    {
        SCOPED_TRACE(c.row);
        browser.ClearSelected();
        open(root / "models");
        ui.clickRun("file name");
        ui.type("robot.obj");
        ui.clickRun(c.row);
        ui.clickRun("ok");
        EXPECT_FALSE(browser.HasSelected());
        EXPECT_TRUE(browser.IsOpened());
        EXPECT_EQ(browser.GetPwd(), c.entered);

        ui.clickRun("ok");
        ASSERT_TRUE(browser.HasSelected());
        EXPECT_EQ(browser.GetSelected(), c.entered / "robot.obj");
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Awkward names and paths
//-----------------------------------------------------------------------------

// Dear ImGui cuts a label at "##" and takes "###" as an identifier: names are shown whole all the same.
TEST_F(FileBrowserTest, NamesWithHashesAreShownWholeAndPickedApart)
{
    const fs::path dir = root / "models";
    fs::create_directories(dir / "f##g" / "inner");
    for (const char* file : {"a##b.obj", "x##1.obj", "x##2.obj", "y###z.obj"})
        prv_touch(dir / file);
    open(dir);
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "[D] f##g", "[F] a##b.obj", "[F] x##1.obj", "[F] x##2.obj",
                                                "[F] y###z.obj"}));

    ui.clickRun("[F] x##2.obj");
    ui.clickRun("ok");
    ASSERT_TRUE(browser.HasSelected());
    EXPECT_EQ(browser.GetSelected(), dir / "x##2.obj");

    // The path bar too: its button for the folder reads whole and leads back to it.
    browser.ClearSelected();
    browser.Open();
    ui.frames(2);
    doubleClick("[D] f##g");
    ui.frames(20); // past the double-click time: the rows are only pixels apart
    doubleClick("[D] inner");
    ASSERT_EQ(browser.GetPwd(), dir / "f##g" / "inner");
    ui.click("f##g");
    EXPECT_EQ(browser.GetPwd(), dir / "f##g");
}

// A path longer than the window is wide wraps its buttons: the folder shown, "*" and "+" stay in reach.
TEST_F(FileBrowserTest, ADeepPathKeepsItsLastFolderAndItsButtonsInReach)
{
    fs::path deep = root / "models";
    for (int level = 0; level < 12; level++)
        deep /= "measurements-of-bench-" + std::to_string(level);
    fs::create_directories(deep / "last-folder");
    open(deep / "last-folder");

    EXPECT_TRUE(ui.shows("last-folder")) << ui.screen();
    ui.click("+");
    ui.frame();
    ui.type("scans");
    ui.press(ImGuiKey_Enter);
    EXPECT_TRUE(fs::is_directory(deep / "last-folder" / "scans"));

    // The first component still leads to its folder.
    ui.click("models");
    EXPECT_EQ(browser.GetPwd(), root / "models");
}

//-----------------------------------------------------------------------------
// [SECTION] New folders
//-----------------------------------------------------------------------------

TEST_F(FileBrowserTest, ThePlusButtonMakesAFolderAndReportsOneThatCannotBeMade)
{
    open(root / "models");
    ui.click("+");
    ui.frame(); // the name field takes the keyboard once the popup has appeared
    ui.type("scans");
    ui.clickRun("ok", -1); // the little popup's, drawn over the dialog
    EXPECT_TRUE(fs::is_directory(root / "models" / "scans"));
    ui.frame();
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "[D] scans"}));

    // The same name again: the dialog says why and stays usable.
    ui.click("+");
    ui.frame();
    ui.type("scans");
    ui.press(ImGuiKey_Enter);
    EXPECT_TRUE(ui.shows("Cannot make folder scans")) << ui.screen();
    EXPECT_TRUE(browser.IsOpened());
}

// "+" makes a folder in the folder shown: a name with a separator would make one somewhere else (or
// nowhere) and look like success.
TEST_F(FileBrowserTest, ANewFolderNameWithASeparatorIsRefused)
{
    fs::create_directories(root / "models" / "imu");
    for (const std::string& name :
         {std::string("../outside"), std::string("imu/inner"), (root / "elsewhere").string()})
    {
        SCOPED_TRACE(name);
        open(root / "models");
        ui.click("+");
        ui.frame();
        ui.type(name);
        ui.press(ImGuiKey_Enter);
        EXPECT_TRUE(ui.shows("Cannot make folder " + name + ": a folder name cannot contain '/'"))
            << ui.screen();
        EXPECT_TRUE(browser.IsOpened());
    }
    EXPECT_FALSE(fs::exists(root / "outside"));
    EXPECT_FALSE(fs::exists(root / "models" / "imu" / "inner"));
    EXPECT_FALSE(fs::exists(root / "elsewhere"));
}

//-----------------------------------------------------------------------------
// [SECTION] Unlistable and large folders
//-----------------------------------------------------------------------------

TEST_F(FileBrowserTest, AFolderThatCannotBeListedShowsWhyAndOddEntriesAreListed)
{
    const fs::path dir = root / "models";
    fs::create_symlink(dir / "nowhere.obj", dir / "broken.obj");
    prv_touch(dir / "caf\xe9.obj");     // Latin-1, not UTF-8
    prv_touch(dir / "line\nbreak.obj"); // on one row like any other
    prv_touch(dir / "ok.obj");
    browser.SetFileFilters({".obj"});
    open(dir);
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "[F] broken.obj", "[F] caf?.obj", "[F] line?break.obj",
                                                "[F] ok.obj"}))
        << ui.screen();

    // The folder goes away under the dialog; reading it again reports it in the listing.
    fs::remove_all(dir);
    ui.click("*");
    EXPECT_TRUE(ui.shows("Cannot read " + dir.string() + ": No such file or directory")) << ui.screen();
    EXPECT_EQ(rows(), (std::vector<std::string>{".."}));
    doubleClick("..");
    EXPECT_EQ(browser.GetPwd(), root);

    // A path that is no folder is refused and the dialog stays where it is.
    prv_touch(root / "plain.obj");
    EXPECT_FALSE(browser.SetPwd(root / "plain.obj"));
    EXPECT_FALSE(browser.SetPwd(root / "missing"));
    EXPECT_EQ(browser.GetPwd(), root);
}

// A folder the user may not list: opening it shows the system's reason. Root lists any folder, so the
// folder is opened as an ordinary user, and the screen it then shows is examined here.
TEST_F(FileBrowserTest, AFolderTheUserMayNotListShowsWhy)
{
    fs::create_directory(root / "locked");
    chmod((root / "locked").c_str(), 0);
    // The working directory itself may be entered and listed, so that only the folder's own permissions
    // refuse the listing.
    fs::permissions(root, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    open(root);
    const testsupport::OrdinaryUserRun run = testsupport::runAsOrdinaryUser(
        [this]
        {
            doubleClick("[D] locked");
            return ui.screen();
        });
    chmod((root / "locked").c_str(), 0700);
    if (run.outcome == testsupport::OrdinaryUserRun::Outcome::CannotDrop)
        GTEST_SKIP() << "needs an ordinary user to be refused: " << run.whyNot;
    ASSERT_EQ(run.outcome, testsupport::OrdinaryUserRun::Outcome::Ran) << run.whyNot;
    EXPECT_NE(run.output.find("Permission denied"), std::string::npos) << run.output;
}

TEST_F(FileBrowserTest, TenThousandEntriesDrawOnlyTheRowsInViewAndScrollToTheLast)
{
    const fs::path dir = root / "models";
    for (int i = 0; i < 10000; i++)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "f%05d.obj", i);
        prv_touch(dir / name);
    }
    open(dir);
    const std::vector<std::string> first = rows();
    ASSERT_GT(first.size(), 5u);
    EXPECT_LT(first.size(), 40u);
    EXPECT_EQ(first[1], "[F] f00000.obj");
    EXPECT_LT(ImGui::GetDrawData()->TotalVtxCount, 8000);

    ImVec2 min, max;
    ASSERT_TRUE(ui.findRun("[F] f00001.obj", &min, &max));
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = min;
    io.MouseWheel = -100000.0f;
    ui.frame();
    io.MouseWheel = 0.0f;
    ui.frame();
    EXPECT_EQ(rows().back(), "[F] f09999.obj") << ui.screen();
    EXPECT_LT(rows().size(), 40u);
}
