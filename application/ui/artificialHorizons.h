// Artificial horizons: the IMU attitude (imuChannelAccess.h) as an aircraft-style attitude indicator, a
// round and a square one. Sky and ground split by a horizon line that moves down with pitch and turns with
// roll, a pitch ladder every 10 degrees, a roll scale with a pointer, a fixed aircraft symbol in the centre
// and a readout "Roll: ..° Pitch: ..° Yaw: ..°" below.
//
// Painters only: each call reads the newest attitude (level while the store is empty), shows roll within
// -60..60 and pitch within -30..30 degrees, and paints into the current window's draw list. They add no
// item, do not move the layout cursor and take no input, so the host leaves them room: the round one
// paints up to 42 px above its disc, the square one up to 73 px above its square, and both paint the
// readout from 17 px below the instrument down to 23 px plus one text line below it.
//
// Main thread, between Begin and End of a window; bufferMutex must not be held (the attitude is read
// under it).
#pragma once

#include <imgui.h>

namespace nui
{

// `center` in screen pixels; `size` the nominal width of the instrument: the disc's radius, or the
// square's half side, is 0.45 × size. Nothing is painted for a centre or size that is not finite or a size
// under one pixel; a size above 16384 px is painted as 16384 px.
void renderArtificialHorizon(const ImVec2& center, float size);
void renderSquareArtificialHorizon(const ImVec2& center, float size);

} // namespace nui
