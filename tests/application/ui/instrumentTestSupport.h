// What the instrument tests share: fixed host windows for the widgets (which need an open window), and the
// shapes a window's draw list holds, found by colour.
#pragma once

#include "drawnVertices.h"
#include "uiHarness.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace instruments_test
{

// Draws `content` in a window of its own, placed and sized every frame, without a title bar so that all
// of the window is content.
inline void inHostWindow(const char* name, ImVec2 pos, ImVec2 size, const std::function<void()>& content)
{
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::Begin(name, nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar);
    content();
    ImGui::End();
}

using testsupport::drawListOf;
using testsupport::verticesOf;

struct Box
{
    ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
    bool empty() const { return min.x > max.x; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

inline Box boxOf(const std::vector<ImVec2>& points)
{
    Box b;
    for (const ImVec2& p : points)
    {
        b.min = ImMin(b.min, p);
        b.max = ImMax(b.max, p);
    }
    return b;
}

inline bool allFinite(const char* window)
{
    const ImDrawList* list = drawListOf(window);
    return list != nullptr &&
           std::all_of(list->VtxBuffer.begin(), list->VtxBuffer.end(),
                       [](const ImDrawVert& v) { return std::isfinite(v.pos.x) && std::isfinite(v.pos.y); });
}

// The texts a window's draw list holds, in drawing order, read by the harness's glyph decoder. A text is a
// run of consecutive glyph quads that moves rightward: a shape between two glyphs, or a glyph left of the
// one before, starts the next one (a text call placed back at the left margin after another). Spaces draw
// no glyph and so are not in them. Unlike reading lines off the screen this does not depend on the text's
// size, only on the harness's font.
inline std::vector<std::string> textsOf(const UiHarness& ui, const char* window)
{
    std::vector<std::string> texts;
    const ImDrawList* list = drawListOf(window);
    if (list == nullptr)
        return texts;
    const UiHarness::Glyph* previous = nullptr;
    for (const UiHarness::Glyph& glyph : ui.glyphsOf(*list))
    {
        if (previous == nullptr || glyph.vertex != previous->vertex + 4 ||
            glyph.min.x < previous->max.x - 1.0f)
            texts.emplace_back();
        char utf8[5];
        texts.back() += ImTextCharToUtf8(utf8, glyph.codepoint);
        previous = &glyph;
    }
    return texts;
}

} // namespace instruments_test
