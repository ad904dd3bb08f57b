// Docking stand-in, driven headless: a host window of the test's own holds the dock space, as the UI
// context's host window does, and the views ask to dock into it on first use.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Placement
// [SECTION] Undocking gestures
// [SECTION] Tabs, title bars and the strip
// [SECTION] Mouse passthrough
// [SECTION] Saved layout
// [SECTION] Reaching every window
#include "headlessImGui.h"
#include "imgui_dock.h"
#include "tempDirectory.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{
constexpr float menuBarHeight = 20.0f;

class DockTest : public ::testing::Test
{
protected:
    ImGuiContext* ctx = nullptr;
    ImGuiID dockId = 0;
    ImGuiDockNodeFlags dockFlags = ImGuiDockNodeFlags_PassthruCentralNode;
    ImVec2 dockSize = ImVec2(0, 0);

    void SetUp() override { createContext(nullptr, ImVec2(800, 600)); }
    void TearDown() override { destroyContext(); }

    void createContext(const char* iniFile, ImVec2 displaySize)
    {
        ctx = testsupport::createHeadlessContext(displaySize);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = iniFile;
        io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;
        testsupport::buildHeadlessFontAtlas();
    }

    void destroyContext()
    {
        if (ctx)
            ImGui::DestroyContext(ctx);
        ctx = nullptr;
    }

    // One frame: the host window below a menu bar's height, covering the rest of the display, then the views.
    void frame(const std::function<void()>& views)
    {
        ImGui::NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, menuBarHeight));
        ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, io.DisplaySize.y - menuBarHeight));
        ImGui::SetNextWindowDockID(0, ImGuiCond_Always);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("Host", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus |
                         ImGuiWindowFlags_NoDocking);
        ImGui::PopStyleVar(3);
        dockId = ImGui::GetID("HostDockSpace");
        ImGui::DockSpace(dockId, dockSize, dockFlags);
        ImGui::End();
        views();
        ImGui::Render();
    }

    void frames(int n, const std::function<void()>& views)
    {
        for (int i = 0; i < n; i++)
            frame(views);
    }

    // A view as the program draws one: ask to dock on first use, then begin the window.
    std::function<void()> view(const char* name, bool dock = true)
    {
        return [this, name, dock]
        {
            ImGui::SetNextWindowDockID(dock ? dockId : 0, ImGuiCond_FirstUseEver);
            ImGui::Begin(name);
            ImGui::Text("%s", name);
            ImGui::End();
        };
    }

    // Press at `from`, move to `to` in steps, release.
    void drag(ImVec2 from, ImVec2 to, const std::function<void()>& views)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = from;
        frame(views);
        io.MouseDown[0] = true;
        frame(views);
        for (int step = 1; step <= 4; step++)
        {
            io.MousePos = ImVec2(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
            frame(views);
        }
        io.MouseDown[0] = false;
        frames(2, views);
    }

    void click(ImVec2 at, const std::function<void()>& views) { drag(at, at, views); }

    void resizeDisplay(ImVec2 size) { ImGui::GetIO().DisplaySize = size; }

    static ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }

    static std::string ini() { return ImGui::SaveIniSettingsToMemory(); }

    ImGuiWindow* hoveredAt(ImVec2 pos, const std::function<void()>& views)
    {
        ImGui::GetIO().MousePos = pos;
        frame(views);
        return ImGui::GetCurrentContext()->HoveredWindow;
    }
};
} // namespace

static void prv_expectRect(ImGuiWindow* w, ImVec2 pos, ImVec2 size)
{
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->Pos.x, pos.x);
    EXPECT_FLOAT_EQ(w->Pos.y, pos.y);
    EXPECT_FLOAT_EQ(w->SizeFull.x, size.x);
    EXPECT_FLOAT_EQ(w->SizeFull.y, size.y);
}

