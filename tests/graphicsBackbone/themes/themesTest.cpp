// The four colour themes, compared field by field and colour by colour, by name, with the theme tables.
// Every field starts from a value no theme uses, so a field a theme must leave alone is seen to be left
// alone. The colour names are Dear ImGui 1.86's: the tab colours are TabActive (selected), TabUnfocused
// and TabUnfocusedActive, the navigation cursor is NavHighlight; the empty dock space colour lives in the
// docking layer's style; 1.86 has no slot for the docking preview, the text cursor, the tab overlines,
// links or tree lines.
//
// Index of this file:
// [SECTION] Field values
// [SECTION] Expectations
// [SECTION] Theme tables
// [SECTION] Each theme
// [SECTION] Coverage and switching
#include "themes.h"

#include "imgui_dock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Field values
//-----------------------------------------------------------------------------

namespace
{
using Values = std::vector<float>;
} // namespace

// Flattens a style field into a list of floats, so fields of every type share one Values type and
// one EXPECT_EQ. The FIELD macro picks the overload from the member's declared type.
static Values prv_vals(float v)
{
    return {v};
}
// A pair gives two values in x, y order, the same order prv_V(a, b) builds, so a swapped pair
// fails the comparison.
static Values prv_vals(const ImVec2& v)
{
    return {v.x, v.y};
}
// Integer fields such as the direction fields become one float. prv_V(int) casts the same way, so
// ImGuiDir_Right read from the style equals ImGuiDir_Right in the table.
static Values prv_vals(int v)
{
    return {static_cast<float>(v)};
}
// A bool compares as 1 or 0, which keeps the single-float shape of the scalar rows.
static Values prv_vals(bool v)
{
    return {v ? 1.0f : 0.0f};
}
// Poisons a float with 777, a value absent from every theme column. A field the theme leaves alone
// still reads 777 afterwards, and a field it writes cannot match by chance.
static void prv_poison(float& v)
{
    v = 777.0f;
}
// The two components differ, so after poisoning a write that swapped x and y would not look
// unchanged.
static void prv_poison(ImVec2& v)
{
    v = ImVec2(777.0f, 778.0f);
}
// Integer fields get ImGuiDir_Down, while the table's set direction rows expect ImGuiDir_Right. A
// theme that writes the field is therefore seen to change it.
static void prv_poison(int& v)
{
    v = ImGuiDir_Down;
}
// A bool has only two values, so it is flipped rather than set. If a theme writes back the value
// the default style had, the result differs from the flipped snapshot and shows as a write.
static void prv_poison(bool& v)
{
    v = !v;
}

//-----------------------------------------------------------------------------
// [SECTION] Expectations
//-----------------------------------------------------------------------------

namespace
{

// One cell of a theme table. set says whether that theme writes the field or colour. values holds
// the expected flattened values and is read only when set is true.
struct Expect
{
    bool set;
    Values values;
};
// Marks a cell the theme must not touch. The check then expects the poisoned field or the sentinel
// colour instead of values.
const Expect U{false, {}}; // unchanged
} // namespace

// An expectation for one float field.
static Expect prv_V(float a)
{
    return {true, {a}};
}
// An expectation for an ImVec2 field, x first, matching prv_vals(const ImVec2&).
static Expect prv_V(float a, float b)
{
    return {true, {a, b}};
}
// Direction enumerators promote to int, so prv_V(ImGuiDir_Right) resolves here rather than to the
// float overload. The cast mirrors prv_vals(int).
static Expect prv_V(int dir)
{
    return {true, {static_cast<float>(dir)}};
}
// A colour expectation in r, g, b, a order, the x, y, z, w order prv_colour reads.
static Expect prv_C(float r, float g, float b, float a)
{
    return {true, {r, g, b, a}};
}

//-----------------------------------------------------------------------------
// [SECTION] Theme tables
//-----------------------------------------------------------------------------

