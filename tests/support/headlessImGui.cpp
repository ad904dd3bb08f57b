// A Dear ImGui context with no window system and no renderer (see headlessImGui.h).
#include "headlessImGui.h"

namespace testsupport
{

ImGuiContext* createHeadlessContext(ImVec2 displaySize)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = 1.0f / 60.0f;
    return context;
}

void buildHeadlessFontAtlas()
{
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID((ImTextureID)1);
}

} // namespace testsupport