namespace
{

//-----------------------------------------------------------------------------
// [SECTION] Placement
//-----------------------------------------------------------------------------

TEST_F(DockTest, FirstUseFillsTheDockRectangleFromTheFirstFrame)
{
    auto views = view("Terminal");
    frame(views);
    prv_expectRect(window("Terminal"), ImVec2(0, 20), ImVec2(800, 580));
    frames(3, views);
    prv_expectRect(window("Terminal"), ImVec2(0, 20), ImVec2(800, 580));
}

TEST_F(DockTest, AFirstUseSizeGivenAfterTheRequestDoesNotKeepTheWindowOutOfTheDock)
{
    // The docked settings window asks to dock, then gives its floating size, both on first use.
    auto views = [this]
    {
        ImGui::SetNextWindowDockID(dockId, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(400, 700), ImGuiCond_FirstUseEver);
        ImGui::Begin("Settings");
        ImGui::End();
    };
    frames(2, views);
    prv_expectRect(window("Settings"), ImVec2(0, 20), ImVec2(800, 580));
    resizeDisplay(ImVec2(1000, 700));
    frame(views);
    prv_expectRect(window("Settings"), ImVec2(0, 20), ImVec2(1000, 680));
}

TEST_F(DockTest, ASavedPlaceWinsOverTheFirstUseRequest)
{
    const char* saved = "[Window][Terminal]\nPos=100,120\nSize=300,200\nCollapsed=0\n";
    ImGui::LoadIniSettingsFromMemory(saved);
    auto views = view("Terminal");
    frames(2, views);
    prv_expectRect(window("Terminal"), ImVec2(100, 120), ImVec2(300, 200));
    resizeDisplay(ImVec2(1000, 700));
    frames(2, views);
    prv_expectRect(window("Terminal"), ImVec2(100, 120), ImVec2(300, 200));
    EXPECT_EQ(ini().find("[DockedWindow]"), std::string::npos);
}

// A docked window saved far to the left is placed by the dock space from its second frame on; in its first,
// the strip lies farther from it than its title bar's hole (kept in 16 bits) reaches.
TEST_F(DockTest, ADockedWindowSavedFarOffKeepsItsHoleWithinRange)
{
    ImGui::GetDockingColors(); // the handler reads the docked state from the settings below
    char saved[128];
    std::snprintf(saved, sizeof saved,
                  "[Window][Terminal]\nPos=-32768,3\n\n[DockedWindow][Terminal]\nDockSpace=0x%08X\n",
                  ImHashStr("HostDockSpace", 0, ImHashStr("Host")));
    ImGui::LoadIniSettingsFromMemory(saved);
    auto views = view("Terminal");
    frame(views);
    ASSERT_EQ(window("Terminal")->Pos.x, -32768.0f);
    EXPECT_EQ(window("Terminal")->HitTestHoleOffset.x, 32767);
    frame(views);
    prv_expectRect(window("Terminal"), ImVec2(0, 20), ImVec2(800, 580));
}

TEST_F(DockTest, ADockedWindowFollowsAResizeInTheSameFrame)
{
    auto views = view("Terminal");
    frames(2, views);
    resizeDisplay(ImVec2(1024, 720));
    frame(views);
    prv_expectRect(window("Terminal"), ImVec2(0, 20), ImVec2(1024, 700));
    resizeDisplay(ImVec2(640, 480));
    frame(views);
    prv_expectRect(window("Terminal"), ImVec2(0, 20), ImVec2(640, 460));

    // A dock space smaller than a window may be: the library keeps its minimum size, and the window
    // stays docked.
    dockSize = ImVec2(300, 10);
    frames(2, views);
    EXPECT_GT(window("Terminal")->SizeFull.y, 10);
    dockSize = ImVec2(0, 0);
    resizeDisplay(ImVec2(900, 650));
    frame(views);
    prv_expectRect(window("Terminal"), ImVec2(0, 20), ImVec2(900, 630));
}

TEST_F(DockTest, DockIdZeroFloatsAtItsFirstUseSize)
{
    auto views = []
    {
        ImGui::SetNextWindowDockID(0, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(400, 300), ImGuiCond_FirstUseEver);
        ImGui::Begin("Settings");
        ImGui::End();
    };
    frames(2, views);
    ImGuiWindow* w = window("Settings");
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->SizeFull.x, 400);
    EXPECT_FLOAT_EQ(w->SizeFull.y, 300);
    ImVec2 pos = w->Pos;
    resizeDisplay(ImVec2(1000, 700));
    frames(2, views);
    prv_expectRect(w, pos, ImVec2(400, 300));
}