namespace
{

// The enumerators index each table's four columns, apply, dockingEmptyBg and the names in
// prv_themeName. All of these must list the themes in this order.
enum Theme
{
    Dark,
    Light,
    Moonshine,
    EmbraceTheDarkness
};

// One style field: name labels failures, read flattens the field, poison overwrites it, and theme
// holds one expectation per Theme column.
struct FieldRow
{
    const char* name;
    Values (*read)(const ImGuiStyle&);
    void (*poison)(ImGuiStyle&);
    Expect theme[4];
};
// Supplies a row's first three initializers: the stringised member name and two captureless
// lambdas that convert to the row's function pointers. Overload resolution on the member type
// selects prv_vals and prv_poison.
#define FIELD(member)                                                                                        \
#member,                                                                                                 \
        [](const ImGuiStyle& s) { return prv_vals(s.member); }, [](ImGuiStyle & s) { prv_poison(s.member); }

// Columns: dark, light, Moonshine, EmbraceTheDarkness.
const FieldRow fieldRows[] = {
    {FIELD(Alpha), prv_V(1.0f), prv_V(1.0f), prv_V(1.0f), U},
    {FIELD(DisabledAlpha), prv_V(0.6f), prv_V(0.6f), prv_V(1.0f), U},
    {FIELD(WindowPadding), prv_V(16.0f, 16.0f), prv_V(16.0f, 16.0f), prv_V(12.0f, 12.0f), prv_V(8.0f, 8.0f)},
    {FIELD(WindowRounding), prv_V(4.5f), prv_V(8.0f), prv_V(11.5f), prv_V(7.0f)},
    {FIELD(WindowBorderSize), prv_V(0.0f), prv_V(0.0f), prv_V(0.0f), prv_V(1.0f)},
    {FIELD(WindowMinSize), prv_V(32.0f, 32.0f), prv_V(32.0f, 32.0f), prv_V(20.0f, 20.0f), U},
    {FIELD(WindowTitleAlign), prv_V(0.0f, 0.5f), prv_V(0.0f, 0.5f), prv_V(0.5f, 0.5f), U},
    {FIELD(WindowMenuButtonPosition), prv_V(ImGuiDir_Right), prv_V(ImGuiDir_Right), prv_V(ImGuiDir_Right), U},
    {FIELD(ChildRounding), prv_V(8.0f), prv_V(8.0f), prv_V(0.0f), prv_V(4.0f)},
    {FIELD(ChildBorderSize), prv_V(0.0f), prv_V(0.0f), prv_V(1.0f), prv_V(1.0f)},
    {FIELD(PopupRounding), prv_V(8.0f), prv_V(8.0f), prv_V(0.0f), prv_V(4.0f)},
    {FIELD(PopupBorderSize), prv_V(0.0f), prv_V(0.0f), prv_V(1.0f), prv_V(1.0f)},
    {FIELD(FramePadding), prv_V(12.0f, 4.0f), prv_V(12.0f, 4.0f), prv_V(20.0f, 3.4f), prv_V(5.0f, 2.0f)},
    {FIELD(FrameRounding), prv_V(6.0f), prv_V(6.0f), prv_V(11.9f), prv_V(3.0f)},
    {FIELD(FrameBorderSize), prv_V(0.0f), prv_V(0.0f), prv_V(0.0f), prv_V(1.0f)},
    {FIELD(ItemSpacing), prv_V(8.0f, 8.0f), prv_V(8.0f, 8.0f), prv_V(4.3f, 5.5f), prv_V(6.0f, 6.0f)},
    {FIELD(ItemInnerSpacing), prv_V(8.0f, 6.0f), prv_V(8.0f, 6.0f), prv_V(7.1f, 1.8f), prv_V(6.0f, 6.0f)},
    {FIELD(CellPadding), prv_V(8.0f, 6.0f), prv_V(8.0f, 6.0f), prv_V(12.1f, 9.2f), prv_V(6.0f, 6.0f)},
    {FIELD(TouchExtraPadding), U, U, U, prv_V(0.0f, 0.0f)},
    {FIELD(IndentSpacing), prv_V(20.0f), prv_V(20.0f), prv_V(0.0f), prv_V(25.0f)},
    {FIELD(ColumnsMinSpacing), prv_V(8.0f), prv_V(8.0f), prv_V(4.9f), U},
    {FIELD(ScrollbarSize), prv_V(14.0f), prv_V(14.0f), prv_V(11.6f), prv_V(15.0f)},
    {FIELD(ScrollbarRounding), prv_V(8.0f), prv_V(8.0f), prv_V(15.9f), prv_V(9.0f)},
    {FIELD(GrabMinSize), prv_V(12.0f), prv_V(12.0f), prv_V(3.7f), prv_V(10.0f)},
    {FIELD(GrabRounding), prv_V(6.0f), prv_V(6.0f), prv_V(20.0f), prv_V(3.0f)},
    {FIELD(LogSliderDeadzone), U, U, U, prv_V(4.0f)},
    {FIELD(TabRounding), prv_V(2.0f), prv_V(2.0f), prv_V(0.0f), prv_V(4.0f)},
    {FIELD(TabBorderSize), prv_V(0.0f), prv_V(0.0f), prv_V(0.0f), prv_V(1.0f)},
    {FIELD(ColorButtonPosition), prv_V(ImGuiDir_Right), prv_V(ImGuiDir_Right), prv_V(ImGuiDir_Right), U},
    {FIELD(ButtonTextAlign), prv_V(0.5f, 0.5f), prv_V(0.5f, 0.5f), prv_V(0.5f, 0.5f), U},
    {FIELD(SelectableTextAlign), prv_V(0.0f, 0.0f), prv_V(0.0f, 0.0f), prv_V(0.0f, 0.0f), U},
    // Fields no theme sets.
    {FIELD(TabMinWidthForCloseButton), U, U, U, U},
    {FIELD(DisplayWindowPadding), U, U, U, U},
    {FIELD(DisplaySafeAreaPadding), U, U, U, U},
    {FIELD(MouseCursorScale), U, U, U, U},
    {FIELD(AntiAliasedLines), U, U, U, U},
    {FIELD(AntiAliasedLinesUseTex), U, U, U, U},
    {FIELD(AntiAliasedFill), U, U, U, U},
    {FIELD(CurveTessellationTol), U, U, U, U},
    {FIELD(CircleTessellationMaxError), U, U, U, U},
};

// One colour slot: index selects the entry in ImGuiStyle::Colors, and theme holds one expectation
// per column.
struct ColourRow
{
    const char* name;
    ImGuiCol index;
    Expect theme[4];
};
// Stringises the name and pastes the same token onto ImGuiCol_, so a row's label and index always
// agree.
#define COL(name) #name, ImGuiCol_##name

// Colours are compared with EXPECT_EQ on float vectors, so each value must be bit-for-bit what the
// theme writes. No tolerance applies.
const ColourRow colourRows[] = {
    {COL(Text), prv_C(0.95f, 0.96f, 0.98f, 1.0f), prv_C(0.1f, 0.1f, 0.1f, 1.0f),
     prv_C(1.0f, 1.0f, 1.0f, 1.0f), prv_C(1.0f, 1.0f, 1.0f, 1.0f)},
    {COL(TextDisabled), prv_C(0.5f, 0.5f, 0.5f, 1.0f), prv_C(0.5f, 0.5f, 0.5f, 1.0f),
     prv_C(0.27450982f, 0.31764707f, 0.4509804f, 1.0f), prv_C(0.5f, 0.5f, 0.5f, 1.0f)},
    {COL(WindowBg), prv_C(0.06f, 0.06f, 0.06f, 1.0f), prv_C(0.98f, 0.98f, 0.98f, 1.0f),
     prv_C(0.078431375f, 0.08627451f, 0.101960786f, 1.0f), prv_C(0.1f, 0.1f, 0.1f, 1.0f)},
    {COL(ChildBg), prv_C(0.08f, 0.08f, 0.08f, 1.0f), prv_C(0.96f, 0.96f, 0.96f, 1.0f),
     prv_C(0.09250493f, 0.10029725f, 0.11587983f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.0f)},
    {COL(PopupBg), prv_C(0.08f, 0.08f, 0.08f, 0.94f), prv_C(0.98f, 0.98f, 0.98f, 0.94f),
     prv_C(0.078431375f, 0.08627451f, 0.101960786f, 1.0f), prv_C(0.19f, 0.19f, 0.19f, 0.92f)},
    {COL(Border), prv_C(0.2f, 0.2f, 0.2f, 0.5f), prv_C(0.8f, 0.8f, 0.8f, 0.5f),
     prv_C(0.15686275f, 0.16862746f, 0.19215687f, 1.0f), prv_C(0.19f, 0.19f, 0.19f, 0.29f)},
    {COL(BorderShadow), prv_C(0.0f, 0.0f, 0.0f, 0.0f), prv_C(0.0f, 0.0f, 0.0f, 0.0f),
     prv_C(0.078431375f, 0.08627451f, 0.101960786f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.24f)},
    {COL(FrameBg), prv_C(0.12f, 0.12f, 0.12f, 1.0f), prv_C(0.88f, 0.88f, 0.88f, 1.0f),
     prv_C(0.11206691f, 0.12621565f, 0.15450644f, 1.0f), prv_C(0.05f, 0.05f, 0.05f, 0.54f)},
    {COL(FrameBgHovered), prv_C(0.18f, 0.18f, 0.18f, 1.0f), prv_C(0.82f, 0.82f, 0.82f, 1.0f),
     prv_C(0.15686275f, 0.16862746f, 0.19215687f, 1.0f), prv_C(0.19f, 0.19f, 0.19f, 0.54f)},
    {COL(FrameBgActive), prv_C(0.15f, 0.15f, 0.15f, 1.0f), prv_C(0.85f, 0.85f, 0.85f, 1.0f),
     prv_C(0.15686275f, 0.16862746f, 0.19215687f, 1.0f), prv_C(0.2f, 0.22f, 0.23f, 1.0f)},
    {COL(TitleBg), prv_C(0.04f, 0.04f, 0.04f, 1.0f), prv_C(0.96f, 0.96f, 0.96f, 1.0f),
     prv_C(0.047058824f, 0.05490196f, 0.07058824f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 1.0f)},
    {COL(TitleBgActive), prv_C(0.06f, 0.06f, 0.06f, 1.0f), prv_C(0.94f, 0.94f, 0.94f, 1.0f),
     prv_C(0.047058824f, 0.05490196f, 0.07058824f, 1.0f), prv_C(0.06f, 0.06f, 0.06f, 1.0f)},
    {COL(TitleBgCollapsed), prv_C(0.0f, 0.0f, 0.0f, 0.51f), prv_C(1.0f, 1.0f, 1.0f, 0.51f),
     prv_C(0.078431375f, 0.08627451f, 0.101960786f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 1.0f)},
    {COL(MenuBarBg), prv_C(0.08f, 0.08f, 0.08f, 1.0f), prv_C(0.92f, 0.92f, 0.92f, 1.0f),
     prv_C(0.09803922f, 0.105882354f, 0.12156863f, 1.0f), prv_C(0.14f, 0.14f, 0.14f, 1.0f)},
    {COL(ScrollbarBg), prv_C(0.02f, 0.02f, 0.02f, 0.39f), prv_C(0.98f, 0.98f, 0.98f, 0.39f),
     prv_C(0.047058824f, 0.05490196f, 0.07058824f, 1.0f), prv_C(0.05f, 0.05f, 0.05f, 0.54f)},
    {COL(ScrollbarGrab), prv_C(0.2f, 0.2f, 0.2f, 1.0f), prv_C(0.8f, 0.8f, 0.8f, 1.0f),
     prv_C(0.11764706f, 0.13333334f, 0.14901961f, 1.0f), prv_C(0.34f, 0.34f, 0.34f, 0.54f)},
    {COL(ScrollbarGrabHovered), prv_C(0.3f, 0.3f, 0.3f, 1.0f), prv_C(0.7f, 0.7f, 0.7f, 1.0f),
     prv_C(0.15686275f, 0.16862746f, 0.19215687f, 1.0f), prv_C(0.4f, 0.4f, 0.4f, 0.54f)},
    {COL(ScrollbarGrabActive), prv_C(0.4f, 0.4f, 0.4f, 1.0f), prv_C(0.6f, 0.6f, 0.6f, 1.0f),
     prv_C(0.11764706f, 0.13333334f, 0.14901961f, 1.0f), prv_C(0.56f, 0.56f, 0.56f, 0.54f)},
    {COL(CheckMark), prv_C(0.26f, 0.59f, 0.98f, 1.0f), prv_C(0.26f, 0.59f, 0.98f, 1.0f),
     prv_C(0.972549f, 1.0f, 0.49803922f, 1.0f), prv_C(0.33f, 0.67f, 0.86f, 1.0f)},
    {COL(SliderGrab), prv_C(0.24f, 0.52f, 0.88f, 1.0f), prv_C(0.24f, 0.52f, 0.88f, 1.0f),
     prv_C(0.9719936f, 1.0f, 0.49803925f, 1.0f), prv_C(0.34f, 0.34f, 0.34f, 0.54f)},
    {COL(SliderGrabActive), prv_C(0.26f, 0.59f, 0.98f, 1.0f), prv_C(0.26f, 0.59f, 0.98f, 1.0f),
     prv_C(1.0f, 0.7953379f, 0.49803925f, 1.0f), prv_C(0.56f, 0.56f, 0.56f, 0.54f)},
    {COL(Button), prv_C(0.2f, 0.2f, 0.2f, 1.0f), prv_C(0.8f, 0.8f, 0.8f, 1.0f),
     prv_C(0.11764706f, 0.13333334f, 0.14901961f, 1.0f), prv_C(0.05f, 0.05f, 0.05f, 0.54f)},
    {COL(ButtonHovered), prv_C(0.28f, 0.28f, 0.28f, 1.0f), prv_C(0.72f, 0.72f, 0.72f, 1.0f),
     prv_C(0.18217318f, 0.1897992f, 0.19742489f, 1.0f), prv_C(0.19f, 0.19f, 0.19f, 0.54f)},
    {COL(ButtonActive), prv_C(0.06f, 0.53f, 0.98f, 1.0f), prv_C(0.06f, 0.53f, 0.98f, 1.0f),
     prv_C(0.15450503f, 0.1545049f, 0.15450644f, 1.0f), prv_C(0.2f, 0.22f, 0.23f, 1.0f)},
    {COL(Header), prv_C(0.2f, 0.2f, 0.2f, 1.0f), prv_C(0.8f, 0.8f, 0.8f, 1.0f),
     prv_C(0.14146514f, 0.16298182f, 0.20600861f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.52f)},
    {COL(HeaderHovered), prv_C(0.28f, 0.28f, 0.28f, 1.0f), prv_C(0.72f, 0.72f, 0.72f, 1.0f),
     prv_C(0.10729519f, 0.10729504f, 0.10729611f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.36f)},
    {COL(HeaderActive), prv_C(0.06f, 0.53f, 0.98f, 1.0f), prv_C(0.06f, 0.53f, 0.98f, 1.0f),
     prv_C(0.078431375f, 0.08627451f, 0.101960786f, 1.0f), prv_C(0.2f, 0.22f, 0.23f, 0.33f)},
    {COL(Separator), prv_C(0.2f, 0.2f, 0.2f, 0.5f), prv_C(0.8f, 0.8f, 0.8f, 0.5f),
     prv_C(0.12930797f, 0.14792433f, 0.19313306f, 1.0f), prv_C(0.28f, 0.28f, 0.28f, 0.29f)},
    {COL(SeparatorHovered), prv_C(0.4f, 0.4f, 0.4f, 0.78f), prv_C(0.6f, 0.6f, 0.6f, 0.78f),
     prv_C(0.15686275f, 0.18431373f, 0.2509804f, 1.0f), prv_C(0.44f, 0.44f, 0.44f, 0.29f)},
    {COL(SeparatorActive), prv_C(0.4f, 0.4f, 0.4f, 1.0f), prv_C(0.6f, 0.6f, 0.6f, 1.0f),
     prv_C(0.15686275f, 0.18431373f, 0.2509804f, 1.0f), prv_C(0.4f, 0.44f, 0.47f, 1.0f)},
    {COL(ResizeGrip), prv_C(0.0f, 0.0f, 0.0f, 0.0f), prv_C(1.0f, 1.0f, 1.0f, 0.0f),
     prv_C(0.14592126f, 0.145922f, 0.14592272f, 1.0f), prv_C(0.28f, 0.28f, 0.28f, 0.29f)},
    {COL(ResizeGripHovered), prv_C(0.26f, 0.59f, 0.98f, 0.67f), prv_C(0.26f, 0.59f, 0.98f, 0.67f),
     prv_C(0.972549f, 1.0f, 0.49803922f, 1.0f), prv_C(0.44f, 0.44f, 0.44f, 0.29f)},
    {COL(ResizeGripActive), prv_C(0.26f, 0.59f, 0.98f, 0.95f), prv_C(0.26f, 0.59f, 0.98f, 0.95f),
     prv_C(0.99999946f, 1.0f, 0.99999f, 1.0f), prv_C(0.4f, 0.44f, 0.47f, 1.0f)},
    {COL(TabHovered), prv_C(0.28f, 0.28f, 0.28f, 0.8f), prv_C(0.28f, 0.28f, 0.28f, 0.8f),
     prv_C(0.11764706f, 0.13333334f, 0.14901961f, 1.0f), prv_C(0.14f, 0.14f, 0.14f, 1.0f)},
    {COL(Tab), prv_C(0.18f, 0.18f, 0.18f, 1.0f), prv_C(0.82f, 0.82f, 0.82f, 1.0f),
     prv_C(0.078431375f, 0.08627451f, 0.101960786f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.52f)},
    {COL(TabActive), prv_C(0.2f, 0.2f, 0.2f, 1.0f), prv_C(0.8f, 0.8f, 0.8f, 1.0f),
     prv_C(0.11764706f, 0.13333334f, 0.14901961f, 1.0f), prv_C(0.2f, 0.2f, 0.2f, 0.36f)},
    {COL(TabUnfocused), prv_C(0.12f, 0.12f, 0.12f, 0.97f), prv_C(0.9f, 0.9f, 0.9f, 0.97f),
     prv_C(0.078431375f, 0.08627451f, 0.101960786f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.52f)},
    {COL(TabUnfocusedActive), prv_C(0.22f, 0.22f, 0.22f, 1.0f), prv_C(0.85f, 0.85f, 0.85f, 1.0f),
     prv_C(0.12494243f, 0.27356917f, 0.57081544f, 1.0f), prv_C(0.14f, 0.14f, 0.14f, 1.0f)},
    {COL(PlotLines), prv_C(0.61f, 0.61f, 0.61f, 1.0f), prv_C(0.39f, 0.39f, 0.39f, 1.0f),
     prv_C(0.52156866f, 0.6f, 0.7019608f, 1.0f), prv_C(1.0f, 0.0f, 0.0f, 1.0f)},
    {COL(PlotLinesHovered), prv_C(1.0f, 0.43f, 0.35f, 1.0f), prv_C(1.0f, 0.43f, 0.35f, 1.0f),
     prv_C(0.039215688f, 0.98039216f, 0.98039216f, 1.0f), prv_C(1.0f, 0.0f, 0.0f, 1.0f)},
    {COL(PlotHistogram), prv_C(0.9f, 0.7f, 0.0f, 1.0f), prv_C(0.9f, 0.7f, 0.0f, 1.0f),
     prv_C(0.88412017f, 0.7941429f, 0.56158704f, 1.0f), prv_C(1.0f, 0.0f, 0.0f, 1.0f)},
    {COL(PlotHistogramHovered), prv_C(1.0f, 0.6f, 0.0f, 1.0f), prv_C(1.0f, 0.6f, 0.0f, 1.0f),
     prv_C(0.95708156f, 0.95707196f, 0.95707613f, 1.0f), prv_C(1.0f, 0.0f, 0.0f, 1.0f)},
    {COL(TableHeaderBg), prv_C(0.19f, 0.19f, 0.2f, 1.0f), prv_C(0.81f, 0.81f, 0.8f, 1.0f),
     prv_C(0.047058824f, 0.05490196f, 0.07058824f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.52f)},
    {COL(TableBorderStrong), prv_C(0.31f, 0.31f, 0.35f, 1.0f), prv_C(0.69f, 0.69f, 0.65f, 1.0f),
     prv_C(0.047058824f, 0.05490196f, 0.07058824f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.52f)},
    {COL(TableBorderLight), prv_C(0.23f, 0.23f, 0.25f, 1.0f), prv_C(0.77f, 0.77f, 0.75f, 1.0f),
     prv_C(0.0f, 0.0f, 0.0f, 1.0f), prv_C(0.28f, 0.28f, 0.28f, 0.29f)},
    {COL(TableRowBg), prv_C(0.0f, 0.0f, 0.0f, 0.0f), prv_C(0.0f, 0.0f, 0.0f, 0.0f),
     prv_C(0.11764706f, 0.13333334f, 0.14901961f, 1.0f), prv_C(0.0f, 0.0f, 0.0f, 0.0f)},
    {COL(TableRowBgAlt), prv_C(1.0f, 1.0f, 1.0f, 0.06f), prv_C(0.0f, 0.0f, 0.0f, 0.06f),
     prv_C(0.09803922f, 0.105882354f, 0.12156863f, 1.0f), prv_C(1.0f, 1.0f, 1.0f, 0.06f)},
    {COL(TextSelectedBg), prv_C(0.26f, 0.59f, 0.98f, 0.35f), prv_C(0.26f, 0.59f, 0.98f, 0.35f),
     prv_C(0.93561345f, 0.935613f, 0.93562233f, 1.0f), prv_C(0.2f, 0.22f, 0.23f, 1.0f)},
    {COL(DragDropTarget), prv_C(1.0f, 1.0f, 0.0f, 0.9f), prv_C(1.0f, 1.0f, 0.0f, 0.9f),
     prv_C(0.49803922f, 0.5137255f, 1.0f, 1.0f), prv_C(0.33f, 0.67f, 0.86f, 1.0f)},
    {COL(NavHighlight), prv_C(0.26f, 0.59f, 0.98f, 1.0f), prv_C(0.26f, 0.59f, 0.98f, 1.0f),
     prv_C(0.26609445f, 0.2890367f, 1.0f, 1.0f), prv_C(1.0f, 0.0f, 0.0f, 1.0f)},
    {COL(NavWindowingHighlight), prv_C(1.0f, 1.0f, 1.0f, 0.7f), prv_C(0.0f, 0.0f, 0.0f, 0.7f),
     prv_C(0.49803922f, 0.5137255f, 1.0f, 1.0f), prv_C(1.0f, 0.0f, 0.0f, 0.7f)},
    {COL(NavWindowingDimBg), prv_C(0.8f, 0.8f, 0.8f, 0.2f), prv_C(0.2f, 0.2f, 0.2f, 0.2f),
     prv_C(0.19607843f, 0.1764706f, 0.54509807f, 0.5019608f), prv_C(1.0f, 0.0f, 0.0f, 0.2f)},
    {COL(ModalWindowDimBg), prv_C(0.8f, 0.8f, 0.8f, 0.35f), prv_C(0.2f, 0.2f, 0.2f, 0.35f),
     prv_C(0.19607843f, 0.1764706f, 0.54509807f, 0.5019608f), prv_C(1.0f, 0.0f, 0.0f, 0.35f)},
};

// The empty dock space colour sits in the docking colour array rather than ImGuiStyle::Colors, so
// it has its own row. Moonshine leaves it unchanged.
const Expect dockingEmptyBg[4] = {prv_C(0.2f, 0.2f, 0.2f, 1.0f), prv_C(0.8f, 0.8f, 0.8f, 1.0f), U,
                                  prv_C(1.0f, 0.0f, 0.0f, 1.0f)};

// Indexed by Theme. Each entry restyles the style it is given.
void (*const apply[4])(ImGuiStyle&) = {SetImGuiStyleVelkorDark, SetImGuiStyleVelkorLight,
                                       SetImGuiStyleMoonshine, SetImGuiStyleEmbraceTheDarkness};

// The colour every slot starts from. Its components are all different, so an untouched slot must
// match it exactly, channel by channel.
const Values sentinelColour = {0.5f, 0.25f, 0.125f, 0.0625f};
} // namespace

