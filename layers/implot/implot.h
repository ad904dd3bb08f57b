// The plotting layer: live line plots on top of Dear ImGui 1.86.
//
// The platform packages no plotting library, so Velkor carries this small one with the same interface
// (namespace ImPlot, these names and signatures) as the part of ImPlot 0.17 that the program calls.
// The program includes "implot.h" exactly as it would include the real library and can link either.
// Extenders (the gradient-shaded area items) include "implot_internal.h" for the item machinery.
//
// Usage, once per frame inside an ImGui window:
//     if (ImPlot::BeginPlot("Combined View")) {
//         ImPlot::SetupAxes("Time (s)", "Value", ImPlotAxisFlags_AutoFit, ImPlotAxisFlags_AutoFit);
//         ImPlot::PlotLine("Temp", xs, ys, count);
//         ImPlot::EndPlot();
//     }
//
// Index of this file:
// [SECTION] Macros and forward declarations
// [SECTION] Flags and enumerations
// [SECTION] Value types (point, range, rect)
// [SECTION] Style
// [SECTION] Context and plots
// [SECTION] Items
// [SECTION] Queries and legend popups
// [SECTION] Style functions

#pragma once

#include <imgui.h>

//-----------------------------------------------------------------------------
// [SECTION] Macros and forward declarations
//-----------------------------------------------------------------------------

#define IMPLOT_VERSION "0.17"
#ifndef IMPLOT_API
#define IMPLOT_API
#endif
// Item templates are instantiated in implot_items.cpp for float and double.
#define IMPLOT_TMP template <typename T> IMPLOT_API
// Pass as an axis to mean the plot's current axis.
#define IMPLOT_AUTO -1
// A style colour that is derived (from Dear ImGui's style, or from the item's colormap colour).
#define IMPLOT_AUTO_COL ImVec4(0, 0, 0, -1)

struct ImPlotContext; // the layer's state: plots, style stacks, scratch buffers
struct ImPlotStyle;   // colours and sizes

typedef int ImAxis;              // -> enum ImAxis_
typedef int ImPlotFlags;         // -> enum ImPlotFlags_
typedef int ImPlotAxisFlags;     // -> enum ImPlotAxisFlags_
typedef int ImPlotItemFlags;     // -> enum ImPlotItemFlags_
typedef int ImPlotLineFlags;     // -> enum ImPlotLineFlags_
typedef int ImPlotInfLinesFlags; // -> enum ImPlotInfLinesFlags_
typedef int ImPlotTextFlags;     // -> enum ImPlotTextFlags_
typedef int ImPlotShadedFlags;   // -> enum ImPlotShadedFlags_
typedef int ImPlotCol;           // -> enum ImPlotCol_
typedef int ImPlotStyleVar;      // -> enum ImPlotStyleVar_
typedef int ImPlotMarker;        // -> enum ImPlotMarker_

//-----------------------------------------------------------------------------
// [SECTION] Flags and enumerations
//-----------------------------------------------------------------------------

// Axis indices. This layer draws one x axis (X1) and one y axis (Y1); the others keep their default range.
enum ImAxis_
{
    ImAxis_X1 = 0,
    ImAxis_X2,
    ImAxis_X3,
    ImAxis_Y1,
    ImAxis_Y2,
    ImAxis_Y3,
    ImAxis_COUNT
};

// Options for BeginPlot. Honoured: NoTitle, NoLegend, NoInputs, NoFrame. The others are accepted.
enum ImPlotFlags_
{
    ImPlotFlags_None = 0,
    ImPlotFlags_NoTitle = 1 << 0,
    ImPlotFlags_NoLegend = 1 << 1,
    ImPlotFlags_NoMouseText = 1 << 2,
    ImPlotFlags_NoInputs = 1 << 3,
    ImPlotFlags_NoMenus = 1 << 4,
    ImPlotFlags_NoBoxSelect = 1 << 5,
    ImPlotFlags_NoFrame = 1 << 6,
    ImPlotFlags_Equal = 1 << 7,
    ImPlotFlags_Crosshairs = 1 << 8,
    ImPlotFlags_CanvasOnly = ImPlotFlags_NoTitle | ImPlotFlags_NoLegend | ImPlotFlags_NoMenus |
                             ImPlotFlags_NoBoxSelect | ImPlotFlags_NoMouseText
};

