// The UI context on a real window (Xvfb): where it finds its fonts, what it does with font files that are
// missing or damaged (it must never let the atlas end the process), the host window and dock space it
// submits every frame, a frame that leaves no GL error behind (the ES renderer, not the desktop one), and
// the layout file read through its vetting at the start and written at the end.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Fonts
// [SECTION] Frames
// [SECTION] Layout file
// [SECTION] No window
#include "uiContext.h"

#include "capturedStreams.h"
#include "dockSpaceId.h"
#include "fifoWithWriter.h"
#include "gl/glTarget.h"
#include "openGLContext.h"
#include "tempWorkingDirectory.h"
#include "windowTestSupport.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <vector>

using apptest::RecordingWindow;
using testsupport::CapturedStreams;
namespace fs = std::filesystem;

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{
constexpr ImWchar kGreekDelta = 0x0394;
constexpr ImWchar kPlayIcon = 0xF04B;

// A working directory three levels below a private base, so that every fonts directory the context may
// look in ("..", "../..", "bin", "velkor") lies inside the base.
class UIContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = tempBase.path();
        workDir = base / "a" / "b" / "c";
        fs::create_directories(workDir);
        fs::current_path(workDir);
        ASSERT_EQ(gl.init(&window), 1) << "needs an X display with OpenGL ES (run under Xvfb)";
    }
    void TearDown() override
    {
        if (uiStarted)
            ui.end();
        gl.end();
    }

    int startUi()
    {
        uiStarted = true;
        return ui.init(&window);
    }

    void frame()
    {
        gl.preRender();
        ui.preRender();
        ui.postRender();
        gl.postRender();
    }

    static ImFont* font() { return ImGui::GetIO().Fonts->Fonts[0]; }

    fs::path base;
    fs::path workDir;
    RecordingWindow window{1024, 720, "Velkor"};
    nrender::OpenGLContext gl;
    nrender::UIContext ui;
    bool uiStarted = false;
    // Last, so the old working directory comes back (and the base goes) before the contexts are destroyed.
    testsupport::TempWorkingDirectory tempBase{"velkor-ui"};
};

//-----------------------------------------------------------------------------
// [SECTION] Fonts
//-----------------------------------------------------------------------------

TEST_F(UIContextTest, LoadsTheFontsFromTheFirstFontsDirectoryAbove)
{
    apptest::installFonts(base / "a" / "b" / "fonts");
    apptest::installFonts(base / "a" / "fonts"); // further up: not used
    CapturedStreams streams;
    ASSERT_EQ(startUi(), 1);

    const std::string dir = (workDir / ".." / "fonts/").string();
    EXPECT_EQ(streams.stdoutText(),
              "Found fonts directory: " + dir + "\n" + "Attempting to load font: " + dir +
                  "OpenSans-Regular.ttf\n" + "Successfully loaded font: " + dir + "OpenSans-Regular.ttf\n" +
                  "Attempting to load FontAwesome font: " + dir + "fontawesome-webfont.ttf\n" +
                  "Successfully loaded FontAwesome font: " + dir + "fontawesome-webfont.ttf\n" +
                  "UI context initialized successfully\n");
    EXPECT_EQ(streams.stderrText(), "");
    ASSERT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1) << "the icons are merged into the text font";
    EXPECT_EQ(font()->FontSize, 17.0f);
    // The cursors print "ΔT": the Greek letters are baked along with Latin.
    EXPECT_NE(font()->FindGlyphNoFallback(kGreekDelta), nullptr);
    EXPECT_NE(font()->FindGlyphNoFallback(static_cast<ImWchar>(0x00B0)), nullptr); // degree sign
    EXPECT_NE(font()->FindGlyphNoFallback(kPlayIcon), nullptr);
}

// Every way a font can be unusable, and what start-up makes of it: the warning lines (with the reason for a
// file that is there), the built-in font in place of the text font, no icons without the icon font, and a
// frame drawn either way. A FIFO in a font's place is not opened: start-up would wait for a writer for good
// (here a writer comes at once and leaves it empty).
struct FontCase
{
    const char* name;
    const char* textFont; // "ok", "missing", "garbage", "cut", "bad cmap", "fifo", "folder"
    const char* iconFont;
};

