// The interface's colour themes: each function overwrites the sizes and colours of one theme in a style
// record (in practice ImGui::GetStyle()) and leaves every other field as it was. The UI context applies the
// dark theme at start; the general settings panel switches between dark and light. Moonshine and
// EmbraceTheDarkness are kept as alternatives that nothing applies.
//
// Dear ImGui 1.86 has no slot for the docking colours: the empty dock space colour goes to the docking
// stand-in (ImGui::GetDockingColors(), kept per interface context), the docking preview colour is dropped
// because the stand-in draws no preview. Colours that 1.86 names differently are set under its names
// (TabActive, TabUnfocused, TabUnfocusedActive, NavHighlight).
#pragma once

#include <imgui.h>

void SetImGuiStyleVelkorDark(ImGuiStyle& style);
void SetImGuiStyleVelkorLight(ImGuiStyle& style);
void SetImGuiStyleMoonshine(ImGuiStyle& style);
void SetImGuiStyleEmbraceTheDarkness(ImGuiStyle& style);

// Every theme function above marks that a theme was applied. True when one was since the last call, which
// clears the mark: the settings screen learns this way whether a theme button restyled the interface while
// its sections ran. Main thread only.
bool takeThemeChange();
