// A test-only switch that finds assertions sitting exactly on a pixel edge. With VELKOR_TEST_NUDGE set to a
// small number of pixels (e.g. 0.001 or -0.001), every vertex a frame draws lands that far right and down of
// where Dear ImGui put it; unset or 0, nothing moves.
//
// Why the vertices and not the layout: windows, items and plot rectangles are laid out the same on every
// machine (Dear ImGui floors window and item positions), but the anti-aliased shapes are not. On x86 Dear
// ImGui normalises their edges with an approximate reciprocal square root whose last bits differ between
// processors, so their vertices land some 1e-5 to 1e-4 px apart from one machine to the next. A drawn
// coordinate checked against a bound with no margin flips there, and flips here when the switch is on.
//
// The contexts the test support makes (headlessImGui.h, headlessPlot.h, the interface harness, the GL
// interface picture) install it; the vertices move at the end of ImGui::Render(), before any renderer or
// test reads the draw data. A test that reads a draw list in the middle of a frame nudges what it reads
// itself (nudged()).
#pragma once

// The plotting layer's internal header wants Dear ImGui's vector operators, whichever header comes first.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>

namespace testsupport
{

// The margin a bound on a drawn coordinate keeps beyond the edge it allows: far more than processors
// differ by, far less than any fault worth catching.
constexpr float kEdgeMargin = 0.05f;

// The nudge in pixels: VELKOR_TEST_NUDGE, 0 when unset or unreadable.
inline float drawNudge()
{
    static const float nudge = []
    {
        const char* text = std::getenv("VELKOR_TEST_NUDGE");
        return text != nullptr ? std::strtof(text, nullptr) : 0.0f;
    }();
    return nudge;
}

inline ImVec2 nudged(ImVec2 p)
{
    return ImVec2(p.x + drawNudge(), p.y + drawNudge());
}

// Moves every vertex of the frame's draw data by the nudge once Render() has built it.
inline void installDrawNudge(ImGuiContext* context)
{
    if (drawNudge() == 0.0f)
        return;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_RenderPost;
    hook.Callback = [](ImGuiContext*, ImGuiContextHook*)
    {
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l)
            for (ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
                v.pos = nudged(v.pos);
    };
    ImGui::AddContextHook(context, &hook);
}

} // namespace testsupport
