// Docking for Dear ImGui 1.86: the few docking calls the program makes, on a library that has none.
//
// Include this after <imgui.h>. It adds the names the program uses (`ImGuiConfigFlags_DockingEnable`,
// `ImGuiWindowFlags_NoDocking`, `ImGuiDockNodeFlags_PassthruCentralNode`, `ImGui::DockSpace`,
// `ImGui::SetNextWindowDockID`) with values that do not collide with 1.86's own flags, and keeps only the
// promise the program relies on: a window asked to dock on first use fills the host's dock space, follows
// it when the main window is resized, shares it as a tab with other docked windows, floats once the user
// moves or resizes it, and is remembered as docked in imgui.ini. There is no splitting, no drag-to-dock
// and no docking preview.
//
// How it hooks into a frame (the program calls nothing but the two functions below):
// - `DockSpace(id)` inside the host window records the rectangle it covers this frame, takes the clicks and
//   drags on the tab strip's tabs, and places every window docked into `id` over the whole rectangle with
//   SetWindowPos/SetWindowSize before the views begin their windows, so a resize of the main window shows
//   in the same frame.
// - `SetNextWindowDockID(id, cond)` also sets the next window's position and size to the dock rectangle
//   with the same condition, so Dear ImGui's own rule decides "no saved place" for `FirstUseEver` (a window
//   with no [Window] entry in imgui.ini) and the first frame is already in place. The request is tied to the
//   window begun right after it through the library's per-frame begin order.
// - Context hooks finish the frame: at the end of each frame the requests are resolved (the window is then
//   docked or left floating), and a resize by the user is detected (the window's size differs from the one
//   placed while one of its resize grips or borders is held); at the start of the next frame a move is
//   detected (the position differs from where the window settled). Either one makes the window float from
//   then on, at the place the user gave it. Dragging a tab off the strip does the same, and the window
//   floats at half the dock space's size under the mouse.
// - After the library has finished the frame (its clicks brought windows to the front), every docked window
//   goes back just above its host window, below every floating window, popup and tooltip: a floating window
//   is never hidden under the dock space, neither after a restart (1.86 keeps no window order) nor after a
//   docked tab was chosen. A window that comes back floating from imgui.ini, and one floated from the strip
//   once the mouse lets go of it, is moved (and if need be made smaller) so that its title bar and its
//   resize corner lie in the main window's work area.
// - Also at the end of each frame, once every window has begun, the tab strip is drawn along the top of the
//   dock rectangle, as high as a title bar, in the host's draw list: one tab per docked window begun in this
//   frame (so the strip is there from the first frame the windows are), on the theme's title bar colour.
//   A docked window has no title bar of its own, as with docking: its title bar lies under the strip, its
//   drawing is cut off above the strip's lower edge, and the mouse passes through to the tabs there.
// - The docked state lives in imgui.ini as "[DockedWindow][<window name>]" entries with one line
//   "DockSpace=0x<id>". The handler is registered on the first call in a context; when imgui.ini was
//   already read by then (the first NewFrame reads it), the stand-in reads its own entries from the file.
//
// The empty part of a dock space with `ImGuiDockNodeFlags_PassthruCentralNode` lets the mouse through to
// whatever lies under the interface and draws nothing there (the clear colour shows). Without the flag the
// empty dock space is filled with `ImGuiCol_DockingEmptyBg`, the one docking colour 1.86 has no slot for
// (see GetDockingColors); the themes set it beside their ImGuiStyle colours. The tab strip uses 1.86's
// colours: `ImGuiCol_TitleBg` / `TitleBgActive` behind the tabs, `ImGuiCol_Tab`, `TabHovered`, `TabActive`,
// `TabUnfocused`, `TabUnfocusedActive` for them.
//
// Limits worth knowing: a click on the strip in the very first frame it shows is not taken (the tabs take
// clicks from where they were drawn in the previous frame); a program that sets a window's size after
// asking to dock it sees that size for the window's very first frame only.
#pragma once

#include <imgui.h>

// Values of the library versions that have docking: free in 1.86 (config bits 0-5 and 20-21, window flag
// bits 21-22 unused).
constexpr ImGuiConfigFlags ImGuiConfigFlags_DockingEnable = 1 << 6;
constexpr ImGuiWindowFlags ImGuiWindowFlags_NoDocking = 1 << 21;

typedef int ImGuiDockNodeFlags;
enum ImGuiDockNodeFlags_
{
    ImGuiDockNodeFlags_None = 0,
    // The empty part of the dock space is not drawn and lets the mouse through.
    ImGuiDockNodeFlags_PassthruCentralNode = 1 << 3,
};

// The docking colours that 1.86's ImGuiStyle::Colors has no slot for, under the names the docking versions
// give them, as indices into GetDockingColors().
enum ImGuiDockingCol_
{
    ImGuiCol_DockingEmptyBg = 0, // the empty dock space without passthrough
    ImGuiDockingCol_COUNT
};

namespace ImGui
{
// Submits a dock space of the current window: `size` 0 on an axis takes the whole remaining content
// region, a negative size leaves that much free. Returns `id`.
ImGuiID DockSpace(ImGuiID id, const ImVec2& size = ImVec2(0, 0), ImGuiDockNodeFlags flags = 0);

// Asks that the next window begun be docked into dock space `id` (0: not docked). `cond` as for
// SetNextWindowPos: 0 or ImGuiCond_Always, ImGuiCond_Once, ImGuiCond_FirstUseEver, ImGuiCond_Appearing.
// Ignored while io.ConfigFlags lacks ImGuiConfigFlags_DockingEnable and for windows made with
// ImGuiWindowFlags_NoDocking.
void SetNextWindowDockID(ImGuiID id, ImGuiCond cond = 0);

// The docking colours of the current interface context (they live in its docking state, like the rest):
// GetDockingColors()[ImGuiCol_DockingEmptyBg] stands where the docking versions have
// GetStyle().Colors[ImGuiCol_DockingEmptyBg].
ImVec4* GetDockingColors();
} // namespace ImGui
