// General Settings: the theme buttons and the theme flag that the parts which colour themselves read
// (the navigation bar and the dashboard plots pick their dark or light colours from it every frame).
#pragma once

// Draws the "General Settings" section into the current window.
void generalSettings();

// True while the dark theme is in use; every run starts dark. Main thread only.
bool isThemeDarkSelected();
