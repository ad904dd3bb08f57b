// The docked settings window in headless frames: a host window of the test's own holds the dock space and
// hands its identifier over, as the UI context does.
#include "dockedSettingsWindow.h"
#include "dockSpaceId.h"
#include "support/uiHarness.h"

#include <imgui.h>
#include <imgui_dock.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

namespace
{

const char* const kTitle = "\xef\x80\x93 Settings";
const ImVec2 kDockPos(0, 20);
// The host window starts at y 20 and is 1980 tall, so it ends exactly at the 2000-pixel display
// height set in SetUp.
const ImVec2 kDockSize(1024, 1980); // tall enough for all five sections

class DockedSettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Docking must be on for the host's DockSpace call to create a node the settings window
        // can dock into.
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_DockingEnable;
        ImGui::GetIO().DisplaySize = ImVec2(1024, 2000);
        // Values of the host's own that the window must give back after drawing with its own spacing.
        ImGuiStyle& style = ImGui::GetStyle();
        style.ItemSpacing = ImVec2(3, 5);
        style.FramePadding = ImVec2(7, 2);
        // The dock space identifier is shared state, so it is reset here and in TearDown; 0 leaves
        // the window without a dock space, as the floating test relies on.
        setDockSpaceId(0);
    }
    void TearDown() override { setDockSpaceId(0); }

    // Checks the spacing and padding values SetUp gave the host; the window may change them while
    // drawing but must restore them.
    static void expectStyleAsTheHostLeftIt()
    {
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.ItemSpacing.x, 3);
        EXPECT_EQ(style.ItemSpacing.y, 5);
        EXPECT_EQ(style.FramePadding.x, 7);
        EXPECT_EQ(style.FramePadding.y, 2);
    }
    static ImGuiWindow* window() { return ImGui::FindWindowByName(kTitle); }

    bool host = true;
    bool collapse = false;
    // Each frame draws the host first, so settings() reads the identifier the host set during that
    // same frame.
    UiHarness ui{[this]
                 {
                     if (host)
                     {
                         ImGui::SetNextWindowPos(kDockPos);
                         ImGui::SetNextWindowSize(kDockSize);
                         // Zero padding is pushed only around Begin, so the dock space fills the
                         // host and the docked window matches kDockPos and kDockSize exactly.
                         ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
                         ImGui::Begin("Host", nullptr,
                                      ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                          ImGuiWindowFlags_NoDocking);
                         ImGui::PopStyleVar();
                         setDockSpaceId(ImGui::DockSpace(ImGui::GetID("HostDockSpace")));
                         ImGui::End();
                     }
                     // Collapse is applied only once the window exists, since no window with this
                     // title exists before the first frame draws it.
                     if (window() != nullptr)
                         ImGui::SetWindowCollapsed(kTitle, collapse);
                     settings();
                 }};
};

TEST_F(DockedSettingsWindow, DocksOnFirstUseAndShowsTheSectionsInABorderedRegion)
{
    ui.frames(2);
    ImGuiWindow* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Pos.x, kDockPos.x);
    EXPECT_EQ(w->Pos.y, kDockPos.y);
    EXPECT_EQ(w->SizeFull.x, kDockSize.x);
    EXPECT_EQ(w->SizeFull.y, kDockSize.y);

    for (const char* text :
         {"Application Configuration", "\xef\x87\x9e General Settings", "\xef\x87\xa6 Serial Communication",
          "\xef\x80\x92 Data Reception", " CSV Recording", "\xef\x81\xae Viewer Settings", "Open COM Port",
          "Number of channels:"})
        EXPECT_TRUE(ui.shows(text)) << text << "\n" << ui.screen();

    // The sections sit in exactly one child window, and its border size above zero is what makes
    // the region bordered.
    ASSERT_EQ(w->DC.ChildWindows.Size, 1);
    EXPECT_GT(w->DC.ChildWindows[0]->WindowBorderSize, 0.0f);
    expectStyleAsTheHostLeftIt();
}

TEST_F(DockedSettingsWindow, FloatsAt400By700WithoutADockSpace)
{
    // With no host, the identifier stays 0, so the window floats at its own default size.
    host = false;
    ui.frames(2);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->SizeFull.x, 400);
    EXPECT_EQ(window()->SizeFull.y, 700);
    EXPECT_TRUE(ui.shows("Application Configuration"));
}

TEST_F(DockedSettingsWindow, CollapsedDrawsNothingAndLeavesTheStyleAsItWas)
{
    host = false;
    // The first frame creates the window, so the callback can collapse it on the frames that
    // follow.
    ui.frame();
    collapse = true;
    ui.frames(2);
    EXPECT_TRUE(ui.shows("Settings")) << ui.screen(); // the title bar
    EXPECT_FALSE(ui.shows("Application Configuration"));
    EXPECT_FALSE(ui.shows("General Settings"));
    expectStyleAsTheHostLeftIt();
}

TEST_F(DockedSettingsWindow, CollapsingOneSectionLeavesTheOthersOpen)
{
    ui.frames(2);
    // A click toggles only this header, and the next frame draws the changed state before anything
    // is checked.
    ui.click("Serial Communication");
    ui.frame();
    EXPECT_FALSE(ui.shows("Open COM Port"));
    EXPECT_TRUE(ui.shows("Light Theme"));
    EXPECT_TRUE(ui.shows("Number of channels:"));
    EXPECT_TRUE(ui.shows("Viewer Settings"));

    // A second click on the same header opens its section again.
    ui.click("Serial Communication");
    ui.frame();
    EXPECT_TRUE(ui.shows("Open COM Port"));
}

} // namespace
