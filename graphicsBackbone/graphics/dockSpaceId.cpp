// The dock space identifier's one copy, and the host window that sets it. Main thread only: the UI context
// sets it inside a frame and the dockable views read it later in the same or a later frame, so no lock is
// needed.
#include "dockSpaceId.h"

#include <imgui_dock.h>

// 0 until the UI context has submitted its host window once; a view that asks to dock with 0 floats.
static ImGuiID dockSpaceId = 0;

ImGuiID getDockSpaceId() { return dockSpaceId; }

void setDockSpaceId(ImGuiID id) { dockSpaceId = id; }

ImGuiID submitDockHost()
{
    // The host window covers the area below the menu bar in every frame.
    static ImVec2 lastViewportSize(0.0f, 0.0f);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos, ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(viewport->WorkSize, ImGuiCond_Always);
    if (viewport->WorkSize.x != lastViewportSize.x || viewport->WorkSize.y != lastViewportSize.y)
    {
        lastViewportSize = viewport->WorkSize;
        // Keeps the host window itself out of any dock node.
        ImGui::SetNextWindowDockID(0, ImGuiCond_Always);
    }

    const ImGuiWindowFlags hostFlags =
        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
        ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoDocking;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("InvisibleWindow", nullptr, hostFlags);
    ImGui::PopStyleVar(3);

    // Seeded by the host window's identifier, so it is the same in every frame; the views read it after
    // this point of the frame.
    const ImGuiID id = ImGui::GetID("InvisibleWindowDockSpace");
    setDockSpaceId(id);
    ImGui::DockSpace(id, ImVec2(0.0f, 0.0f), ImGuiDockNodeFlags_PassthruCentralNode);
    ImGui::End();
    return id;
}