//-----------------------------------------------------------------------------
// [SECTION] Undocking gestures
//-----------------------------------------------------------------------------

// What the user does with the mouse on a docked window, and whether it is still docked afterwards.
struct Gesture
{
    const char* what;
    ImVec2 from;  // offset from the window's top-left corner, or (when negative) from its bottom-right
    ImVec2 delta; // mouse movement while the button is held
    bool staysDocked;
};

class DockGestureTest : public DockTest, public ::testing::WithParamInterface<Gesture>
{
};

TEST_P(DockGestureTest, MovingOrResizingUndocksAndAClickDoesNot)
{
    const Gesture& g = GetParam();
    auto views = view("Terminal");
    frames(2, views);
    ImGuiWindow* w = window("Terminal");
    ImVec2 from(g.from.x >= 0 ? w->Pos.x + g.from.x : w->Pos.x + w->SizeFull.x + g.from.x,
                g.from.y >= 0 ? w->Pos.y + g.from.y : w->Pos.y + w->SizeFull.y + g.from.y);
    drag(from, ImVec2(from.x + g.delta.x, from.y + g.delta.y), views);
    ImVec2 pos = w->Pos, size = w->SizeFull;
    if (!g.staysDocked)
    {
        EXPECT_TRUE(pos.x != 0 || pos.y != 20 || size.x != 800 || size.y != 580) << "the gesture did nothing";
    }
    resizeDisplay(ImVec2(1000, 700));
    frames(2, views);
    if (g.staysDocked)
    {
        prv_expectRect(w, ImVec2(0, 20), ImVec2(1000, 680));
        EXPECT_NE(ini().find("[DockedWindow][Terminal]"), std::string::npos);
    }
    else
    {
        prv_expectRect(w, pos, size); // floats where the user left it
        EXPECT_EQ(ini().find("[DockedWindow][Terminal]"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, DockGestureTest,
                         ::testing::Values(Gesture{"DragByTheTitleBar", {60, 5}, {120, 90}, false},
                                           Gesture{"DragTheResizeGrip", {-3, -3}, {-200, -150}, false},
                                           Gesture{"ClickOnTheTitleBar", {60, 5}, {0, 0}, true},
                                           Gesture{"ClickInTheContent", {60, 80}, {0, 0}, true}),
                         [](const ::testing::TestParamInfo<Gesture>& info) { return info.param.what; });

//-----------------------------------------------------------------------------
// [SECTION] Tabs, title bars and the strip
//-----------------------------------------------------------------------------

TEST_F(DockTest, TwoDockedWindowsBecomeTabsAndTheChosenTabComesToTheFront)
{
    auto views = [this]
    {
        view("Alpha")();
        view("Beta")();
    };
    frames(3, views);
    // Both fill the dock rectangle; their title bars lie under the strip.
    const float strip = ImGui::GetFrameHeight();
    prv_expectRect(window("Alpha"), ImVec2(0, 20), ImVec2(800, 580));
    prv_expectRect(window("Beta"), ImVec2(0, 20), ImVec2(800, 580));
    ImVec2 inside(400, 300);
    EXPECT_EQ(hoveredAt(inside, views), window("Beta")); // begun last, in front

    click(ImVec2(5, 20 + strip / 2), views); // the first tab
    EXPECT_EQ(hoveredAt(inside, views), window("Alpha"));
    EXPECT_EQ(ImGui::GetCurrentContext()->NavWindow, window("Alpha"));

    const float alphaTab = ImGui::CalcTextSize("Alpha").x + ImGui::GetStyle().FramePadding.x * 2;
    click(ImVec2(alphaTab + 5, 20 + strip / 2), views); // the second tab
    EXPECT_EQ(hoveredAt(inside, views), window("Beta"));

    // Dragging a tab away floats its window and leaves the other alone in the dock space, with its tab.
    drag(ImVec2(alphaTab + 5, 20 + strip / 2), ImVec2(alphaTab + 105, 20 + strip / 2 + 100), views);
    frames(2, views);
    prv_expectRect(window("Alpha"), ImVec2(0, 20), ImVec2(800, 580));
    EXPECT_GT(window("Beta")->Pos.y, 100);
    EXPECT_EQ(ini().find("[DockedWindow][Beta]"), std::string::npos);
    EXPECT_EQ(hoveredAt(ImVec2(5, 20 + strip / 2), views), window("Host")) << "Alpha's tab";
}
} // namespace

// What reaches the screen of a window's drawing in one colour: its triangles that overlap their command's
// clip rectangle with some area. A shape drawn right up to the clip edge overlaps it by nothing here and by
// a sliver where the antialiasing's last bits differ, hence the margin.
static int prv_visibleVertices(ImGuiWindow* w, ImU32 colour)
{
    int count = 0;
    const ImDrawList& dl = *w->DrawList;
    for (const ImDrawCmd& cmd : dl.CmdBuffer)
        for (unsigned int i = cmd.IdxOffset; i + 2 < cmd.IdxOffset + cmd.ElemCount; i += 3)
        {
            ImRect bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
            bool coloured = false;
            for (unsigned int k = 0; k < 3; k++)
            {
                const ImDrawVert& v = dl.VtxBuffer[(int)(cmd.VtxOffset + dl.IdxBuffer[(int)(i + k)])];
                bounds.Add(v.pos);
                coloured |= v.col == colour;
            }
            bounds.ClipWith(ImRect(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w));
            count += coloured && bounds.GetWidth() > testsupport::kEdgeMargin &&
                             bounds.GetHeight() > testsupport::kEdgeMargin
                         ? 3
                         : 0;
        }
    return count;
}

namespace
{

TEST_F(DockTest, ADockedWindowHasNoTitleBarOfItsOwnAndAFloatingOneHas)
{
    const ImU32 titleBar = IM_COL32(255, 0, 255, 255);
    for (ImGuiCol c : {ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed})
        ImGui::GetStyle().Colors[c] = ImGui::ColorConvertU32ToFloat4(titleBar);
    auto views = [this]
    {
        view("Docked")();
        view("Floating", false)();
    };
    frames(3, views);
    EXPECT_EQ(prv_visibleVertices(window("Docked"), titleBar), 0);
    EXPECT_GT(prv_visibleVertices(window("Floating"), titleBar), 0);
    // The strip is there instead, on the title bar colour.
    EXPECT_GT(prv_visibleVertices(window("Host"), titleBar), 0);
}

struct StripTheme
{
    const char* what;
    void (*apply)(ImGuiStyle*);
};

class DockStripThemeTest : public DockTest, public ::testing::WithParamInterface<StripTheme>
{
};

// The strip and its tab in the colours of the theme in force, wherever the host lies.
TEST_P(DockStripThemeTest, TheStripIsDrawnInTheThemesColours)
{
    GetParam().apply(&ImGui::GetStyle());
    auto views = view("Terminal");
    frames(3, views);
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGuiWindow* host = window("Host");
    const bool focused = ImGui::GetCurrentContext()->NavWindow == window("Terminal");
    EXPECT_GT(prv_visibleVertices(host, ImGui::GetColorU32(focused ? style.Colors[ImGuiCol_TitleBgActive]
                                                                   : style.Colors[ImGuiCol_TitleBg])),
              0);
    EXPECT_GT(
        prv_visibleVertices(host, ImGui::GetColorU32(focused ? style.Colors[ImGuiCol_TabActive]
                                                             : style.Colors[ImGuiCol_TabUnfocusedActive])),
        0);
}

INSTANTIATE_TEST_SUITE_P(Themes, DockStripThemeTest,
                         ::testing::Values(StripTheme{"Dark", ImGui::StyleColorsDark},
                                           StripTheme{"Light", ImGui::StyleColorsLight}),
                         [](const ::testing::TestParamInfo<StripTheme>& info) { return info.param.what; });

TEST_F(DockTest, TheStripIsThereInTheFirstFrameTheDockedWindowsAreShownAgain)
{
    const ImU32 strip = IM_COL32(0, 255, 255, 255);
    ImGui::GetStyle().Colors[ImGuiCol_TitleBg] = ImGui::ColorConvertU32ToFloat4(strip);
    ImGui::GetStyle().Colors[ImGuiCol_TitleBgActive] = ImGui::ColorConvertU32ToFloat4(strip);
    auto views = [this]
    {
        view("Alpha")();
        view("Beta")();
    };
    frames(3, views);
    frames(3, [] {}); // another screen, without the docked windows
    EXPECT_EQ(prv_visibleVertices(window("Host"), strip), 0);
    frame(views);
    EXPECT_GT(prv_visibleVertices(window("Host"), strip), 0);
    prv_expectRect(window("Alpha"), ImVec2(0, 20), ImVec2(800, 580));
}

TEST_F(DockTest, TheDockingColoursBelongToTheirContext)
{
    ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg] = ImVec4(1, 0, 0, 1);
    ImGuiContext* first = ctx;
    ImGuiContext* second = ImGui::CreateContext();
    ImGui::SetCurrentContext(second);
    EXPECT_FLOAT_EQ(ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg].x, 0.20f) << "the default";
    ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg] = ImVec4(0, 1, 0, 1);
    ImGui::SetCurrentContext(first);
    EXPECT_FLOAT_EQ(ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg].x, 1.0f);
    ImGui::DestroyContext(second);
    ImGui::SetCurrentContext(first);
    EXPECT_FLOAT_EQ(ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg].x, 1.0f);
}

