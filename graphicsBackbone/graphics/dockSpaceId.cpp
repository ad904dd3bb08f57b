#include "dockSpaceId.h"

// 0 until the UI context has submitted its host window once; a view that asks to dock with 0 floats.
static ImGuiID dockSpaceId = 0;

ImGuiID getDockSpaceId() { return dockSpaceId; }

void setDockSpaceId(ImGuiID id) { dockSpaceId = id; }