// Options for SetupAxes. Honoured: NoLabel, NoGridLines, NoTickMarks, NoTickLabels, NoInitialFit, Invert,
// AutoFit, RangeFit, LockMin, LockMax. The others are accepted.
enum ImPlotAxisFlags_
{
    ImPlotAxisFlags_None = 0,
    ImPlotAxisFlags_NoLabel = 1 << 0,
    ImPlotAxisFlags_NoGridLines = 1 << 1,
    ImPlotAxisFlags_NoTickMarks = 1 << 2,
    ImPlotAxisFlags_NoTickLabels = 1 << 3,
    ImPlotAxisFlags_NoInitialFit = 1 << 4,
    ImPlotAxisFlags_NoMenus = 1 << 5,
    ImPlotAxisFlags_NoSideSwitch = 1 << 6,
    ImPlotAxisFlags_NoHighlight = 1 << 7,
    ImPlotAxisFlags_Opposite = 1 << 8,
    ImPlotAxisFlags_Foreground = 1 << 9,
    ImPlotAxisFlags_Invert = 1 << 10,
    ImPlotAxisFlags_AutoFit = 1 << 11,
    ImPlotAxisFlags_RangeFit = 1 << 12,
    ImPlotAxisFlags_PanStretch = 1 << 13,
    ImPlotAxisFlags_LockMin = 1 << 14,
    ImPlotAxisFlags_LockMax = 1 << 15,
    ImPlotAxisFlags_Lock = ImPlotAxisFlags_LockMin | ImPlotAxisFlags_LockMax,
    ImPlotAxisFlags_NoDecorations = ImPlotAxisFlags_NoLabel | ImPlotAxisFlags_NoGridLines |
                                    ImPlotAxisFlags_NoTickMarks | ImPlotAxisFlags_NoTickLabels,
    ImPlotAxisFlags_AuxDefault = ImPlotAxisFlags_NoGridLines | ImPlotAxisFlags_Opposite
};

// Flags every item takes (the low ten bits of each item's own flags).
enum ImPlotItemFlags_
{
    ImPlotItemFlags_None = 0,
    ImPlotItemFlags_NoLegend = 1 << 0, // no legend entry
    ImPlotItemFlags_NoFit = 1 << 1     // not considered when the plot fits its axes
};

// Options for PlotLine. Honoured: SkipNaN (join over non-finite points instead of leaving a gap).
enum ImPlotLineFlags_
{
    ImPlotLineFlags_None = 0,
    ImPlotLineFlags_Segments = 1 << 10,
    ImPlotLineFlags_Loop = 1 << 11,
    ImPlotLineFlags_SkipNaN = 1 << 12,
    ImPlotLineFlags_NoClip = 1 << 13,
    ImPlotLineFlags_Shaded = 1 << 14
};

// Options for PlotInfLines.
enum ImPlotInfLinesFlags_
{
    ImPlotInfLinesFlags_None = 0,
    ImPlotInfLinesFlags_Horizontal = 1 << 10 // lines across the x range at y values
};

// Options for PlotText.
enum ImPlotTextFlags_
{
    ImPlotTextFlags_None = 0,
    ImPlotTextFlags_Vertical = 1 << 10 // reads bottom to top
};

// Options for PlotShadedG.
enum ImPlotShadedFlags_
{
    ImPlotShadedFlags_None = 0
};

// Style colours. Item colours first, then the plot's own.
enum ImPlotCol_
{
    ImPlotCol_Line,          // item line colour (auto: the item's colormap colour)
    ImPlotCol_Fill,          // item fill colour (auto: the item's line colour)
    ImPlotCol_MarkerOutline, // (auto: the item's line colour)
    ImPlotCol_MarkerFill,    // (auto: the item's line colour)
    ImPlotCol_ErrorBar,      // (auto: ImGuiCol_Text)
    ImPlotCol_FrameBg,       // frame around the plot (auto: ImGuiCol_FrameBg)
    ImPlotCol_PlotBg,        // plot area (auto: ImGuiCol_WindowBg)
    ImPlotCol_PlotBorder,    // border of the plot area (auto: ImGuiCol_Border)
    ImPlotCol_LegendBg,      // (auto: ImGuiCol_PopupBg)
    ImPlotCol_LegendBorder,  // (auto: ImPlotCol_PlotBorder)
    ImPlotCol_LegendText,    // (auto: ImPlotCol_InlayText)
    ImPlotCol_TitleText,     // (auto: ImGuiCol_Text)
    ImPlotCol_InlayText,     // text inside the plot area (auto: ImGuiCol_Text)
    ImPlotCol_AxisText,      // axis labels and tick labels (auto: ImGuiCol_Text)
    ImPlotCol_AxisGrid,      // grid lines (auto: ImPlotCol_AxisText at 25 %)
    ImPlotCol_AxisTick,      // tick marks (auto: ImPlotCol_AxisGrid)
    ImPlotCol_AxisBg,        // (auto: transparent)
    ImPlotCol_AxisBgHovered, // (auto: ImGuiCol_ButtonHovered)
    ImPlotCol_AxisBgActive,  // (auto: ImGuiCol_ButtonActive)
    ImPlotCol_Selection,     // (auto: yellow)
    ImPlotCol_Crosshairs,    // (auto: ImPlotCol_PlotBorder)
    ImPlotCol_COUNT
};