//-----------------------------------------------------------------------------
// [SECTION] Mouse passthrough
//-----------------------------------------------------------------------------

struct PassthroughCase
{
    const char* what;
    ImGuiDockNodeFlags flags;
    bool captured;
    bool filled;
};

class DockPassthroughTest : public DockTest, public ::testing::WithParamInterface<PassthroughCase>
{
};

TEST_P(DockPassthroughTest, TheEmptyDockSpaceLetsTheMouseThroughOnlyWithPassthrough)
{
    dockFlags = GetParam().flags;
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImVec4(0, 0, 1, 1);
    ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg] = ImVec4(1, 0, 0, 1);
    auto nothing = [] {};
    ImGui::GetIO().MousePos = ImVec2(400, 300);
    frames(3, nothing);
    EXPECT_EQ(ImGui::GetIO().WantCaptureMouse, GetParam().captured);

    bool filled = false;
    ImDrawList* hostList = window("Host")->DrawList;
    for (const ImDrawVert& v : hostList->VtxBuffer)
        filled |= v.col == IM_COL32(255, 0, 0, 255);
    EXPECT_EQ(filled, GetParam().filled);

    // A docked window over the same spot takes the mouse either way.
    frames(3, view("Terminal"));
    EXPECT_TRUE(ImGui::GetIO().WantCaptureMouse);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, DockPassthroughTest,
    ::testing::Values(PassthroughCase{"Passthrough", ImGuiDockNodeFlags_PassthruCentralNode, false, false},
                      PassthroughCase{"Opaque", ImGuiDockNodeFlags_None, true, true}),
    [](const ::testing::TestParamInfo<PassthroughCase>& info) { return info.param.what; });

