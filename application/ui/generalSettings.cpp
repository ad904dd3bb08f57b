// General Settings: a collapsing header with the light and dark theme buttons. A click restyles the live
// style at once, so the rest of the frame is already drawn in the new theme; the flag changes with it.
#include "generalSettings.h"

#include "iconGlyphs.h"
#include "themes.h"

#include <imgui.h>

// Never saved: the UI context applies the dark theme at start.
static bool isThemeDark = true;

bool isThemeDarkSelected()
{
    return isThemeDark;
}

static void prv_themeSelection()
{
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::Text("Application Theme: ");
    ImGui::BeginGroup();
    if (ImGui::Button(ICON_FA_SUN_O " Light Theme", ImVec2(120, 0)))
    {
        SetImGuiStyleVelkorLight(style);
        style.Colors[ImGuiCol_WindowBg].w = 1.0f;
        isThemeDark = false;
    }
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::Button(ICON_FA_MOON_O " Dark Theme", ImVec2(120, 0)))
    {
        SetImGuiStyleVelkorDark(style);
        style.Colors[ImGuiCol_WindowBg].w = 1.0f;
        isThemeDark = true;
    }
    ImGui::EndGroup();
}

void generalSettings()
{
    if (ImGui::CollapsingHeader("General Settings", ImGuiTreeNodeFlags_DefaultOpen))
        prv_themeSelection();
}