// Style variables, for PushStyleVar. The type in brackets is the overload to use.
enum ImPlotStyleVar_
{
    ImPlotStyleVar_LineWeight,         // float, item line weight in pixels
    ImPlotStyleVar_Marker,             // int
    ImPlotStyleVar_MarkerSize,         // float
    ImPlotStyleVar_MarkerWeight,       // float
    ImPlotStyleVar_FillAlpha,          // float, multiplies the alpha of every item fill
    ImPlotStyleVar_ErrorBarSize,       // float
    ImPlotStyleVar_ErrorBarWeight,     // float
    ImPlotStyleVar_DigitalBitHeight,   // float
    ImPlotStyleVar_DigitalBitGap,      // float
    ImPlotStyleVar_PlotBorderSize,     // float, border of the plot area
    ImPlotStyleVar_MinorAlpha,         // float, alpha of minor grid lines relative to major ones
    ImPlotStyleVar_MajorTickLen,       // ImVec2
    ImPlotStyleVar_MinorTickLen,       // ImVec2
    ImPlotStyleVar_MajorTickSize,      // ImVec2
    ImPlotStyleVar_MinorTickSize,      // ImVec2
    ImPlotStyleVar_MajorGridSize,      // ImVec2
    ImPlotStyleVar_MinorGridSize,      // ImVec2
    ImPlotStyleVar_PlotPadding,        // ImVec2, between the frame and its contents
    ImPlotStyleVar_LabelPadding,       // ImVec2, around axis labels, tick labels and the title
    ImPlotStyleVar_LegendPadding,      // ImVec2, between the plot area and the legend
    ImPlotStyleVar_LegendInnerPadding, // ImVec2, inside the legend box
    ImPlotStyleVar_LegendSpacing,      // ImVec2, between legend entries
    ImPlotStyleVar_MousePosPadding,    // ImVec2
    ImPlotStyleVar_AnnotationPadding,  // ImVec2
    ImPlotStyleVar_FitPadding,         // ImVec2, fraction of the fitted extent added on each side
    ImPlotStyleVar_PlotDefaultSize,    // ImVec2, size for a 0 component passed to BeginPlot
    ImPlotStyleVar_PlotMinSize,        // ImVec2
    ImPlotStyleVar_COUNT
};

// Markers are not drawn by this layer; the style keeps the slot so the style variable exists.
enum ImPlotMarker_
{
    ImPlotMarker_None = -1
};

//-----------------------------------------------------------------------------
// [SECTION] Value types (point, range, rect)
//-----------------------------------------------------------------------------

// A point in plot coordinates.
struct ImPlotPoint
{
    double x, y;
    constexpr ImPlotPoint() : x(0.0), y(0.0) {}
    constexpr ImPlotPoint(double _x, double _y) : x(_x), y(_y) {}
    constexpr ImPlotPoint(const ImVec2& p) : x((double)p.x), y((double)p.y) {}
    double& operator[](size_t idx) { return idx == 0 ? x : y; }
    double operator[](size_t idx) const { return idx == 0 ? x : y; }
};

// A range of plot coordinates [Min, Max].
struct ImPlotRange
{
    double Min, Max;
    constexpr ImPlotRange() : Min(0.0), Max(0.0) {}
    constexpr ImPlotRange(double _min, double _max) : Min(_min), Max(_max) {}
    bool Contains(double value) const { return value >= Min && value <= Max; }
    double Size() const { return Max - Min; }
    double Clamp(double value) const { return (value < Min) ? Min : (value > Max) ? Max : value; }
};

