// The navigation bar (the main menu bar with its two tabs) and the settings screen of the "Settings" tab.
// Main thread only, inside a frame; the tab and its eased highlight live in the NavigationBar object.
//
// Index of this file:
// [SECTION] Colours
// [SECTION] Menu bar
// [SECTION] Tab buttons
// [SECTION] Settings screen
#include "navigationBar.h"

#include "csvRecordingSettings.h"
#include "dataReceptionSettings.h"
#include "generalSettings.h"
#include "serialSettings.h"
#include "themes.h"
#include "viewerSettings.h"

#include <imgui.h>
#include <imgui_dock.h>

#include <algorithm>

//-----------------------------------------------------------------------------
// [SECTION] Colours
//-----------------------------------------------------------------------------

namespace
{
const ImU32 kAccentColour = IM_COL32(52, 144, 220, 255);
constexpr float kAccentThickness = 3.0f;

struct BarColours
{
    ImU32 gradientTop;
    ImU32 gradientBottom;
    ImU32 bottomLine;
};
} // namespace

static BarColours prv_barColours(bool dark)
{
    if (dark)
        return {IM_COL32(25, 25, 25, 255), IM_COL32(20, 20, 20, 255), IM_COL32(50, 50, 50, 255)};
    return {IM_COL32(248, 248, 248, 255), IM_COL32(242, 242, 242, 255), IM_COL32(210, 210, 210, 255)};
}

static ImVec4 prv_grey(float level, float alpha)
{
    return ImVec4(level, level, level, alpha);
}

// Button, hovered, held and text colours of one tab button; `a` is the eased active state.
static void prv_pushTabColours(bool active, bool dark, float a)
{
    ImVec4 button, hovered, held, text;
    if (active && dark)
    {
        button = prv_grey(0.25f + 0.05f * a, 0.95f);
        hovered = prv_grey(0.30f + 0.05f * a, 0.95f);
        held = prv_grey(0.20f + 0.05f * a, 0.95f);
        text = prv_grey(0.95f, 1.0f);
    }
    else if (active)
    {
        button = prv_grey(0.75f - 0.05f * a, 0.95f);
        hovered = prv_grey(0.70f - 0.05f * a, 0.95f);
        held = prv_grey(0.80f - 0.05f * a, 0.95f);
        text = prv_grey(0.15f, 1.0f);
    }
    else if (dark)
    {
        button = prv_grey(0.08f, 0.5f);
        hovered = prv_grey(0.15f, 0.7f);
        held = prv_grey(0.12f, 0.8f);
        text = prv_grey(0.6f, 1.0f);
    }
    else
    {
        button = prv_grey(0.95f, 0.5f);
        hovered = prv_grey(0.88f, 0.7f);
        held = prv_grey(0.92f, 0.8f);
        text = prv_grey(0.4f, 1.0f);
    }
    ImGui::PushStyleColor(ImGuiCol_Button, button);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hovered);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, held);
    ImGui::PushStyleColor(ImGuiCol_Text, text);
}

// One first-order easing step. The step is at most the whole remaining distance: a long frame (dt times
// the rate above 1) would otherwise overshoot the target and swing around it.
static void prv_easeToward(float& value, float target, float dt, float rate)
{
    value += (target - value) * std::min(dt * rate, 1.0f);
}

namespace nui
{
NavigationBar::NavigationBar()
    : activeTab("Dashboard"),
      activeAnim(0.0f), underlineAnim{1.0f, 0.0f}, underlineTarget{1.0f, 0.0f}, items{{"Dashboard"},
                                                                                      {"Settings"}}
{
}

void NavigationBar::setActiveTab(const std::string& label)
{
    activeTab = label;
}

std::string NavigationBar::getActiveTab() const
{
    return activeTab;
}

//-----------------------------------------------------------------------------
// [SECTION] Menu bar
//-----------------------------------------------------------------------------

void NavigationBar::render()
{
    ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 framePadding = style.FramePadding;
    const ImVec2 itemSpacing = style.ItemSpacing;
    const float frameRounding = style.FrameRounding;
    const float windowRounding = style.WindowRounding;
    const float windowBorderSize = style.WindowBorderSize;

    style.FramePadding = ImVec2(20, 4);
    style.ItemSpacing = ImVec2(0, 0);
    style.FrameRounding = 0.0f;
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;

    if (ImGui::BeginMainMenuBar())
    {
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        const BarColours colours = prv_barColours(isThemeDarkSelected());

        // Drawn before the buttons: covers the library's menu bar background and lies under them.
        drawList->AddRectFilledMultiColor(pos, ImVec2(pos.x + size.x, pos.y + size.y), colours.gradientTop,
                                          colours.gradientTop, colours.gradientBottom,
                                          colours.gradientBottom);
        const float bottom = pos.y + size.y - 1.0f;
        drawList->AddLine(ImVec2(pos.x, bottom), ImVec2(pos.x + size.x, bottom), colours.bottomLine, 1.0f);

        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 12.0f);
        renderNavigationItems();
        ImGui::EndMainMenuBar();
    }

