// Docked settings window: the five settings sections in one ordinary, dockable window, as an alternative
// to the full-size settings screen of the "Settings" tab. Each section sits under a collapsing header of
// its own, open by default, inside a bordered scrolling child region.
//
// No tab places it; a host calls it once per interface frame, on the main thread, after the host window
// of the frame (with its dock space) has been submitted. On first use, while the layout file holds no
// place for it, it docks into that dock space (and floats at 400 by 700 when there is none); afterwards it
// keeps what the user made of it.
#pragma once

void settings();
