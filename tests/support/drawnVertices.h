// What a window drew last frame, read from its draw list: for tests that find shapes by their colour.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

namespace testsupport
{

// The draw list of the window `name` when it was shown this frame, otherwise null.
inline const ImDrawList* drawListOf(const char* name)
{
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window != nullptr && window->Active ? window->DrawList : nullptr;
}

// The positions of the window's vertices of exactly this colour (anti-aliasing fringes have alpha 0 and so
// are left out of an opaque colour's).
inline std::vector<ImVec2> verticesOf(const char* name, ImU32 colour)
{
    std::vector<ImVec2> out;
    if (const ImDrawList* list = drawListOf(name))
        for (const ImDrawVert& v : list->VtxBuffer)
            if (v.col == colour)
                out.push_back(v.pos);
    return out;
}

} // namespace testsupport
