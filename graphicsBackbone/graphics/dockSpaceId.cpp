// The dock space identifier's one copy. Main thread only: the UI context sets it inside a frame and the
// dockable views read it later in the same or a later frame, so no lock is needed.
#include "dockSpaceId.h"

// 0 until the UI context has submitted its host window once; a view that asks to dock with 0 floats.
static ImGuiID dockSpaceId = 0;

ImGuiID getDockSpaceId() { return dockSpaceId; }

void setDockSpaceId(ImGuiID id) { dockSpaceId = id; }