//-----------------------------------------------------------------------------
// [SECTION] Saved layout
//-----------------------------------------------------------------------------

class DockIniTest : public DockTest
{
protected:
    const testsupport::TempDirectory dir{"velkor-dock-ini"};
    const std::string iniPath = dir / "imgui.ini";

    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
    // The context writes its layout file as it goes; the directory is removed after this, with the members.
    void TearDown() override { destroyContext(); }

    std::string fileText()
    {
        std::ifstream in(iniPath);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(DockIniTest, TheDockedStateSurvivesARestartThroughImguiIni)
{
    auto views = [this]
    {
        view("Terminal")();
        view("Scope", false)();
    };
    createContext(iniPath.c_str(), ImVec2(800, 600));
    frames(3, views);
    ImVec2 scopePos = window("Scope")->Pos;
    destroyContext(); // writes imgui.ini
    EXPECT_NE(fileText().find("[DockedWindow][Terminal]\nDockSpace=0x"), std::string::npos) << fileText();
    EXPECT_EQ(fileText().find("[DockedWindow][Scope]"), std::string::npos);

    // Started again in a larger window: the terminal is docked (fills the new dock space, not its saved
    // rectangle); the floating window keeps its saved place.
    createContext(iniPath.c_str(), ImVec2(1000, 700));
    frames(2, views);
    prv_expectRect(window("Terminal"), ImVec2(0, 20), ImVec2(1000, 680));
    EXPECT_FLOAT_EQ(window("Scope")->Pos.x, scopePos.x);
    EXPECT_FLOAT_EQ(window("Scope")->Pos.y, scopePos.y);

    // Undocked by the user, it stays floating across the next restart.
    ImGuiWindow* w = window("Terminal");
    drag(ImVec2(w->Pos.x + 60, w->Pos.y + 5), ImVec2(w->Pos.x + 160, w->Pos.y + 65), views);
    ImVec2 floated = w->Pos;
    destroyContext();
    EXPECT_EQ(fileText().find("[DockedWindow][Terminal]"), std::string::npos);
    createContext(iniPath.c_str(), ImVec2(1000, 700));
    frames(2, views);
    EXPECT_FLOAT_EQ(window("Terminal")->Pos.x, floated.x);
    EXPECT_FLOAT_EQ(window("Terminal")->Pos.y, floated.y);
}

// A window whose tab the user dragged off the strip floats above the docked ones when the user leaves, and
// comes back above them after a restart, however it was begun, and stays above when a docked tab is chosen:
// under the docked window it could be neither seen nor clicked.
TEST_F(DockIniTest, AFloatingWindowComesBackAboveTheDockedOnes)
{
    auto views = [this]
    {
        view("Terminal")(); // begun first, as the program begins it
        view("Live View")();
    };
    createContext(iniPath.c_str(), ImVec2(1024, 720));
    frames(3, views);
    const float strip = ImGui::GetFrameHeight();
    drag(ImVec2(5, 20 + strip / 2), ImVec2(300, 300), views);
    ImGuiWindow* terminal = window("Terminal");
    const ImVec2 centre = terminal->Rect().GetCenter();
    ASSERT_EQ(hoveredAt(centre, views), terminal);
    destroyContext();
    ASSERT_EQ(fileText().find("[DockedWindow][Terminal]"), std::string::npos) << fileText();

    createContext(iniPath.c_str(), ImVec2(1024, 720));
    frames(2, views);
    EXPECT_EQ(hoveredAt(centre, views), window("Terminal"));
    // Live View's tab, now the only one on the strip.
    click(ImVec2(5, 20 + strip / 2), views);
    EXPECT_EQ(ImGui::GetCurrentContext()->NavWindow, window("Live View"));
    EXPECT_EQ(hoveredAt(centre, views), window("Terminal"));
}
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Reaching every window
//-----------------------------------------------------------------------------

namespace
{

// Whether the whole window, its title bar and its resize corner, lies in the main window, below its menu bar.
void prv_expectInsideTheDisplay(ImGuiWindow* w)
{
    ASSERT_NE(w, nullptr);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 min = viewport->WorkPos, max = viewport->WorkPos + viewport->WorkSize;
    EXPECT_GE(w->Pos.x, min.x);
    EXPECT_GE(w->Pos.y, min.y) << "title bar";
    EXPECT_LE(w->Pos.x + w->SizeFull.x, max.x) << "right edge";
    EXPECT_LE(w->Pos.y + w->SizeFull.y, max.y) << "resize corner";
}

struct TabDrag
{
    const char* what;
    ImVec2 to; // where the mouse lets go of the tab
};

class DockFloatFromStripTest : public DockTest, public ::testing::WithParamInterface<TabDrag>
{
};

// The statistics window, as wide as the program makes it at least, floated from the strip of a main window
// of the program's size: wherever the user lets go of it, it lies inside.
TEST_P(DockFloatFromStripTest, AWindowFloatedFromTheTabStripFitsInTheMainWindow)
{
    resizeDisplay(ImVec2(1024, 720));
    auto views = [this]
    {
        view("Live View")();
        ImGui::SetNextWindowDockID(dockId, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSizeConstraints(ImVec2(800, 300), ImVec2(FLT_MAX, FLT_MAX));
        ImGui::Begin("Channel Statistics");
        ImGui::End();
    };
    frames(3, views);
    const float strip = ImGui::GetFrameHeight();
    const float liveViewTab = ImGui::CalcTextSize("Live View").x + ImGui::GetStyle().FramePadding.x * 2;
    drag(ImVec2(liveViewTab + 5, 20 + strip / 2), GetParam().to, views);
    frames(2, views);
    ImGuiWindow* statistics = window("Channel Statistics");
    EXPECT_EQ(ini().find("[DockedWindow][Channel Statistics]"), std::string::npos) << "floats";
    prv_expectInsideTheDisplay(statistics);
    EXPECT_EQ(hoveredAt(statistics->Rect().GetCenter(), views), statistics);
}

INSTANTIATE_TEST_SUITE_P(Drags, DockFloatFromStripTest,
                         ::testing::Values(TabDrag{"DownAndRight", ImVec2(220, 375)},
                                           TabDrag{"ToTheFarCorner", ImVec2(1020, 716)},
                                           TabDrag{"JustOffTheStrip", ImVec2(90, 60)}),
                         [](const ::testing::TestParamInfo<TabDrag>& info) { return info.param.what; });

// A floating window saved in a larger main window, or partly off it, is moved in (and made no larger than
// the main window) at the start, below the main menu bar; one that lies inside keeps its place.
TEST_F(DockTest, AWindowRestoredPartlyOutsideIsMovedIn)
{
    struct Saved
    {
        const char* name;
        const char* entry;
    };
    const Saved saved[] = {
        {"Inside", "Pos=100,120\nSize=300,200"},
        {"OffTheCorner", "Pos=700,500\nSize=300,200"},
        {"OffTheTopLeft", "Pos=-150,-40\nSize=300,200"},
        {"LargerThanTheMainWindow", "Pos=20,30\nSize=1200,900"},
    };
    std::string layout;
    for (const Saved& w : saved)
        layout += std::string("[Window][") + w.name + "]\n" + w.entry + "\nCollapsed=0\n\n";
    ImGui::LoadIniSettingsFromMemory(layout.c_str());
    auto views = [&]
    {
        // The work area leaves room for the bar from the frame after its first.
        if (ImGui::BeginMainMenuBar())
            ImGui::EndMainMenuBar();
        for (const Saved& w : saved)
            view(w.name)();
    };
    frames(3, views);
    const float bar = ImGui::GetMainViewport()->WorkPos.y;
    ASSERT_GT(bar, 0.0f);
    for (const Saved& w : saved)
    {
        SCOPED_TRACE(w.name);
        prv_expectInsideTheDisplay(window(w.name));
    }
    prv_expectRect(window("Inside"), ImVec2(100, 120), ImVec2(300, 200));
    prv_expectRect(window("OffTheCorner"), ImVec2(500, 400), ImVec2(300, 200));
    prv_expectRect(window("OffTheTopLeft"), ImVec2(0, bar), ImVec2(300, 200));
    prv_expectRect(window("LargerThanTheMainWindow"), ImVec2(0, bar), ImVec2(800, 600 - bar));
}
} // namespace
