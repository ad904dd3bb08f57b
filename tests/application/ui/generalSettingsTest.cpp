// The General Settings section, clicked through the interface's input like a user would, headless.
// Each test runs in its own process, so the theme flag starts as the program starts it.
#include "generalSettings.h"
#include "headlessImGui.h"
#include "themes.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
class GeneralSettingsTest : public ::testing::Test
{
protected:
    ImGuiContext* ctx = nullptr;
    ImVec2 lastItemMin, lastItemMax; // the section's last item in the last frame
    std::string text;                // what the section wrote in the last frame

    void SetUp() override
    {
        ctx = testsupport::createHeadlessContext(ImVec2(1024, 720));
        testsupport::buildHeadlessFontAtlas();
        SetImGuiStyleVelkorDark(ImGui::GetStyle()); // as the UI context does at start
    }
    void TearDown() override { ImGui::DestroyContext(ctx); }

    // One frame with the section in a window of its own, in the identifier scope the settings screen gives
    // it.
    void frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("Settings", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        ImGui::LogToBuffer();
        ImGui::PushID("NavigationBarGeneral");
        generalSettings();
        ImGui::PopID();
        lastItemMin = ImGui::GetItemRectMin();
        lastItemMax = ImGui::GetItemRectMax();
        text = ctx->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
    }

    void clickAt(ImVec2 pos)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = pos;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame(); // a button reports its click on the release frame
    }

    // The buttons are the last item (their group): 120 pixels wide each, 10 apart.
    ImVec2 lightButton() const { return ImVec2(lastItemMin.x + 60, (lastItemMin.y + lastItemMax.y) / 2); }
    ImVec2 darkButton() const { return ImVec2(lastItemMin.x + 190, (lastItemMin.y + lastItemMax.y) / 2); }

    static bool contains(const std::string& haystack, const char* needle)
    {
        return haystack.find(needle) != std::string::npos;
    }
};

TEST_F(GeneralSettingsTest, StartsDarkAndShowsTheThemeButtonsUnderAnOpenHeader)
{
    EXPECT_TRUE(isThemeDarkSelected());
    frame();
    EXPECT_TRUE(contains(text, "General Settings")) << text;
    EXPECT_TRUE(contains(text, "Application Theme: ")) << text;
    EXPECT_TRUE(contains(text, "\xef\x86\x85 Light Theme")) << text;
    EXPECT_TRUE(contains(text, "\xef\x86\x86 Dark Theme")) << text;
    EXPECT_FLOAT_EQ(lastItemMax.x - lastItemMin.x, 120 + 10 + 120);
}

TEST_F(GeneralSettingsTest, TheButtonsSwitchTheLiveStyleAndTheFlagTogether)
{
    ImGuiStyle dark = ImGui::GetStyle();
    ImGuiStyle light = dark;
    SetImGuiStyleVelkorLight(light);

    frame();
    clickAt(lightButton());
    EXPECT_FALSE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, light.WindowRounding);
    for (int i = 0; i < ImGuiCol_COUNT; i++)
    {
        const ImVec4 &got = ImGui::GetStyle().Colors[i], &want = light.Colors[i];
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
            << ImGui::GetStyleColorName(i);
    }
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w, 1.0f);

    clickAt(darkButton());
    EXPECT_TRUE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, dark.WindowRounding);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, dark.Colors[ImGuiCol_Text].x);

    // The theme in use is applied again: a field changed in between comes back.
    ImGui::GetStyle().FrameRounding = 0.0f;
    clickAt(darkButton());
    EXPECT_TRUE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().FrameRounding, dark.FrameRounding);
}

TEST_F(GeneralSettingsTest, ACollapsedHeaderShowsOnlyItselfAndChangesNothing)
{
    frame();
    ImVec2 buttonsWereAt = lightButton();
    ImVec2 header(300, ImGui::GetStyle().WindowPadding.y + ImGui::GetFrameHeight() / 2);
    clickAt(header);
    frame();
    EXPECT_TRUE(contains(text, "General Settings")) << text;
    EXPECT_FALSE(contains(text, "Application Theme")) << text;
    EXPECT_FALSE(contains(text, "Light Theme")) << text;

    ImGuiStyle before = ImGui::GetStyle();
    clickAt(buttonsWereAt);
    EXPECT_TRUE(isThemeDarkSelected());
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, before.WindowRounding);
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, before.Colors[ImGuiCol_Text].x);
}
} // namespace
