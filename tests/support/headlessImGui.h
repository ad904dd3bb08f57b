// A Dear ImGui context with no window system and no renderer behind it, for tests and benchmarks that
// drive the interface through its input and read the draw lists back.
//
// Make the context, add the fonts the test needs to the atlas, then build the atlas: a frame can only
// start once the atlas is built and has a texture id, which a renderer would otherwise give it.
#pragma once

#include <imgui.h>

namespace testsupport
{

// Creates a context and makes it current: no layout file (imgui.ini) is read or written, the display has
// the given size and every frame lasts 1/60 s.
ImGuiContext* createHeadlessContext(ImVec2 displaySize = ImVec2(1024, 720));

// Builds the current context's font atlas from the fonts added so far (Dear ImGui's default font when
// none) and gives it a texture id of 1 in place of a renderer's.
void buildHeadlessFontAtlas();

} // namespace testsupport