// Flattens a colour in x, y, z, w order, matching prv_C and sentinelColour.
static Values prv_colour(const ImVec4& c)
{
    return {c.x, c.y, c.z, c.w};
}

//-----------------------------------------------------------------------------
// [SECTION] Each theme
//-----------------------------------------------------------------------------

namespace
{

// The docking colour lives in the interface context's docking state: each case has a context of its own.
struct InterfaceContext
{
    // Each fixture object owns one interface context for its lifetime. The docking colours the
    // tests write and read therefore belong to that case.
    ImGuiContext* const context = ImGui::CreateContext();
    // Destroys the context with the fixture, so the next case does not see this case's docking
    // colour.
    ~InterfaceContext() { ImGui::DestroyContext(context); }
};

// Parameterised by Theme. The member context is built before each test body runs and destroyed
// after it.
class ThemeTest : public ::testing::TestWithParam<Theme>
{
    const InterfaceContext interfaceContext;
};

// Poisons every tabled field and every colour, applies one theme, then checks that each tabled
// field and colour holds either the theme's value or its poisoned one.
TEST_P(ThemeTest, WritesItsTableAndNothingElse)
{
    const Theme theme = GetParam();
    // Default-constructed; only its poisoned fields and colours take part in the check.
    ImGuiStyle style;
    // Every field in the table gets a value the theme would not write.
    for (const FieldRow& row : fieldRows)
        row.poison(style);
    // Every colour slot is overwritten, including any slot the table misses, with the sentinel.
    for (ImVec4& c : style.Colors)
        c = ImVec4(sentinelColour[0], sentinelColour[1], sentinelColour[2], sentinelColour[3]);
    // These literals must equal sentinelColour, because a theme that leaves the docking colour
    // alone is checked against sentinelColour.
    ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg] = ImVec4(0.5f, 0.25f, 0.125f, 0.0625f);
    // Snapshot after poisoning. Fields a theme must leave alone are compared against this copy.
    const ImGuiStyle before = style;