// The limits of a plot: one range per axis.
struct ImPlotRect
{
    ImPlotRange X, Y;
    constexpr ImPlotRect() : X(0.0, 0.0), Y(0.0, 0.0) {}
    constexpr ImPlotRect(double x_min, double x_max, double y_min, double y_max)
        : X(x_min, x_max), Y(y_min, y_max)
    {
    }
    bool Contains(const ImPlotPoint& p) const { return Contains(p.x, p.y); }
    bool Contains(double x, double y) const { return X.Contains(x) && Y.Contains(y); }
    ImPlotPoint Size() const { return ImPlotPoint(X.Size(), Y.Size()); }
    ImPlotPoint Clamp(const ImPlotPoint& p) const { return Clamp(p.x, p.y); }
    ImPlotPoint Clamp(double x, double y) const { return ImPlotPoint(X.Clamp(x), Y.Clamp(y)); }
    ImPlotPoint Min() const { return ImPlotPoint(X.Min, Y.Min); }
    ImPlotPoint Max() const { return ImPlotPoint(X.Max, Y.Max); }
};

// Reads point idx of a series; user_data is passed through unchanged.
typedef ImPlotPoint (*ImPlotGetter)(int idx, void* user_data);

//-----------------------------------------------------------------------------
// [SECTION] Style
//-----------------------------------------------------------------------------

struct ImPlotStyle
{
    // item styling
    float LineWeight;       // = 1
    int Marker;             // = ImPlotMarker_None
    float MarkerSize;       // = 4
    float MarkerWeight;     // = 1
    float FillAlpha;        // = 1, multiplies the alpha of item fills
    float ErrorBarSize;     // = 5
    float ErrorBarWeight;   // = 1.5
    float DigitalBitHeight; // = 8
    float DigitalBitGap;    // = 4
    // plot styling
    float PlotBorderSize;      // = 1
    float MinorAlpha;          // = 0.25
    ImVec2 MajorTickLen;       // = 10,10
    ImVec2 MinorTickLen;       // = 5,5
    ImVec2 MajorTickSize;      // = 1,1
    ImVec2 MinorTickSize;      // = 1,1
    ImVec2 MajorGridSize;      // = 1,1
    ImVec2 MinorGridSize;      // = 1,1
    ImVec2 PlotPadding;        // = 10,10
    ImVec2 LabelPadding;       // = 5,5
    ImVec2 LegendPadding;      // = 10,10
    ImVec2 LegendInnerPadding; // = 5,5
    ImVec2 LegendSpacing;      // = 5,0
    ImVec2 MousePosPadding;    // = 10,10
    ImVec2 AnnotationPadding;  // = 2,2
    ImVec2 FitPadding;         // = 0,0
    ImVec2 PlotDefaultSize;    // = 400,300
    ImVec2 PlotMinSize;        // = 200,150
    // colours, IMPLOT_AUTO_COL for derived ones
    ImVec4 Colors[ImPlotCol_COUNT];
    IMPLOT_API ImPlotStyle();
};

//-----------------------------------------------------------------------------
// [SECTION] Context and plots
//-----------------------------------------------------------------------------