class UIContextFontTest : public UIContextTest, public ::testing::WithParamInterface<FontCase>
{
protected:
    void place(const fs::path& path, const fs::path& source, const std::string& how)
    {
        if (how == "fifo")
            fifos.emplace_back(std::make_unique<testsupport::FifoWithWriter>(path));
        else if (how == "folder")
            fs::create_directory(path);
        else if (how == "ok")
            fs::copy_file(source, path);
        else if (how == "garbage")
            apptest::writeFile(path, std::string(20000, '\x5a'));
        else if (how == "cut")
            apptest::writeFile(path, apptest::readFile(source).substr(0, 3000));
        else if (how == "bad cmap") // tables inside the file, character map far outside it
            fs::copy_file(fs::path(VELKOR_TEST_FONTS_DIR) / "openSansCorruptCmap.ttf", path);
    }

    // What the warning line adds after the file's name.
    static std::string reasonOf(const std::string& how)
    {
        if (how == "missing")
            return "";
        if (how == "fifo" || how == "folder")
            return ": not a regular file";
        return ": not a font the interface can bake";
    }

    // Destroyed before the base directory goes.
    std::vector<std::unique_ptr<testsupport::FifoWithWriter>> fifos;
};

TEST_P(UIContextFontTest, FallsBackWithTheWarningLines)
{
    const FontCase& c = GetParam();
    const fs::path dir = workDir / "fonts/";
    fs::create_directories(dir);
    place(dir / "OpenSans-Regular.ttf", apptest::kTextFont, c.textFont);
    place(dir / "fontawesome-webfont.ttf", apptest::kIconFont, c.iconFont);
    const bool textOk = std::string(c.textFont) == "ok";
    const bool iconsOk = std::string(c.iconFont) == "ok";

    CapturedStreams streams;
    ASSERT_EQ(startUi(), 1);

    const std::string text = (dir / "OpenSans-Regular.ttf").string();
    const std::string icons = (dir / "fontawesome-webfont.ttf").string();
    auto exists = [](const char* how) { return std::string(how) == "missing" ? "No" : "Yes"; };
    std::string expected =
        "Found fonts directory: " + dir.string() + "\nAttempting to load font: " + text + "\n";
    expected += textOk ? "Successfully loaded font: " + text + "\n"
                       : "Warning: Failed to load font: " + text + reasonOf(c.textFont) +
                             "\nFile exists: " + exists(c.textFont) + "\n";
    expected += "Attempting to load FontAwesome font: " + icons + "\n";
    expected += iconsOk ? "Successfully loaded FontAwesome font: " + icons + "\n"
                        : "Warning: Failed to load FontAwesome font: " + icons + reasonOf(c.iconFont) +
                              "\nFile exists: " + exists(c.iconFont) + "\n";
    expected += "UI context initialized successfully\n";
    EXPECT_EQ(streams.stdoutText(), expected);

    ASSERT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
    EXPECT_EQ(font()->FontSize, textOk ? 17.0f : 13.0f) << "the built-in font is 13 pixels";
    EXPECT_EQ(font()->FindGlyphNoFallback(kGreekDelta) != nullptr, textOk);
    EXPECT_EQ(font()->FindGlyphNoFallback(kPlayIcon) != nullptr, iconsOk);
    EXPECT_NE(font()->FindGlyphNoFallback('A'), nullptr);

    frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, UIContextFontTest,
    ::testing::Values(FontCase{"BothMissing", "missing", "missing"},
                      FontCase{"TextFontGarbage", "garbage", "ok"}, FontCase{"TextFontCutShort", "cut", "ok"},
                      FontCase{"TextFontCharacterMapOutside", "bad cmap", "ok"},
                      FontCase{"IconFontCutShort", "ok", "cut"}, FontCase{"IconFontMissing", "ok", "missing"},
                      FontCase{"BothGarbage", "garbage", "garbage"}, FontCase{"TextFontFIFO", "fifo", "ok"},
                      FontCase{"IconFontFIFO", "ok", "fifo"}, FontCase{"BothFolders", "folder", "folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIContextTest, NoFontsDirectoryAnywhere)
{
    CapturedStreams streams;
    ASSERT_EQ(startUi(), 1);
    const std::string dir = (workDir / "fonts/").string();
    EXPECT_EQ(streams.stdoutText().substr(0, streams.stdoutText().find('\n') + 1),
              "Warning: No fonts directory found, using current path\n");
    EXPECT_NE(streams.stdoutText().find("Warning: Failed to load font: " + dir +
                                        "OpenSans-Regular.ttf\n"
                                        "File exists: No\n"),
              std::string::npos);
}

//-----------------------------------------------------------------------------
// [SECTION] Frames
//-----------------------------------------------------------------------------

// Each frame submits the host window over the area below the menu bar and hands out the identifier of its
// dock space before any view is drawn; the renderer leaves no GL error; the layout file is written at
// the end, in the working directory.
TEST_F(UIContextTest, FramesSubmitTheHostWindowAndTheEndWritesTheLayout)
{
    apptest::installFonts(workDir / "fonts");
    ASSERT_EQ(startUi(), 1);
    while (glGetError() != GL_NO_ERROR)
    {
    }

    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the interface renderer must be the ES one";

    ImGuiWindow* host = ImGui::FindWindowByName("InvisibleWindow");
    ASSERT_NE(host, nullptr);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    EXPECT_EQ(host->Pos.x, viewport->WorkPos.x);
    EXPECT_EQ(host->Pos.y, viewport->WorkPos.y);
    EXPECT_GT(viewport->WorkPos.y, 0.0f) << "the menu bar takes the top of the window";
    EXPECT_EQ(host->Size.x, viewport->WorkSize.x);
    EXPECT_EQ(host->Size.y, viewport->WorkSize.y);
    const ImGuiID dockSpace = getDockSpaceId();
    EXPECT_EQ(dockSpace, host->GetID("InvisibleWindowDockSpace"));
    frame();
    EXPECT_EQ(getDockSpaceId(), dockSpace);

    // The window grows: from the next frame the host covers the new work area.
    window.width = 1200;
    window.height = 800;
    glfwSetWindowSize(static_cast<GLFWwindow*>(window.nativeWindow), 1200, 800);
    for (int i = 0; i < 100 && ImGui::GetMainViewport()->WorkSize.x != 1200.0f; ++i)
        frame();
    EXPECT_EQ(host->Size.x, 1200.0f);
    EXPECT_EQ(host->Size.y, ImGui::GetMainViewport()->WorkSize.y);

    CapturedStreams streams;
    uiStarted = false;
    ui.end();
    EXPECT_EQ(streams.stdoutText(), "UI context terminated successfully\n");
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    const std::string layout = apptest::readFile(workDir / "imgui.ini");
    EXPECT_NE(layout.find("[Window][InvisibleWindow]"), std::string::npos) << layout;
}

//-----------------------------------------------------------------------------
// [SECTION] Layout file
//-----------------------------------------------------------------------------

// The layout file as the user's disk may hold it: the context reads it before the first frame, starts
// with what the interface can take, names what it left out on the error stream, and saves the layout at the
// end. Without that the library reads the file itself: the first table entry ends the process at every
// start, the second takes gigabytes, the empty file is read past its end.
struct LayoutCase
{
    const char* name;
    const char* content; // null: a directory in the file's place, or a link to itself with `linkLoop`
    std::size_t size;
    const char* warning;
    bool linkLoop = false;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class UIContextLayoutTest : public UIContextTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(UIContextLayoutTest, StartsWithWhatIsSafe)
{
    const LayoutCase& c = GetParam();
    if (c.content != nullptr)
        apptest::writeFile(workDir / "imgui.ini", std::string(c.content, c.size));
    else if (c.linkLoop)
        fs::create_symlink("imgui.ini", workDir / "imgui.ini");
    else
        fs::create_directory(workDir / "imgui.ini");
    apptest::installFonts(workDir / "fonts");

    CapturedStreams streams;
    ASSERT_EQ(startUi(), 1);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(streams.stderrText(), c.warning);
    // Bounded by what the vetting lets through, not by the file.
    EXPECT_LT(ImGui::GetCurrentContext()->SettingsTables.Buf.Size, 4096);

    uiStarted = false;
    ui.end();
    if (c.content != nullptr)
    {
        EXPECT_NE(apptest::readFile(workDir / "imgui.ini").find("[Window][InvisibleWindow]"),
                  std::string::npos);
    }
    // What the start did not take whole is kept as it was.
    if (std::string(c.warning).find("kept as imgui.ini.refused") != std::string::npos)
        EXPECT_EQ(apptest::readFile(workDir / "imgui.ini.refused"), std::string(c.content, c.size));
    else
        EXPECT_FALSE(fs::exists(fs::symlink_status(workDir / "imgui.ini.refused")));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UIContextLayoutTest,
    ::testing::Values(
        LayoutCase{"TableColumnsBeyondTheLimit", "[Table][0x00000001,2147483647]\n", 31,
                   "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use "
                   "safely: [Table][0x00000001,2147483647]; the file is kept as imgui.ini.refused\n"},
        LayoutCase{"TableColumnsHuge", "[Table][0x00000001,170000000]\n", 30,
                   "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use "
                   "safely: [Table][0x00000001,170000000]; the file is kept as imgui.ini.refused\n"},
        LayoutCase{"Empty", "", 0, ""},
        LayoutCase{"Directory", nullptr, 0,
                   "Warning: Layout file imgui.ini is not a regular file; the layout is neither "
                   "read from it nor saved to it\n"},
        LayoutCase{"LinkLoop", nullptr, 0,
                   "Warning: Layout file imgui.ini cannot be read (cannot be checked: Too many levels "
                   "of symbolic links); the layout is neither read from it nor saved to it\n",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// A layout the user arranged comes back whole: the docked window stays docked, a moved window keeps its
// place; only the entry the interface cannot take is left out, and the layout is saved again at the end,
// the file as it was kept beside it.
TEST_F(UIContextTest, KeepsARealLayoutAndSavesIt)
{
    const std::string layout = "[Window][InvisibleWindow]\nPos=0,25\nSize=1024,695\nCollapsed=0\n\n"
                               "[Window][Serial Terminal]\nPos=0,25\nSize=1024,695\nCollapsed=0\n\n"
                               "[Window][Elsewhere]\nPos=210,140\nSize=330,220\nCollapsed=0\n\n"
                               "[Table][0x00000001,2147483647]\n\n"
                               "[DockedWindow][Serial Terminal]\nDockSpace=0xF442860A\n\n";
    apptest::writeFile(workDir / "imgui.ini", layout);
    apptest::installFonts(workDir / "fonts");
    CapturedStreams streams;
    ASSERT_EQ(startUi(), 1);
    for (int i = 0; i < 3; ++i)
    {
        gl.preRender();
        ui.preRender();
        ImGui::Begin("Elsewhere");
        ImGui::End();
        ui.postRender();
        gl.postRender();
    }
    EXPECT_EQ(streams.stderrText(),
              "Warning: Layout file imgui.ini: left out 1 entry the interface cannot use "
              "safely: [Table][0x00000001,2147483647]; the file is kept as imgui.ini.refused\n");
    ImGuiWindow* elsewhere = ImGui::FindWindowByName("Elsewhere");
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(elsewhere->Pos.x, 210.0f);
    EXPECT_EQ(elsewhere->Size.x, 330.0f);

    uiStarted = false;
    ui.end();
    const std::string saved = apptest::readFile(workDir / "imgui.ini");
    for (const char* entry : {"[Window][Elsewhere]\nPos=210,140\nSize=330,220\n",
                              "[Window][Serial Terminal]\n", "[DockedWindow][Serial Terminal]\nDockSpace=0x"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in\n" << saved;
    EXPECT_EQ(saved.find("[Table]"), std::string::npos) << saved;
    EXPECT_EQ(apptest::readFile(workDir / "imgui.ini.refused"), layout);
}

// While the program runs, the layout is saved once the library asks for it (a few seconds after a change;
// here at once), not only at the end.
TEST_F(UIContextTest, SavesTheLayoutWhileItRuns)
{
    apptest::installFonts(workDir / "fonts");
    ASSERT_EQ(startUi(), 1);
    ImGui::GetIO().IniSavingRate = 0.0001f;
    for (int i = 0; i < 100 && !fs::exists(workDir / "imgui.ini"); ++i)
        frame();
    EXPECT_NE(apptest::readFile(workDir / "imgui.ini").find("[Window][InvisibleWindow]"), std::string::npos);
}

//-----------------------------------------------------------------------------
// [SECTION] No window
//-----------------------------------------------------------------------------

TEST_F(UIContextTest, RefusesANullWindowAndFrameStepsWithoutOne)
{
    CapturedStreams streams;
    EXPECT_EQ(ui.init(nullptr), 5);
    ui.preRender();
    ui.postRender();
    ui.end();
    EXPECT_EQ(streams.stderrText(), "Error: Cannot initialize UI context - null window pointer\n"
                                    "Error: Cannot pre-render UI - window not initialized\n"
                                    "Error: Cannot post-render UI - window not initialized\n"
                                    "Warning: Cannot end UI context - window not initialized\n");
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

} // namespace