    apply[theme](style);

    for (const FieldRow& row : fieldRows)
    {
        const Expect& e = row.theme[theme];
        // For example, DisabledAlpha is unset for EmbraceTheDarkness, so after that theme it must
        // still read the poisoned 777. For Moonshine it must read 1.
        EXPECT_EQ(row.read(style), e.set ? e.values : row.read(before)) << row.name;
    }
    for (const ColourRow& row : colourRows)
    {
        const Expect& e = row.theme[theme];
        // Unset colours are checked against sentinelColour directly, since every slot started from
        // it.
        EXPECT_EQ(prv_colour(style.Colors[row.index]), e.set ? e.values : sentinelColour) << row.name;
    }
    // The docking colour follows the same rule as the other colours: the theme's value if set,
    // otherwise the sentinel written before apply.
    const Expect& e = dockingEmptyBg[theme];
    EXPECT_EQ(prv_colour(ImGui::GetDockingColors()[ImGuiCol_DockingEmptyBg]),
              e.set ? e.values : sentinelColour)
        << "DockingEmptyBg";
}

// The settings screen learns from the mark, not from the colours, that a theme button restyled it.
TEST_P(ThemeTest, MarksAThemeChangeThatIsReadOnce)
{
    // Clears any mark left by earlier tests in the same process. Its result is ignored.
    takeThemeChange();
    // With the mark drained, a second read reports no change.
    EXPECT_FALSE(takeThemeChange());
    ImGuiStyle style;
    // Applying any theme sets the mark.
    apply[GetParam()](style);
    // The first read after applying returns true and clears the mark.
    EXPECT_TRUE(takeThemeChange());
    // A second read finds nothing, so one change is reported only once.
    EXPECT_FALSE(takeThemeChange());
}
} // namespace

