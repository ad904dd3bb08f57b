// What the program uses of newer Dear ImGui and the 1.86 it builds on lacks, under the newer names, so
// the code reads the same on either: child-window flags with a BeginChild taking them, and SeparatorText.
// (The docking names live in the docking stand-in, imgui_dock.h.)
//
// Header only, on 1.86's public interface. Every target that links Dear ImGui (velkor_imgui) can include
// it as <imguiCompat.h>, after <imgui.h>.
#pragma once

#include <imgui.h>

#include <cstring>

// Child-window flags. Only the border is provided: it is the one 1.86 can express (BeginChild's `border`).
typedef int ImGuiChildFlags;
enum ImGuiChildFlags_
{
    ImGuiChildFlags_None = 0,
    ImGuiChildFlags_Borders = 1 << 0, // a border around the child, and the window padding inside it
};

namespace ImGui
{

// BeginChild with child flags instead of 1.86's `bool border`. The flags argument has no default so a
// call with the size alone still picks 1.86's own overload; a call with true or false picks it too (an
// exact match), one with a flag value this one (an enum promotes to int, it only converts to bool).
inline bool BeginChild(const char* str_id, const ImVec2& size, ImGuiChildFlags child_flags,
                       ImGuiWindowFlags window_flags = 0)
{
    return BeginChild(str_id, size, (child_flags & ImGuiChildFlags_Borders) != 0, window_flags);
}

inline bool BeginChild(ImGuiID id, const ImVec2& size, ImGuiChildFlags child_flags,
                       ImGuiWindowFlags window_flags = 0)
{
    return BeginChild(id, size, (child_flags & ImGuiChildFlags_Borders) != 0, window_flags);
}

// A horizontal separator with a text in it: the label sits 20 px in from the left, with a 3 px thick line
// in the separator colour on either side of it (ItemSpacing.x away from the text) and 3 px of padding
// above and below. As with other labels, "##" and what follows are not shown; with nothing left to show
// the line runs across. The item is as wide as the label and its padding, so it never widens the window's
// content, but the line runs to the right edge of the content region.
inline void SeparatorText(const char* label)
{
    constexpr float kThickness = 3.0f;
    constexpr float kPaddingX = 20.0f;
    constexpr float kPaddingY = 3.0f;

    const char* labelEnd = std::strstr(label, "##");
    if (labelEnd == nullptr)
        labelEnd = label + std::strlen(label);
    const ImVec2 textSize = CalcTextSize(label, labelEnd);
    const ImVec2 pos = GetCursorScreenPos();
    const float right = pos.x + GetContentRegionAvail().x;
    const float height = textSize.y + 2.0f * kPaddingY;
    const float lineY = pos.y + height * 0.5f;

    ImDrawList* drawList = GetWindowDrawList();
    const ImU32 lineColour = GetColorU32(ImGuiCol_Separator);
    if (labelEnd == label)
    {
        drawList->AddLine(ImVec2(pos.x, lineY), ImVec2(right, lineY), lineColour, kThickness);
    }
    else
    {
        const float spacing = GetStyle().ItemSpacing.x;
        const ImVec2 textPos(pos.x + kPaddingX, pos.y + kPaddingY);
        const float leftEnd = textPos.x - spacing;
        const float rightStart = textPos.x + textSize.x + spacing;
        if (leftEnd > pos.x)
            drawList->AddLine(ImVec2(pos.x, lineY), ImVec2(leftEnd, lineY), lineColour, kThickness);
        if (right > rightStart)
            drawList->AddLine(ImVec2(rightStart, lineY), ImVec2(right, lineY), lineColour, kThickness);
        drawList->AddText(textPos, GetColorU32(ImGuiCol_Text), label, labelEnd);
    }
    Dummy(ImVec2(textSize.x + 2.0f * kPaddingX, height));
}

} // namespace ImGui
