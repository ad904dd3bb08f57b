// The navigation bar and the settings screen, headless: the active tab, its accent line measured in the
// frame's draw data, the settings screen's sections, the style values both leave behind, and a theme
// chosen on the settings screen.
#include "navigationBar.h"
#include "generalSettings.h"
#include "themes.h"
#include "uiHarness.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
const ImU32 kAccent = IM_COL32(52, 144, 220, 255);

struct Extent
{
    float min = FLT_MAX, max = -FLT_MAX;
    bool empty() const { return min > max; }
    float width() const { return max - min; }
};

class NavigationBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetImGuiStyleVelkorDark(ImGui::GetStyle()); // as the UI context does at start
        ui.frame();
    }
    void TearDown() override
    {
        // The theme flag outlives the test: leave the dark theme in use, as the program starts.
        if (!isThemeDarkSelected())
        {
            bar.setActiveTab("Settings");
            ui.frame();
            ui.click("Dark Theme");
        }
    }

    // The tab button around a label: the bar's buttons are the label plus 20 pixels of padding per side.
    Extent button(const char* label) const
    {
        ImVec2 min, max;
        EXPECT_TRUE(ui.findRun(label, &min, &max)) << ui.screen();
        const float centre = (min.x + max.x) * 0.5f;
        const float half = ImGui::CalcTextSize(label).x * 0.5f + 20.0f;
        return {centre - half, centre + half};
    }
    // The accent-coloured vertices of the frame whose x lies within `within`, grown by `slack` (the line's
    // ends lie on half pixels).
    static Extent accent(Extent within = {-FLT_MAX, FLT_MAX}, float slack = 1.0f)
    {
        Extent found;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
        {
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
            {
                if (v.col == kAccent && v.pos.x >= within.min - slack && v.pos.x <= within.max + slack)
                {
                    found.min = std::min(found.min, v.pos.x);
                    found.max = std::max(found.max, v.pos.x);
                }
            }
        }
        return found;
    }
    static bool drawsColour(ImU32 colour)
    {
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
        {
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
            {
                if (v.col == colour)
                    return true;
            }
        }
        return false;
    }

    nui::NavigationBar bar;
    UiHarness ui{[this]
                 {
                     bar.render();
                     bar.renderTabContent();
                 }};
};

TEST_F(NavigationBarTest, StartsOnTheDashboardWithItsAccentLineAtFullWidth)
{
    EXPECT_EQ(bar.getActiveTab(), "Dashboard");
    const Extent dashboard = button("Dashboard");
    EXPECT_NEAR(accent(dashboard).min, dashboard.min, 1.0f);
    EXPECT_NEAR(accent(dashboard).max, dashboard.max, 1.0f);
    EXPECT_TRUE(accent(button("Settings")).empty());
    EXPECT_FALSE(ui.shows("General Settings")) << "the dashboard draws itself\n" << ui.screen();
}

TEST_F(NavigationBarTest, TheSettingsTabShowsTheFiveSectionsAndItsAccentGrowsToFullWidth)
{
    ui.click("Settings");
    EXPECT_EQ(bar.getActiveTab(), "Settings");
    ui.frame();
    float previousY = -1.0f;
    for (const char* header : {"General Settings", "Serial Communication Settings", "Data Reception Settings",
                               "CSV Recording Settings", "Live View Settings"})
    {
        ImVec2 min, max;
        ASSERT_TRUE(ui.findRun(header, &min, &max)) << ui.screen();
        EXPECT_GT(min.y, previousY) << header;
        previousY = min.y;
    }

    const Extent settings = button("Settings");
    float previousWidth = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        ui.frame();
        const float width = accent(settings).width();
        EXPECT_GE(width, previousWidth);
        EXPECT_LE(width, settings.width() + 1.0f);
        previousWidth = width;
    }
    EXPECT_NEAR(previousWidth, settings.width(), 1.0f);
    EXPECT_TRUE(accent(button("Dashboard")).empty());

    ui.click("Settings"); // the tab already active: nothing changes
    EXPECT_EQ(bar.getActiveTab(), "Settings");
    EXPECT_NEAR(accent(settings).width(), settings.width(), 1.0f);
}

