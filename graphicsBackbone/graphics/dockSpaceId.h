// The dock space identifier, handed from the UI context to the dockable views.
//
// The identifier is computed inside the host window (so it is seeded by that window's id), but the
// views are drawn outside it: the UI context stores it here every frame before any view is drawn,
// and each dockable view reads it right before it begins its window.
#pragma once

#include <imgui.h>

ImGuiID getDockSpaceId();
void setDockSpaceId(ImGuiID id);
