// A Dear ImGui context with no window system and no renderer behind it, for tests and benchmarks that
// drive the interface through its input and read the draw lists back.
//
// Make the context, add the fonts the test needs to the atlas, then build the atlas: a frame can only
// start once the atlas is built and has a texture id, which a renderer would otherwise give it.
#pragma once

#include "drawNudge.h"

#include <imgui.h> // the consumer links Dear ImGui (velkor_imgui), as it drives it anyway

namespace testsupport
{

// Creates a context and makes it current: no layout file (imgui.ini) is read or written, the display has
// the given size and every frame lasts 1/60 s. What it draws moves by the test nudge when one is set
// (drawNudge.h).
inline ImGuiContext* createHeadlessContext(ImVec2 displaySize = ImVec2(1024, 720))
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = 1.0f / 60.0f;
    installDrawNudge(context);
    return context;
}

// Builds the current context's font atlas from the fonts added so far (Dear ImGui's default font when
// none) and gives it a texture id of 1 in place of a renderer's.
inline void buildHeadlessFontAtlas()
{
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID((ImTextureID)1);
}

} // namespace testsupport