// Half a second per frame is far beyond the easing rates: the values must land on their targets, not
// swing past them.
TEST_F(NavigationBarTest, LongFramesDoNotOvershootTheAccentLines)
{
    const Extent dashboard = button("Dashboard"), settings = button("Settings");
    const Extent bothButtons{dashboard.min, settings.max};
    ImGui::GetIO().DeltaTime = 0.5f;
    ui.click("Settings");
    for (int frame = 0; frame < 4; ++frame)
    {
        const Extent all = accent();
        if (!all.empty())
        {
            EXPECT_GE(all.min, bothButtons.min - 1.0f) << frame;
            EXPECT_LE(all.max, bothButtons.max + 1.0f) << frame;
        }
        EXPECT_LE(accent(settings, 2.0f).width(), settings.width() + 1.0f);
        ui.frame();
    }
    EXPECT_NEAR(accent(settings).width(), settings.width(), 1.0f);
    EXPECT_TRUE(accent(dashboard).empty());
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
}

TEST_F(NavigationBarTest, ALabelThatIsNoTabShowsNeitherScreenAndNoAccent)
{
    bar.setActiveTab("Plots");
    ui.frames(60);
    EXPECT_EQ(bar.getActiveTab(), "Plots");
    EXPECT_TRUE(accent().empty());
    EXPECT_FALSE(ui.shows("General Settings"));
    EXPECT_TRUE(ui.showsRun("Dashboard") && ui.showsRun("Settings"));
}

TEST_F(NavigationBarTest, TheBarAndTheSettingsScreenLeaveTheStyleAsTheyFoundIt)
{
    bar.setActiveTab("Settings");
    ui.frame();
    const ImGuiStyle before = ImGui::GetStyle();
    ui.frames(2);
    const ImGuiStyle& after = ImGui::GetStyle();
    EXPECT_EQ(after.FramePadding.x, before.FramePadding.x);
    EXPECT_EQ(after.FramePadding.y, before.FramePadding.y);
    EXPECT_EQ(after.ItemSpacing.x, before.ItemSpacing.x);
    EXPECT_EQ(after.ItemSpacing.y, before.ItemSpacing.y);
    EXPECT_EQ(after.FrameRounding, before.FrameRounding);
    EXPECT_EQ(after.WindowRounding, before.WindowRounding);
    EXPECT_EQ(after.WindowBorderSize, before.WindowBorderSize);
    EXPECT_EQ(after.ChildRounding, before.ChildRounding);
    EXPECT_EQ(after.PopupRounding, before.PopupRounding);
    EXPECT_EQ(after.TabRounding, before.TabRounding);
    EXPECT_NE(before.WindowRounding, 0.0f) << "the dark theme's own rounding, not the screen's 0";
}

// A theme picked on the settings screen is applied while the screen has its roundings at 0; writing the
// screen's saved values back afterwards would keep the previous theme's.
TEST_F(NavigationBarTest, AThemeChosenOnTheSettingsScreenKeepsItsOwnValues)
{
    ImGuiStyle light = ImGui::GetStyle(), dark = ImGui::GetStyle();
    SetImGuiStyleVelkorLight(light);
    light.Colors[ImGuiCol_WindowBg].w = 1.0f;
    SetImGuiStyleVelkorDark(dark);
    dark.Colors[ImGuiCol_WindowBg].w = 1.0f;
    ASSERT_NE(light.WindowRounding, dark.WindowRounding);

    bar.setActiveTab("Settings");
    ui.frame();
    for (const auto& [click, expected, isDark] :
         {std::tuple{"Light Theme", &light, false}, std::tuple{"Dark Theme", &dark, true}})
    {
        SCOPED_TRACE(click);
        ui.click(click);
        EXPECT_EQ(isThemeDarkSelected(), isDark);
        ui.frame();
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.WindowRounding, expected->WindowRounding);
        EXPECT_EQ(style.ChildRounding, expected->ChildRounding);
        EXPECT_EQ(style.FrameRounding, expected->FrameRounding);
        EXPECT_EQ(style.PopupRounding, expected->PopupRounding);
        EXPECT_EQ(style.TabRounding, expected->TabRounding);
        EXPECT_EQ(style.WindowBorderSize, expected->WindowBorderSize);
        EXPECT_EQ(style.FramePadding.x, expected->FramePadding.x);
        EXPECT_EQ(style.ItemSpacing.y, expected->ItemSpacing.y);
        for (int i = 0; i < ImGuiCol_COUNT; ++i)
        {
            const ImVec4 &got = style.Colors[i], &want = expected->Colors[i];
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
                << ImGui::GetStyleColorName(i);
        }
        // The bar draws its gradient in the theme's colours.
        EXPECT_TRUE(drawsColour(isDark ? IM_COL32(25, 25, 25, 255) : IM_COL32(248, 248, 248, 255)));
    }
}
} // namespace
