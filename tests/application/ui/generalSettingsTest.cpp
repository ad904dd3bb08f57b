// The General Settings section, clicked through the interface's input like a user would, headless.
// The theme flag is the program's: the case that checks its start value runs in a process of its own.
#include "generalSettings.h"
#include "ownProcess.h"
#include "themes.h"
#include "uiHarness.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kLightTheme = "\xef\x86\x85 Light Theme";
const char* const kDarkTheme = "\xef\x86\x86 Dark Theme";

class GeneralSettingsTest : public ::testing::Test
{
protected:
    // The section in a window of its own, in the identifier scope the settings screen gives it; the
    // section's last item (the theme buttons' group) is kept for its size.
    UiHarness ui{[this]
                 {
                     ImGui::SetNextWindowPos(ImVec2(0, 0));
                     ImGui::SetNextWindowSize(ImVec2(600, 400));
                     ImGui::Begin("Settings", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
                     ImGui::PushID("NavigationBarGeneral");
                     generalSettings();
                     ImGui::PopID();
                     lastItemMin = ImGui::GetItemRectMin();
                     lastItemMax = ImGui::GetItemRectMax();
                     ImGui::End();
                 }};
    ImVec2 lastItemMin, lastItemMax;

    void SetUp() override { SetImGuiStyleVelkorDark(ImGui::GetStyle()); } // as the UI context does at start
};

TEST_F(GeneralSettingsTest, StartsDarkAndShowsTheThemeButtonsUnderAnOpenHeader)
{
    if (!testsupport::runsAlone())
        return; // checked in a process of its own, where nothing ran before
    EXPECT_TRUE(isThemeDarkSelected());
    ui.frame();
    EXPECT_TRUE(ui.showsRun("General Settings")) << ui.screen();
    EXPECT_TRUE(ui.shows("Application Theme:")) << ui.screen();
    EXPECT_TRUE(ui.showsRun(kLightTheme)) << ui.screen();
    EXPECT_TRUE(ui.showsRun(kDarkTheme)) << ui.screen();
    EXPECT_FLOAT_EQ(lastItemMax.x - lastItemMin.x, 120 + 10 + 120);
}

TEST_F(GeneralSettingsTest, TheButtonsSwitchTheLiveStyleAndTheFlagTogether)
{
    ImGuiStyle dark = ImGui::GetStyle();
    ImGuiStyle light = dark;
    SetImGuiStyleVelkorLight(light);

    ui.frame();
    ui.click(kLightTheme);
    EXPECT_FALSE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, light.WindowRounding);
    for (int i = 0; i < ImGuiCol_COUNT; i++)
    {
        const ImVec4 &got = ImGui::GetStyle().Colors[i], &want = light.Colors[i];
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
            << ImGui::GetStyleColorName(i);
    }
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w, 1.0f);

    ui.click(kDarkTheme);
    EXPECT_TRUE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, dark.WindowRounding);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, dark.Colors[ImGuiCol_Text].x);

    // The theme in use is applied again: a field changed in between comes back.
    ImGui::GetStyle().FrameRounding = 0.0f;
    ui.click(kDarkTheme);
    EXPECT_TRUE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().FrameRounding, dark.FrameRounding);
}

TEST_F(GeneralSettingsTest, ACollapsedHeaderShowsOnlyItselfAndChangesNothing)
{
    ui.frame();
    ImVec2 min, max;
    ASSERT_TRUE(ui.find(kLightTheme, &min, &max));
    const ImVec2 buttonWasAt((min.x + max.x) / 2, (min.y + max.y) / 2);
    ui.click("General Settings");
    ui.frame();
    EXPECT_TRUE(ui.showsRun("General Settings")) << ui.screen();
    EXPECT_FALSE(ui.shows("Application Theme")) << ui.screen();
    EXPECT_FALSE(ui.shows("Light Theme")) << ui.screen();

    ImGuiStyle before = ImGui::GetStyle();
    ui.clickAt(buttonWasAt);
    EXPECT_TRUE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, before.WindowRounding);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, before.Colors[ImGuiCol_Text].x);
}
} // namespace
