// Fuzz target: the layout file's vetting, then the interface drawing a few frames with what it let through.
//
// The input is the text of "imgui.ini". It goes the UI context's way (layoutFile.h: vetted, then loaded
// into the interface context before its first frame), and the frames draw what the program's frames draw
// around the layout: the host window with its dock space, windows docked into it on first use under the
// program's window titles, and in the statistics window the statistics table (the program's name, column
// count and flags) beside a table whose columns can be resized, reordered, hidden and sorted, so that
// every kind of table setting is applied. The layout is then saved as the program saves it, and a second
// start reads what the first one saved. A crash, a sanitizer report, an assertion of the library or memory
// beyond the run's limit is an entry the vetting should have left out; a saved layout that the second start
// does not take whole (an entry dropped, or the file beyond the bound) is a save the next start refuses.
#include "dockSpaceId.h"
#include "layoutFile.h"

#include <imgui.h>
#include <imgui_dock.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

namespace
{

// The program's docked window titles, with the icons they carry.
const char* const kDockedWindows[] = {
    "\xef\x88\x81 Live View", "Serial Terminal", "\xef\x80\x93 Settings", "\xef\x86\xb2 3D Model Viewer",
    "Channel 1 - Individual View",
};
constexpr int kFrames = 3;

} // namespace

static ImFontAtlas& prv_sharedAtlas()
{
    static ImFontAtlas* atlas = []
    {
        ImFontAtlas* built = new ImFontAtlas();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        built->GetTexDataAsRGBA32(&pixels, &width, &height);
        built->SetTexID((ImTextureID)1);
        return built;
    }();
    return *atlas;
}

static void prv_tables()
{
    const ImGuiTableFlags statistics = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders |
                                       ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;
    if (ImGui::BeginTable("ChannelStats", 7, statistics, ImVec2(0.0f, 200.0f)))
    {
        for (int column = 0; column < 7; ++column)
            ImGui::TableSetupColumn("c", ImGuiTableColumnFlags_WidthFixed, 100.0f);
        ImGui::TableHeadersRow();
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("1");
        ImGui::EndTable();
    }
    const ImGuiTableFlags everything = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable |
                                       ImGuiTableFlags_Hideable | ImGuiTableFlags_Sortable |
                                       ImGuiTableFlags_SortMulti | ImGuiTableFlags_ScrollX;
    if (ImGui::BeginTable("Everything", 4, everything, ImVec2(0.0f, 200.0f)))
    {
        ImGui::TableSetupColumn("a", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("b", ImGuiTableColumnFlags_WidthFixed, 80.0f);
        ImGui::TableSetupColumn("c", ImGuiTableColumnFlags_WidthStretch, 2.0f);
        ImGui::TableSetupColumn("d", ImGuiTableColumnFlags_DefaultSort);
        ImGui::TableHeadersRow();
        if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs())
            specs->SpecsDirty = false;
        for (int row = 0; row < 3; ++row)
        {
            ImGui::TableNextRow();
            for (int column = 0; column < 4; ++column)
            {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted("x");
            }
        }
        ImGui::EndTable();
    }
}

// The UI context's host window and dock space, then the docked windows.
static void prv_frame()
{
    ImGui::NewFrame();
    const ImGuiID dockSpaceId = submitDockHost();

    for (const char* title : kDockedWindows)
    {
        ImGui::SetNextWindowDockID(dockSpaceId, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(400, 300), ImGuiCond_FirstUseEver);
        if (ImGui::Begin(title))
            ImGui::TextUnformatted(title);
        ImGui::End();
    }
    ImGui::SetNextWindowDockID(dockSpaceId, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(600, 400), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(800, 300), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::Begin("Channel Statistics"))
        prv_tables();
    ImGui::End();
    ImGui::Render();
}

// One start of the program with `text` as its layout file; returns what the program saves at the end.
static std::string prv_start(std::string_view text)
{
    ImGui::CreateContext(&prv_sharedAtlas());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1024, 720);
    io.DeltaTime = 1.0f / 60.0f;
    io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;

    std::ostream nowhere(nullptr);
    nrender::applyLayoutText(text, "imgui.ini", nowhere);
    for (int i = 0; i < kFrames; ++i)
        prv_frame();

    std::string saved = nrender::layoutToSave().text;
    ImGui::DestroyContext();
    return saved;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The start after this one reads what this one saved, all of it.
    const std::string saved = prv_start(std::string_view(reinterpret_cast<const char*>(data), size));
    if (saved.size() > nrender::kMaxLayoutFileBytes || !nrender::vetLayoutText(saved).dropped.empty())
        std::abort();
    prv_start(saved);
    return 0;
}
