// The dock space identifier, handed from the UI context to the dockable views, and the host window that
// holds the dock space.
//
// The identifier is computed inside the host window (so it is seeded by that window's id), but the
// views are drawn outside it: the UI context stores it here every frame before any view is drawn,
// and each dockable view reads it right before it begins its window.
#pragma once

#include <imgui.h>

ImGuiID getDockSpaceId();
void setDockSpaceId(ImGuiID id);

// Submits the borderless host window "InvisibleWindow" over the main viewport's work area with the dock
// space "InvisibleWindowDockSpace" in it, stores the dock space's identifier (setDockSpaceId) and returns
// it. Once per frame, inside the frame, before any dockable view.
ImGuiID submitDockHost();
