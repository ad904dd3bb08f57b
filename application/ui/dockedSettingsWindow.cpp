// The docked "Settings" window: the five settings sections under collapsible headers, docked into the
// dock space on first use. Main thread only, inside a frame.
#include "dockedSettingsWindow.h"

#include "csvRecordingSettings.h"
#include "dataReceptionSettings.h"
#include "dockSpaceId.h"
#include "generalSettings.h"
#include "serialSettings.h"
#include "viewerSettings.h"

#include <imgui.h>
#include <imguiCompat.h>
#include <imgui_dock.h>

// Icon glyphs of the window title and the section headers. The "CSV Recording" icon (U+F6DD) is not in
// the icon font the program ships; the font's fallback glyph shows in its place.
#define ICON_FA_COG "\xef\x80\x93"      // U+F013
#define ICON_FA_SLIDERS "\xef\x87\x9e"  // U+F1DE
#define ICON_FA_PLUG "\xef\x87\xa6"     // U+F1E6
#define ICON_FA_SIGNAL "\xef\x80\x92"   // U+F012
#define ICON_FA_FILE_CSV "\xef\x9b\x9d" // U+F6DD
#define ICON_FA_EYE "\xef\x81\xae"      // U+F06E

namespace
{
struct Section
{
    const char* header;
    void (*draw)();
};

const Section kSections[] = {
    {ICON_FA_SLIDERS " General Settings", generalSettings},
    {ICON_FA_PLUG " Serial Communication", serialComSettings},
    {ICON_FA_SIGNAL " Data Reception", dataReceptionSettings},
    {ICON_FA_FILE_CSV " CSV Recording", csvRecordingSettings},
    {ICON_FA_EYE " Viewer Settings", viewerSettings},
};
} // namespace

// The sections, in the child region's identifier scope.
static void prv_sections()
{
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.7f, 0.7f, 0.7f, 1.0f));
    ImGui::Text("Application Configuration");
    ImGui::PopStyleColor();
    ImGui::Separator();
    ImGui::Spacing();

    bool first = true;
    for (const Section& section : kSections)
    {
        if (!first)
            ImGui::Spacing();
        first = false;
        if (ImGui::CollapsingHeader(section.header, ImGuiTreeNodeFlags_DefaultOpen))
        {
            ImGui::Indent();
            section.draw();
            ImGui::Unindent();
        }
    }
}

void settings()
{
    ImGui::SetNextWindowDockID(getDockSpaceId(), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(400, 700), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(ICON_FA_COG " Settings"))
    {
        // Roomier spacing for this window's content, written into the live style and written back after.
        ImGuiStyle& style = ImGui::GetStyle();
        const ImVec2 itemSpacing = style.ItemSpacing;
        const ImVec2 framePadding = style.FramePadding;
        style.ItemSpacing = ImVec2(12, 12);
        style.FramePadding = ImVec2(12, 4);

        if (ImGui::BeginChild("SettingsContent", ImVec2(0, 0), ImGuiChildFlags_Borders, 0))
            prv_sections();
        ImGui::EndChild();

        style.ItemSpacing = itemSpacing;
        style.FramePadding = framePadding;
    }
    ImGui::End();
}