namespace ImPlot
{

// Creates a context and makes it current if there is none. Needs no Dear ImGui context.
IMPLOT_API ImPlotContext* CreateContext();
// Destroys ctx (nullptr: the current one). Calls nothing in Dear ImGui, so it may run after its context is
// gone.
IMPLOT_API void DestroyContext(ImPlotContext* ctx = nullptr);
IMPLOT_API ImPlotContext* GetCurrentContext();
IMPLOT_API void SetCurrentContext(ImPlotContext* ctx);

// Starts a plot in the current window. A size component of 0 takes the style's default (400x300), a negative
// one the remaining width or height less that amount. Returns false for a hidden or collapsed window and for
// a frame clipped away; only call EndPlot when it returned true. The plot's ranges, item colours and hidden
// items persist under title_id in the window. The title is the text before "##".
IMPLOT_API bool BeginPlot(const char* title_id, const ImVec2& size = ImVec2(-1, 0), ImPlotFlags flags = 0);
IMPLOT_API void EndPlot();

// Labels (text before "##"; nullptr for none) and flags of both axes. Call right after BeginPlot, before any
// item or query: the first item or query locks the setup for this frame.
IMPLOT_API void SetupAxes(const char* x_label, const char* y_label, ImPlotAxisFlags x_flags = 0,
                          ImPlotAxisFlags y_flags = 0);

//-----------------------------------------------------------------------------
// [SECTION] Items
//-----------------------------------------------------------------------------

// A line through the points (xs[i], ys[i]). However long, it costs vertices in proportion to the plot's
// width: the points of each pixel column are reduced to its first, last, lowest and highest.
IMPLOT_TMP void PlotLine(const char* label_id, const T* xs, const T* ys, int count, ImPlotLineFlags flags = 0,
                         int offset = 0, int stride = sizeof(T));

// Vertical lines across the plot at x = values[i] (horizontal lines at y with
// ImPlotInfLinesFlags_Horizontal).
IMPLOT_TMP void PlotInfLines(const char* label_id, const T* values, int count, ImPlotInfLinesFlags flags = 0,
                             int offset = 0, int stride = sizeof(T));

// Fills the area between two series read through getters (the same count for both).
IMPLOT_API void PlotShadedG(const char* label_id, ImPlotGetter getter1, void* data1, ImPlotGetter getter2,
                            void* data2, int count, ImPlotShadedFlags flags = 0);

// Text centred on the plot point (x, y) plus pix_offset, clipped to the plot area. Not an item.
IMPLOT_API void PlotText(const char* text, double x, double y, const ImVec2& pix_offset = ImVec2(0, 0),
                         ImPlotTextFlags flags = 0);

//-----------------------------------------------------------------------------
// [SECTION] Queries and legend popups
//-----------------------------------------------------------------------------

// The mouse is over the plot area (not its axes, not the legend) and nothing blocks the window.
IMPLOT_API bool IsPlotHovered();
// The mouse position in plot coordinates; also outside the plot area (it extrapolates).
IMPLOT_API ImPlotPoint GetPlotMousePos(ImAxis x_axis = IMPLOT_AUTO, ImAxis y_axis = IMPLOT_AUTO);
// The current axis limits.
IMPLOT_API ImPlotRect GetPlotLimits(ImAxis x_axis = IMPLOT_AUTO, ImAxis y_axis = IMPLOT_AUTO);

IMPLOT_API ImPlotPoint PixelsToPlot(const ImVec2& pix, ImAxis x_axis = IMPLOT_AUTO,
                                    ImAxis y_axis = IMPLOT_AUTO);
IMPLOT_API ImPlotPoint PixelsToPlot(float x, float y, ImAxis x_axis = IMPLOT_AUTO,
                                    ImAxis y_axis = IMPLOT_AUTO);
IMPLOT_API ImVec2 PlotToPixels(const ImPlotPoint& plt, ImAxis x_axis = IMPLOT_AUTO,
                               ImAxis y_axis = IMPLOT_AUTO);
IMPLOT_API ImVec2 PlotToPixels(double x, double y, ImAxis x_axis = IMPLOT_AUTO, ImAxis y_axis = IMPLOT_AUTO);

// The window draw list the plot draws on. Drawing on it is clipped by the window only. Does not lock the
// setup.
IMPLOT_API ImDrawList* GetPlotDrawList();

// A popup attached to the legend entry of label_id, opened when mouse_button is released over that entry.
// Call after the item; when it returns true, fill the popup and call EndLegendPopup.
IMPLOT_API bool BeginLegendPopup(const char* label_id, ImGuiMouseButton mouse_button = 1);
IMPLOT_API void EndLegendPopup();

//-----------------------------------------------------------------------------
// [SECTION] Style functions
//-----------------------------------------------------------------------------

IMPLOT_API ImPlotStyle& GetStyle();
// Colour presets; nullptr means the current style. They only write colours, so they may run every frame.
IMPLOT_API void StyleColorsDark(ImPlotStyle* dst = nullptr);
IMPLOT_API void StyleColorsLight(ImPlotStyle* dst = nullptr);

// Temporary changes of the style; every push is undone by a pop, in reverse order.
IMPLOT_API void PushStyleColor(ImPlotCol idx, ImU32 col);
IMPLOT_API void PushStyleColor(ImPlotCol idx, const ImVec4& col);
IMPLOT_API void PopStyleColor(int count = 1);
IMPLOT_API void PushStyleVar(ImPlotStyleVar idx, float val);
IMPLOT_API void PushStyleVar(ImPlotStyleVar idx, int val);
IMPLOT_API void PushStyleVar(ImPlotStyleVar idx, const ImVec2& val);
IMPLOT_API void PopStyleVar(int count = 1);

} // namespace ImPlot