    style.FramePadding = framePadding;
    style.ItemSpacing = itemSpacing;
    style.FrameRounding = frameRounding;
    style.WindowRounding = windowRounding;
    style.WindowBorderSize = windowBorderSize;
}

//-----------------------------------------------------------------------------
// [SECTION] Tab buttons
//-----------------------------------------------------------------------------

void NavigationBar::renderNavigationItems()
{
    const float dt = ImGui::GetIO().DeltaTime;
    const bool dark = isThemeDarkSelected();

    for (size_t i = 0; i < items.size(); ++i)
    {
        underlineTarget[i] = items[i].label == activeTab ? 1.0f : 0.0f;
        prv_easeToward(underlineAnim[i], underlineTarget[i], dt, 10.0f);
    }

    for (size_t j = 0; j < items.size(); ++j)
    {
        const bool active = items[j].label == activeTab;
        // The one shared value moves toward 1 for the active item and toward 0 for each other one; the
        // active item's colours use the value just computed for it.
        prv_easeToward(activeAnim, active ? 1.0f : 0.0f, dt, 6.0f);
        prv_pushTabColours(active, dark, activeAnim);

        if (ImGui::Button(items[j].label.c_str(), ImVec2(0, 0)))
            setActiveTab(items[j].label);

        if (underlineAnim[j] > 0.01f)
        {
            const ImVec2 min = ImGui::GetItemRectMin();
            const ImVec2 max = ImGui::GetItemRectMax();
            const float centre = (min.x + max.x) * 0.5f;
            const float halfLength = (max.x - min.x) * underlineAnim[j] * 0.5f;
            ImGui::GetWindowDrawList()->AddLine(ImVec2(centre - halfLength, min.y),
                                                ImVec2(centre + halfLength, min.y), kAccentColour,
                                                kAccentThickness);
        }
        ImGui::PopStyleColor(4);

        if (j + 1 < items.size())
        {
            ImGui::SameLine();
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 8.0f);
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Settings screen
//-----------------------------------------------------------------------------

namespace
{
struct Section
{
    const char* id;
    void (*draw)();
};

const Section kSections[] = {
    {"NavigationBarGeneral", generalSettings},
    {"NavigationBarSerial", serialComSettings},
    {"NavigationBarDataReception", dataReceptionSettings},
    {"NavigationBarCSV", csvRecordingSettings},
    {"NavigationBarViewer", viewerSettings},
};

// The roundings the settings screen draws its sections with (all 0).
struct Roundings
{
    float window, child, frame, popup, tab;

    static Roundings of(const ImGuiStyle& style)
    {
        return {style.WindowRounding, style.ChildRounding, style.FrameRounding, style.PopupRounding,
                style.TabRounding};
    }
    void applyTo(ImGuiStyle& style) const
    {
        style.WindowRounding = window;
        style.ChildRounding = child;
        style.FrameRounding = frame;
        style.PopupRounding = popup;
        style.TabRounding = tab;
    }
};
} // namespace

void NavigationBar::renderTabContent()
{
    if (activeTab != "Settings")
        return; // the dashboard draws itself; any other label shows nothing

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos, ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(viewport->WorkSize, ImGuiCond_Always);

    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);

    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoDocking;
    // Set when a theme button restyled the interface while the sections ran: the theme's own values must
    // then survive the write-back of the saved ones, or the new theme would keep the old one's roundings.
    bool themeApplied = false;
    float themeWindowRounding = 0.0f;
    float themeWindowBorderSize = 0.0f;

    if (ImGui::Begin("SettingsFullWindow", nullptr, flags))
    {
        ImGuiStyle& style = ImGui::GetStyle();
        const Roundings saved = Roundings::of(style);
        Roundings{0, 0, 0, 0, 0}.applyTo(style);
        takeThemeChange(); // a theme applied before this frame's sections is not theirs

        for (const Section& section : kSections)
        {
            ImGui::Separator();
            ImGui::PushID(section.id);
            section.draw();
            ImGui::PopID();
        }

        themeApplied = takeThemeChange();
        if (themeApplied)
        {
            themeWindowRounding = style.WindowRounding;
            themeWindowBorderSize = style.WindowBorderSize;
        }
        else
        {
            saved.applyTo(style);
        }
    }
    ImGui::End();
    ImGui::PopStyleVar(2);

    // Popping writes back the values pushed over, which are the previous theme's.
    if (themeApplied)
    {
        ImGuiStyle& style = ImGui::GetStyle();
        style.WindowRounding = themeWindowRounding;
        style.WindowBorderSize = themeWindowBorderSize;
    }
}
} // namespace nui