// Names each instantiated case after its theme instead of its parameter index.
static std::string prv_themeName(const ::testing::TestParamInfo<Theme>& info)
{
    // Must list the themes in Theme order, because the parameter is used directly as the index.
    const char* const names[] = {"Dark", "Light", "Moonshine", "EmbraceTheDarkness"};
    return names[info.param];
}

namespace
{

// Runs both parameterised tests once for each of the four themes.
INSTANTIATE_TEST_SUITE_P(Themes, ThemeTest, ::testing::Values(Dark, Light, Moonshine, EmbraceTheDarkness),
                         prv_themeName);

//-----------------------------------------------------------------------------
// [SECTION] Coverage and switching
//-----------------------------------------------------------------------------

TEST(ThemeTableTest, CoversEveryColourOfTheLibraryOnce)
{
    // Collects the colour indices named by colourRows.
    std::set<ImGuiCol> seen;
    // insert returns false in .second for an index already seen, which flags a colour listed
    // twice.
    for (const ColourRow& row : colourRows)
        EXPECT_TRUE(seen.insert(row.index).second) << row.name;
    // The rows use ImGuiCol_ enumerators and contain no duplicates, so reaching ImGuiCol_COUNT
    // means every library colour has a row.
    EXPECT_EQ(seen.size(), static_cast<size_t>(ImGuiCol_COUNT));
}

// Gives the switching test its own interface context, like ThemeTest.
class ThemeSwitchTest : public ::testing::Test
{
    const InterfaceContext interfaceContext;
};

// Checks that applying dark after light leaves no trace of light in any tabled field or colour.
TEST_F(ThemeSwitchTest, DarkAfterLightIsExactlyDarkAgain)
{
    // The reference: dark applied once to a default style.
    ImGuiStyle once;
    SetImGuiStyleVelkorDark(once);
    ImGuiStyle twice;
    // Dark, then light, then dark again on a second default style. Any field light writes that
    // dark does not overwrite would survive into the final state.
    SetImGuiStyleVelkorDark(twice);
    SetImGuiStyleVelkorLight(twice);
    SetImGuiStyleVelkorDark(twice);
    // Only fields listed in fieldRows are compared.
    for (const FieldRow& row : fieldRows)
        EXPECT_EQ(row.read(twice), row.read(once)) << row.name;
    // All ImGuiCol_COUNT colours are compared by index, labelled with the library's own colour
    // names.
    for (int i = 0; i < ImGuiCol_COUNT; i++)
        EXPECT_EQ(prv_colour(twice.Colors[i]), prv_colour(once.Colors[i])) << ImGui::GetStyleColorName(i);
}
} // namespace
