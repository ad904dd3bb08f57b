// The plotting layer: context, style, plots, axes, legend and queries. The items are in implot_items.cpp.
//
// A plot's frame in one Dear ImGui frame:
//   BeginPlot    claims the widget's rectangle, finds the plot's persistent state by its id in the window,
//                and takes the frame's hover and left-button state from Dear ImGui.
//   SetupAxes    labels and flags.
//   SetupLock    (first item or query) lays out the title, axes and plot area, computes the ticks, applies
//                pan and zoom, and draws the background and grid, so that items land on top of it.
//   items        register with the legend, extend the fit and draw clipped to the plot area.
//   EndPlot      draws ticks, labels, title, border, legend and the mouse position, toggles items clicked in
//                the legend, and applies the fit: the fitted range shows from the next frame on.
//
// Index of this file:
// [SECTION] Context and style defaults
// [SECTION] Style colours and presets
// [SECTION] Style stacks
// [SECTION] Axes and ticks
// [SECTION] Text helpers
// [SECTION] BeginPlot, SetupAxes
// [SECTION] SetupLock: layout, input, background
// [SECTION] EndPlot: decorations, legend, fit
// [SECTION] Items: registration, style resolution
// [SECTION] Queries
// [SECTION] Legend popups

#include "implot_internal.h"

#include <initializer_list>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

// The current plotting context, read by the functions below. It is null until CreateContext runs,
// can be changed with SetCurrentContext, and goes back to null when DestroyContext frees the
// context it points at.
ImPlotContext* GImPlot = nullptr;

//-----------------------------------------------------------------------------
// [SECTION] Context and style defaults
//-----------------------------------------------------------------------------

ImPlotStyle::ImPlotStyle()
{
    // Defaults that the style stack can override. PushStyleVar and PopStyleVar reach these fields
    // through the byte offsets in kStyleVarInfo, so each field's type must match its entry there.
    LineWeight = 1;
    Marker = ImPlotMarker_None;
    MarkerSize = 4;
    MarkerWeight = 1;
    FillAlpha = 1;
    ErrorBarSize = 5;
    ErrorBarWeight = 1.5f;
    DigitalBitHeight = 8;
    DigitalBitGap = 4;
    PlotBorderSize = 1;
    MinorAlpha = 0.25f;
    MajorTickLen = ImVec2(10, 10);
    MinorTickLen = ImVec2(5, 5);
    MajorTickSize = ImVec2(1, 1);
    MinorTickSize = ImVec2(1, 1);
    MajorGridSize = ImVec2(1, 1);
    MinorGridSize = ImVec2(1, 1);
    PlotPadding = ImVec2(10, 10);
    LabelPadding = ImVec2(5, 5);
    LegendPadding = ImVec2(10, 10);
    LegendInnerPadding = ImVec2(5, 5);
    LegendSpacing = ImVec2(5, 0);
    MousePosPadding = ImVec2(10, 10);
    AnnotationPadding = ImVec2(2, 2);
    FitPadding = ImVec2(0, 0);
    PlotDefaultSize = ImVec2(400, 300);
    PlotMinSize = ImVec2(200, 150);
    // Every colour starts automatic, so GetStyleColorVec4 derives it from Dear ImGui's style or
    // from another plot colour until a preset or a push sets it.
    for (int i = 0; i < ImPlotCol_COUNT; ++i)
        Colors[i] = IMPLOT_AUTO_COL;
}

// No plot or item is current until BeginPlot and BeginItem set these.
ImPlotContext::ImPlotContext()
{
    CurrentPlot = nullptr;
    CurrentItems = nullptr;
    CurrentItem = nullptr;
    // The "Deep" colormap: new items take these in turn.
    static const ImU32 deep[] = {
        IM_COL32(76, 114, 176, 255),  IM_COL32(221, 132, 82, 255),  IM_COL32(85, 168, 104, 255),
        IM_COL32(196, 78, 82, 255),   IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
        IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
        IM_COL32(100, 181, 205, 255),
    };
    // Ten entries. BeginItem gives each newly created item the entry at ColormapIdx modulo
    // Colormap.Size, so the eleventh item of a plot wraps back to the first colour.
    for (ImU32 c : deep)
        Colormap.push_back(c);
}

namespace ImPlot
{

ImPlotContext* CreateContext()
{
    // Only the first context created becomes current by itself; later ones need SetCurrentContext.
    ImPlotContext* ctx = IM_NEW(ImPlotContext)();
    if (GImPlot == nullptr)
        GImPlot = ctx;
    return ctx;
}

// Runs after Dear ImGui's context is gone at shut-down: only frees memory, which needs no context.
void DestroyContext(ImPlotContext* ctx)
{
    // A null argument means the current context; with no current context as well, nothing happens.
    if (ctx == nullptr)
        ctx = GImPlot;
    if (ctx == nullptr)
        return;
    // The global is cleared only when it points at the context being freed, so later calls find no
    // context instead of freed memory.
    if (GImPlot == ctx)
        GImPlot = nullptr;
    IM_DELETE(ctx);
}

ImPlotContext* GetCurrentContext()
{
    return GImPlot;
}

void SetCurrentContext(ImPlotContext* ctx)
{
    GImPlot = ctx;
}

ImPlotPlot* GetCurrentPlot()
{
    // Null outside BeginPlot/EndPlot, or when there is no context.
    return GImPlot ? GImPlot->CurrentPlot : nullptr;
}

ImPlotItem* GetCurrentItem()
{
    return GImPlot ? GImPlot->CurrentItem : nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Style colours and presets
//-----------------------------------------------------------------------------

ImPlotStyle& GetStyle()
{
    IM_ASSERT(GImPlot != nullptr && "No current plotting context: call ImPlot::CreateContext()");
    return GImPlot->Style;
}

ImVec4 GetStyleColorVec4(ImPlotCol idx)
{
    // A colour set by a preset or a push is returned as it is. An automatic one falls through to
    // the switch, where some cases recurse: LegendBorder resolves through PlotBorder, and AxisTick
    // through AxisGrid, which in turn comes from AxisText.
    const ImVec4& col = GImPlot->Style.Colors[idx];
    if (!IsColorAuto(col))
        return col;
    switch (idx)
    {
    case ImPlotCol_FrameBg:
        return ImGui::GetStyleColorVec4(ImGuiCol_FrameBg);
    case ImPlotCol_PlotBg:
        return ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    case ImPlotCol_PlotBorder:
        return ImGui::GetStyleColorVec4(ImGuiCol_Border);
    case ImPlotCol_LegendBg:
        return ImGui::GetStyleColorVec4(ImGuiCol_PopupBg);
    case ImPlotCol_LegendBorder:
        return GetStyleColorVec4(ImPlotCol_PlotBorder);
    case ImPlotCol_LegendText:
        return GetStyleColorVec4(ImPlotCol_InlayText);
    case ImPlotCol_AxisGrid:
    {
        // Example: with AxisText automatic and Dear ImGui's text opaque white, the grid comes out
        // white at alpha 0.25, and an automatic AxisTick gets the same.
        ImVec4 c = GetStyleColorVec4(ImPlotCol_AxisText);
        c.w *= 0.25f;
        return c;
    }
    case ImPlotCol_AxisTick:
        return GetStyleColorVec4(ImPlotCol_AxisGrid);
    case ImPlotCol_AxisBg:
        return ImVec4(0, 0, 0, 0);
    case ImPlotCol_AxisBgHovered:
        return ImGui::GetStyleColorVec4(ImGuiCol_ButtonHovered);
    case ImPlotCol_AxisBgActive:
        return ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive);
    case ImPlotCol_Selection:
        return ImVec4(1, 1, 0, 1);
    case ImPlotCol_Crosshairs:
        return GetStyleColorVec4(ImPlotCol_PlotBorder);
    default: // item colours are resolved per item; texts follow Dear ImGui's text colour
        return ImGui::GetStyleColorVec4(ImGuiCol_Text);
    }
}

// The item colours and the axis backgrounds stay automatic in both presets (items keep their colormap or
// pushed colours); so does the tick colour, which the light preset then sets.
static void prv_setItemColorsAuto(ImVec4* colors)
{
    // Relies on the item colours lying one after another in the enum, from ImPlotCol_Line through
    // ImPlotCol_ErrorBar.
    for (int i = ImPlotCol_Line; i <= ImPlotCol_ErrorBar; ++i)
        colors[i] = IMPLOT_AUTO_COL;
    colors[ImPlotCol_AxisTick] = IMPLOT_AUTO_COL;
    colors[ImPlotCol_AxisBg] = IMPLOT_AUTO_COL;
    colors[ImPlotCol_AxisBgHovered] = IMPLOT_AUTO_COL;
    colors[ImPlotCol_AxisBgActive] = IMPLOT_AUTO_COL;
}

void StyleColorsDark(ImPlotStyle* dst)
{
    // A null destination applies the preset to the current context's style; GetStyle asserts that
    // such a context exists.
    ImPlotStyle* style = dst ? dst : &GetStyle();
    ImVec4* colors = style->Colors;
    // Minor grid lines get MinorAlpha times the grid alpha, so here 0.25 x 0.25, about 0.06.
    style->MinorAlpha = 0.25f;
    prv_setItemColorsAuto(colors);
    colors[ImPlotCol_FrameBg] = ImVec4(1.00f, 1.00f, 1.00f, 0.07f);
    colors[ImPlotCol_PlotBg] = ImVec4(0.00f, 0.00f, 0.00f, 0.50f);
    colors[ImPlotCol_PlotBorder] = ImVec4(0.43f, 0.43f, 0.50f, 0.50f);
    colors[ImPlotCol_LegendBg] = ImVec4(0.08f, 0.08f, 0.08f, 0.94f);
    colors[ImPlotCol_LegendBorder] = ImVec4(0.43f, 0.43f, 0.50f, 0.50f);
    colors[ImPlotCol_LegendText] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
    colors[ImPlotCol_TitleText] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
    colors[ImPlotCol_InlayText] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
    colors[ImPlotCol_AxisText] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
    colors[ImPlotCol_AxisGrid] = ImVec4(1.00f, 1.00f, 1.00f, 0.25f);
    colors[ImPlotCol_Selection] = ImVec4(1.00f, 0.60f, 0.00f, 1.00f);
    colors[ImPlotCol_Crosshairs] = ImVec4(1.00f, 1.00f, 1.00f, 0.50f);
}

void StyleColorsLight(ImPlotStyle* dst)
{
    ImPlotStyle* style = dst ? dst : &GetStyle();
    ImVec4* colors = style->Colors;
    // The light preset draws opaque white grid lines on a tinted background, so minor lines keep
    // the full grid alpha.
    style->MinorAlpha = 1.0f;
    prv_setItemColorsAuto(colors);
    colors[ImPlotCol_FrameBg] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
    colors[ImPlotCol_PlotBg] = ImVec4(0.42f, 0.57f, 1.00f, 0.13f);
    colors[ImPlotCol_PlotBorder] = ImVec4(0.00f, 0.00f, 0.00f, 0.00f);
    colors[ImPlotCol_LegendBg] = ImVec4(1.00f, 1.00f, 1.00f, 0.98f);
    colors[ImPlotCol_LegendBorder] = ImVec4(0.82f, 0.82f, 0.82f, 0.80f);
    colors[ImPlotCol_LegendText] = ImVec4(0.00f, 0.00f, 0.00f, 1.00f);
    colors[ImPlotCol_TitleText] = ImVec4(0.00f, 0.00f, 0.00f, 1.00f);
    colors[ImPlotCol_InlayText] = ImVec4(0.00f, 0.00f, 0.00f, 1.00f);
    colors[ImPlotCol_AxisText] = ImVec4(0.00f, 0.00f, 0.00f, 1.00f);
    colors[ImPlotCol_AxisGrid] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
    colors[ImPlotCol_AxisTick] = ImVec4(0.00f, 0.00f, 0.00f, 0.25f);
    colors[ImPlotCol_Selection] = ImVec4(0.82f, 0.64f, 0.03f, 1.00f);
    colors[ImPlotCol_Crosshairs] = ImVec4(0.00f, 0.00f, 0.00f, 0.50f);
}

//-----------------------------------------------------------------------------
// [SECTION] Style stacks
//-----------------------------------------------------------------------------

void PushStyleColor(ImPlotCol idx, const ImVec4& col)
{
    // The previous value, automatic or not, is saved on ColorModifiers before it is overwritten,
    // so PopStyleColor restores it exactly. Pushes and pops must nest like a stack.
    ImPlotContext& gp = *GImPlot;
    IM_ASSERT(idx >= 0 && idx < ImPlotCol_COUNT);
    ImGuiColorMod backup;
    backup.Col = idx;
    backup.BackupValue = gp.Style.Colors[idx];
    gp.ColorModifiers.push_back(backup);
    gp.Style.Colors[idx] = col;
}

// Converts the packed colour to float components, then pushes it the same way as the ImVec4
// overload.
void PushStyleColor(ImPlotCol idx, ImU32 col)
{
    PushStyleColor(idx, ImGui::ColorConvertU32ToFloat4(col));
}

void PopStyleColor(int count)
{
    ImPlotContext& gp = *GImPlot;
    IM_ASSERT(count <= gp.ColorModifiers.Size && "PopStyleColor() without a matching push");
    // Restores in the reverse order of pushing. The Size check stops at an empty stack when
    // asserts are compiled out, so surplus pops are ignored.
    for (; count > 0 && gp.ColorModifiers.Size > 0; --count)
    {
        const ImGuiColorMod& backup = gp.ColorModifiers.back();
        gp.Style.Colors[backup.Col] = backup.BackupValue;
        gp.ColorModifiers.pop_back();
    }
}

namespace
{
// One style variable: its element type, its component count (1 for a scalar, 2 for an ImVec2) and
// its byte offset inside ImPlotStyle. A single table then drives push and pop for all variables.
struct StyleVarInfo
{
    ImGuiDataType Type;
    int Count;
    size_t Offset;
    // Byte arithmetic on the style object; the caller casts the result to the type that Type and
    // Count record.
    void* GetVarPtr(ImPlotStyle* style) const { return (unsigned char*)style + Offset; }
};

// In ImPlotStyleVar_ order.
const StyleVarInfo kStyleVarInfo[] = {
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, LineWeight)},
    {ImGuiDataType_S32, 1, offsetof(ImPlotStyle, Marker)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, MarkerSize)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, MarkerWeight)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, FillAlpha)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, ErrorBarSize)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, ErrorBarWeight)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, DigitalBitHeight)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, DigitalBitGap)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, PlotBorderSize)},
    {ImGuiDataType_Float, 1, offsetof(ImPlotStyle, MinorAlpha)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, MajorTickLen)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, MinorTickLen)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, MajorTickSize)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, MinorTickSize)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, MajorGridSize)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, MinorGridSize)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, PlotPadding)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, LabelPadding)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, LegendPadding)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, LegendInnerPadding)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, LegendSpacing)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, MousePosPadding)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, AnnotationPadding)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, FitPadding)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, PlotDefaultSize)},
    {ImGuiDataType_Float, 2, offsetof(ImPlotStyle, PlotMinSize)},
};
// The count check cannot see order, so the entries must follow the ImPlotStyleVar_ enum by hand,
// or a push would write into a neighbouring field.
static_assert(sizeof(kStyleVarInfo) / sizeof(kStyleVarInfo[0]) == ImPlotStyleVar_COUNT,
              "one entry per style variable");
} // namespace

static const StyleVarInfo* prv_findStyleVar(ImPlotStyleVar idx, ImGuiDataType type, int count)
{
    // Rejects an index outside the table, and an overload whose type or width does not match the
    // variable, for example an int pushed to LineWeight. With asserts off it returns null and the
    // push does nothing.
    if (idx < 0 || idx >= ImPlotStyleVar_COUNT)
    {
        IM_ASSERT(0 && "Unknown style variable");
        return nullptr;
    }
    const StyleVarInfo* info = &kStyleVarInfo[idx];
    if (info->Type != type || info->Count != count)
    {
        IM_ASSERT(0 && "Style variable pushed with the wrong type");
        return nullptr;
    }
    return info;
}

void PushStyleVar(ImPlotStyleVar idx, float val)
{
    ImPlotContext& gp = *GImPlot;
    // Serves one-float variables only. The old value goes onto StyleModifiers before the new one
    // is written, for PopStyleVar.
    if (const StyleVarInfo* info = prv_findStyleVar(idx, ImGuiDataType_Float, 1))
    {
        float* p = (float*)info->GetVarPtr(&gp.Style);
        gp.StyleModifiers.push_back(ImGuiStyleMod(idx, *p));
        *p = val;
    }
}

void PushStyleVar(ImPlotStyleVar idx, int val)
{
    ImPlotContext& gp = *GImPlot;
    // Marker is the only variable the table records as a 32-bit integer, so this overload fits
    // only that variable.
    if (const StyleVarInfo* info = prv_findStyleVar(idx, ImGuiDataType_S32, 1))
    {
        int* p = (int*)info->GetVarPtr(&gp.Style);
        gp.StyleModifiers.push_back(ImGuiStyleMod(idx, *p));
        *p = val;
    }
}

void PushStyleVar(ImPlotStyleVar idx, const ImVec2& val)
{
    ImPlotContext& gp = *GImPlot;
    // For two-float variables such as PlotPadding; prv_findStyleVar refuses a single float pushed
    // to one of them.
    if (const StyleVarInfo* info = prv_findStyleVar(idx, ImGuiDataType_Float, 2))
    {
        ImVec2* p = (ImVec2*)info->GetVarPtr(&gp.Style);
        gp.StyleModifiers.push_back(ImGuiStyleMod(idx, *p));
        *p = val;
    }
}

void PopStyleVar(int count)
{
    ImPlotContext& gp = *GImPlot;
    IM_ASSERT(count <= gp.StyleModifiers.Size && "PopStyleVar() without a matching push");
    for (; count > 0 && gp.StyleModifiers.Size > 0; --count)
    {
        const ImGuiStyleMod& backup = gp.StyleModifiers.back();
        // The table entry decides how to restore: the integer slot for S32, one float or two,
        // mirroring the overload that pushed the value.
        const StyleVarInfo& info = kStyleVarInfo[backup.VarIdx];
        void* p = info.GetVarPtr(&gp.Style);
        if (info.Type == ImGuiDataType_S32)
            *(int*)p = backup.BackupInt[0];
        else if (info.Count == 1)
            *(float*)p = backup.BackupFloat[0];
        else
            *(ImVec2*)p = ImVec2(backup.BackupFloat[0], backup.BackupFloat[1]);
        gp.StyleModifiers.pop_back();
    }
}

} // namespace ImPlot

//-----------------------------------------------------------------------------
// [SECTION] Axes and ticks
//-----------------------------------------------------------------------------

// Limits stay finite, ordered and at least a relative 1e-12 apart, so that the pixel transform and the tick
// steps stay meaningful however far the user zooms or pans and whatever the data fits to.
void ImPlotAxis::Constrain()
{
    const double kMaxAbs = 1e300; // infinities pin here too
    // x == x is false only for NaN. A NaN minimum becomes 0 and a NaN maximum becomes the minimum
    // plus 1, so (NaN, NaN) turns into (0, 1).
    double mn = Range.Min == Range.Min ? ImClamp(Range.Min, -kMaxAbs, kMaxAbs) : 0.0;
    double mx = Range.Max == Range.Max ? ImClamp(Range.Max, -kMaxAbs, kMaxAbs) : mn + 1.0;
    // Reversed limits are swapped, not rejected.
    if (mx < mn)
        ImSwap(mn, mx);
    // The floor is 1e-12 of the larger magnitude, with an absolute floor of 1e-200 near zero.
    // Example: limits (1000, 1000) give min_span 1e-9 and become 1000 -/+ 5e-10, and (0, 0) become
    // -/+ 5e-201.
    const double min_span = ImMax(ImMax(fabs(mn), fabs(mx)) * 1e-12, 1e-200);
    if (mx - mn < min_span)
    {
        // Halving each end before adding keeps mn + mx from overflowing near kMaxAbs.
        const double mid = mn * 0.5 + mx * 0.5;
        mn = mid - min_span * 0.5;
        mx = mid + min_span * 0.5;
    }
    Range.Min = mn;
    Range.Max = mx;
}

void ImPlotAxis::SetRange(double min, double max)
{
    Range.Min = min;
    Range.Max = max;
    // Constrain runs before UpdateTransform, so the pixel mapping is built from the constrained
    // limits; pan, zoom and fit all change ranges through here.
    Constrain();
    UpdateTransform();
}

// 1, 2 or 5 times a power of ten, close to x; *subdivisions: minor ticks per major step.
static double prv_niceStep(double x, int* subdivisions)
{
    // x must be positive and finite, which prv_computeTicks ensures by checking the span, so f
    // lies in [1, 10). Example: x = 0.37 gives exponent -1, base 0.1 and f = 3.7, so the step is 5
    // x 0.1 = 0.5 with 5 minor steps of 0.1.
    const double expv = floor(log10(x));
    const double base = pow(10.0, expv);
    const double f = x / base;
    double nice;
    if (f < 1.5)
    {
        nice = 1;
        *subdivisions = 5;
    }
    else if (f < 3.0)
    {
        // A step of 2 splits into 4 minor steps of 0.5 base units each, so minor ticks stay on
        // round values.
        nice = 2;
        *subdivisions = 4;
    }
    else if (f < 7.0)
    {
        nice = 5;
        *subdivisions = 5;
    }
    else
    {
        // An f of 7 or more rounds up to the next power of ten.
        nice = 10;
        *subdivisions = 5;
    }
    return nice * base;
}

// "%g" keeps labels short whatever the scale: six significant digits, no trailing zeros.
static void prv_formatTick(char* buf, int size, double v, double step)
{
    // The threshold scales with the step. Example: with a step of 0.5, any value under 5e-7 in
    // magnitude prints as 0.
    if (fabs(v) < step * 1e-6)
        v = 0; // no "-0" or "1e-17" at the origin
    snprintf(buf, (size_t)size, "%g", v);
}

// Major ticks about every 100 pixels across (50 up), with labels; minor ticks between them.
static void prv_computeTicks(ImPlotAxis& axis)
{
    ImPlotTicker& ticker = axis.Ticker;
    ticker.Reset();
    const double span = axis.Range.Max - axis.Range.Min;
    const float pixels = fabsf(axis.PixelMax - axis.PixelMin);
    // Leaves the ticker empty when the span is zero, negative, NaN or infinite, or the axis is
    // under one pixel long.
    if (!(span > 0) || !ImPlot::IsFinite(span) || pixels < 1)
        return;
    // Example: a 1280-pixel horizontal axis and a 600-pixel vertical axis both target 12 major
    // steps. The target is never below 2.
    const int target = ImMax(2, (int)(pixels / (axis.Vertical ? 50.0f : 100.0f)));
    int subdivisions = 5;
    // Example: a span of 100 over 12 steps gives 8.33, which prv_niceStep rounds to 10 with 5
    // subdivisions, so minor ticks fall every 2 units.
    const double step = prv_niceStep(span / target, &subdivisions);
    const double minor = step / subdivisions;
    // Ticks are the integer multiples k of the minor step inside the range, and each position is
    // computed as k * minor rather than summed step by step. Example: range (-3, 7) with minor 2
    // gives k from -1 to 3, that is ticks at -2, 0, 2, 4 and 6.
    const double k0 = ceil(axis.Range.Min / minor);
    const double k1 = floor(axis.Range.Max / minor);
    // Caps an axis at 1000 ticks whatever the range, which bounds both the work and the growth of
    // the label buffer.
    const int kMaxTicks = 1000;
    char label[64];
    int n = 0;
    for (double k = k0; k <= k1 && n < kMaxTicks; k += 1.0, ++n)
    {
        ImPlotTick tick;
        tick.PlotPos = k * minor;
        tick.PixelPos = axis.PlotToPixels(tick.PlotPos);
        // Every subdivisions-th multiple, counted from zero, is major, and fabs lets negative
        // multiples qualify too. Example: with 5 subdivisions, k = -5, 0 and 5 are major.
        tick.Major = fmod(fabs(k), (double)subdivisions) == 0.0;
        // -1 marks a tick without a label; the label drawing in prv_drawAxesDecorations skips such
        // ticks.
        tick.TextOffset = -1;
        tick.LabelSize = ImVec2(0, 0);
        if (tick.Major && axis.HasTickLabels())
        {
            prv_formatTick(label, (int)sizeof(label), tick.PlotPos, step);
            // Labels sit back to back in one buffer, each with its terminator, and each tick keeps
            // its start offset, so GetText can hand out a zero-terminated pointer.
            tick.TextOffset = ticker.TextBuffer.size();
            ticker.TextBuffer.append(label, label + strlen(label) + 1); // keep the zero
            tick.LabelSize = ImGui::CalcTextSize(label);
            // MaxSize collects the widest and tallest label. SetupLock uses the widest y label to
            // reserve room to the left of the plot area.
            ticker.MaxSize.x = ImMax(ticker.MaxSize.x, tick.LabelSize.x);
            ticker.MaxSize.y = ImMax(ticker.MaxSize.y, tick.LabelSize.y);
        }
        ticker.Ticks.push_back(tick);
    }
}

static void prv_setAxisPixels(ImPlotAxis& axis, float pix_low, float pix_high)
{
    // Range.Min sits at pix_low (left, or bottom for a vertical axis) unless inverted.
    if (axis.Flags & ImPlotAxisFlags_Invert)
        ImSwap(pix_low, pix_high);
    // UpdateTransform must follow the pixel change, because prv_computeTicks, which runs next,
    // converts tick positions with this mapping.
    axis.PixelMin = pix_low;
    axis.PixelMax = pix_high;
    axis.UpdateTransform();
}

//-----------------------------------------------------------------------------
// [SECTION] Text helpers
//-----------------------------------------------------------------------------

namespace ImPlot
{

// Crossing point of the infinite lines through a1-a2 and b1-b2, by the determinant form. v1 and v2
// are each line's cross product of its two points, and v3 is the cross product of the two
// directions.
ImVec2 Intersection(const ImVec2& a1, const ImVec2& a2, const ImVec2& b1, const ImVec2& b2)
{
    const float v1 = (a1.x * a2.y - a1.y * a2.x);
    const float v2 = (b1.x * b2.y - b1.y * b2.x);
    const float v3 = ((a1.x - a2.x) * (b1.y - b2.y) - (a1.y - a2.y) * (b1.x - b2.x));
    return ImVec2((v1 * (b1.x - b2.x) - v2 * (a1.x - a2.x)) / v3,
                  (v1 * (b1.y - b2.y) - v2 * (a1.y - a2.y)) / v3);
}

// Dear ImGui draws text horizontally only: each glyph's quad is placed rotated a quarter turn
// counter-clockwise.
void AddTextVertical(ImDrawList* draw_list, ImVec2 pos, ImU32 col, const char* text_begin,
                     const char* text_end)
{
    // A null end means the text is zero-terminated.
    if (text_end == nullptr)
        text_end = text_begin + strlen(text_begin);
    // An empty string or a fully transparent colour emits nothing.
    if (text_begin == text_end || (col & IM_COL32_A_MASK) == 0)
        return;
    ImGuiContext& g = *GImGui;
    ImFont* font = g.Font;
    // Glyph metrics are in the font's baked size; scale converts them to the current size, for
    // example 0.5 when a 26-pixel font is drawn at 13 pixels.
    const float scale = g.FontSize / font->FontSize;
    // The origin is floored to whole pixels, so glyph edges land on pixel boundaries.
    pos.x = IM_FLOOR(pos.x);
    pos.y = IM_FLOOR(pos.y);
    const int max_glyphs = (int)(text_end - text_begin);
    // Reserves for the worst case of one glyph per byte, at 6 indices and 4 vertices each.
    // Multi-byte UTF-8 characters and invisible glyphs use fewer, and PrimUnreserve gives back the
    // rest.
    draw_list->PrimReserve(max_glyphs * 6, max_glyphs * 4);
    int drawn = 0;
    float pen = 0;
    for (const char* s = text_begin; s < text_end;)
    {
        // An ASCII byte advances by one; anything else is decoded by ImTextCharFromUtf8, which
        // reports how many bytes it consumed.
        unsigned int c = (unsigned char)*s;
        if (c < 0x80)
            s += 1;
        else
            s += ImTextCharFromUtf8(&c, s, text_end);
        // Stops at an embedded zero, even before text_end.
        if (c == 0)
            break;
        const ImFontGlyph* glyph = font->FindGlyph((ImWchar)c);
        // A glyph missing from the font is skipped without moving the pen.
        if (glyph == nullptr)
            continue;
        if (glyph->Visible)
        {
            // The pen advances along the unrotated line, which after the quarter turn means upward
            // from pos. The text therefore reads bottom to top, and pos is its lower-left end.
            const float x0 = pen + glyph->X0 * scale, x1 = pen + glyph->X1 * scale;
            const float y0 = glyph->Y0 * scale, y1 = glyph->Y1 * scale;
            // (x, y) in the unrotated line maps to (pos.x + y, pos.y - x)
            draw_list->PrimQuadUV(ImVec2(pos.x + y0, pos.y - x0), ImVec2(pos.x + y0, pos.y - x1),
                                  ImVec2(pos.x + y1, pos.y - x1), ImVec2(pos.x + y1, pos.y - x0),
                                  ImVec2(glyph->U0, glyph->V0), ImVec2(glyph->U1, glyph->V0),
                                  ImVec2(glyph->U1, glyph->V1), ImVec2(glyph->U0, glyph->V1), col);
            ++drawn;
        }
        pen += glyph->AdvanceX * scale;
    }
    draw_list->PrimUnreserve((max_glyphs - drawn) * 6, (max_glyphs - drawn) * 4);
}

//-----------------------------------------------------------------------------
// [SECTION] BeginPlot, SetupAxes
//-----------------------------------------------------------------------------

static const char kZero[1] = {0};

// Appends the visible part of a label (before "##") with its zero; returns its offset, or -1 when it is
// empty.
static int prv_appendLabel(ImGuiTextBuffer& buffer, const char* label)
{
    // Example: a label made of "##" and an id alone has an empty visible part and gets -1, so it
    // shows no title or axis label. A null label gets -1 as well.
    if (label == nullptr)
        return -1;
    const char* end = ImGui::FindRenderedTextEnd(label);
    if (end == label)
        return -1;
    const int offset = buffer.size();
    buffer.append(label, end);
    buffer.append(kZero, kZero + 1);
    return offset;
}

bool BeginPlot(const char* title_id, const ImVec2& size, ImPlotFlags flags)
{
    IM_ASSERT(GImPlot != nullptr && "No current plotting context: call ImPlot::CreateContext()");
    ImPlotContext& gp = *GImPlot;
    // The assert reports nesting in debug builds; the return keeps release builds from overwriting
    // the open plot.
    IM_ASSERT(gp.CurrentPlot == nullptr && "BeginPlot() inside another plot: call EndPlot() first");
    if (gp.CurrentPlot != nullptr)
        return false;
    ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    // In a window that skips its items, no plot is begun and false comes back, so the caller must
    // not call EndPlot.
    if (window->SkipItems)
        return false;

    // The id comes from the label through the window's id stack, so two plots with the same title
    // in one window share state unless "##" tells them apart.
    const ImGuiID id = window->GetID(title_id);
    // Persistent per-plot state, keyed by this id: axis ranges, items and their shown or hidden
    // state carry over from frame to frame.
    ImPlotPlot& plot = *gp.Plots.GetOrAddByKey(id);
    plot.ID = id;
    plot.Items.ID = id;
    plot.Flags = flags;

    // The widget's rectangle, by Dear ImGui's sizing rules.
    const ImPlotStyle& style = gp.Style;
    // CalcItemSize applies Dear ImGui's sizing rules (zero takes the default, a negative size is
    // relative to the remaining space), then PlotMinSize wins. Example: size (0, 0) gives 400 x
    // 300.
    ImVec2 frame_size = ImGui::CalcItemSize(size, style.PlotDefaultSize.x, style.PlotDefaultSize.y);
    frame_size.x = ImMax(frame_size.x, style.PlotMinSize.x);
    frame_size.y = ImMax(frame_size.y, style.PlotMinSize.y);
    plot.FrameRect = ImRect(window->DC.CursorPos, window->DC.CursorPos + frame_size);
    // ItemSize advances the layout cursor even when ItemAdd then reports the plot clipped; in that
    // case BeginPlot returns false and draws nothing.
    ImGui::ItemSize(plot.FrameRect);
    if (!ImGui::ItemAdd(plot.FrameRect, id))
        return false;

    // The frame is a button for the left mouse button: clicking it makes it the active item (no window drag)
    // and keeps it held while the button is down, which is what panning follows.
    ImGui::ButtonBehavior(plot.FrameRect, id, &plot.FrameHovered, &plot.FrameHeld,
                          ImGuiButtonFlags_MouseButtonLeft);

    // The plot is current from here until EndPlot. Per-frame state is reset below, while ranges,
    // items and Panning carry over from the last frame.
    gp.CurrentPlot = &plot;
    gp.CurrentItems = &plot.Items;
    gp.CurrentItem = nullptr;
    plot.SetupLocked = false;
    plot.FitThisFrame = false;
    plot.Hovered = false;
    plot.CurrentX = ImAxis_X1;
    plot.CurrentY = ImAxis_Y1;
    // Legend entries and texts are rebuilt each frame by the items and by SetupAxes, so no offset
    // refers to a previous frame's buffer.
    plot.Items.Legend.Reset();
    plot.TextBuffer.Buf.resize(0);
    plot.TitleOffset = prv_appendLabel(plot.TextBuffer, title_id);
    for (ImPlotAxis& axis : plot.Axes)
    {
        // Flags and labels do not persist: a frame that skips SetupAxes gets flags 0 and no axis
        // labels.
        axis.Flags = 0;
        axis.LabelOffset = -1;
        axis.FitThisFrame = false;
        axis.Ticker.Reset();
    }
    return true;
}

void SetupAxes(const char* x_label, const char* y_label, ImPlotAxisFlags x_flags, ImPlotAxisFlags y_flags)
{
    ImPlotPlot* plot = GetCurrentPlot();
    IM_ASSERT(plot != nullptr && "SetupAxes() needs to be called between BeginPlot() and EndPlot()");
    IM_ASSERT(!(plot && plot->SetupLocked) && "SetupAxes() must come before the first item or query");
    if (plot == nullptr || plot->SetupLocked)
        return;
    // Only X1 and Y1 are set up. Their labels go into the plot's text buffer after the title.
    ImPlotAxis& x = plot->Axes[ImAxis_X1];
    ImPlotAxis& y = plot->Axes[ImAxis_Y1];
    x.Flags = x_flags;
    y.Flags = y_flags;
    x.LabelOffset = prv_appendLabel(plot->TextBuffer, x_label);
    y.LabelOffset = prv_appendLabel(plot->TextBuffer, y_label);
}

//-----------------------------------------------------------------------------
// [SECTION] SetupLock: layout, input, background
//-----------------------------------------------------------------------------

static ImRect prv_legendRect(const ImPlotPlot& plot)
{
    // Uses the size stored by the last prv_drawLegend, so during SetupLock this is the previous
    // frame's legend box; it has zero size when there was no legend.
    const ImVec2 pos = plot.PlotRect.Min + GImPlot->Style.LegendPadding;
    return ImRect(pos, pos + plot.Items.Legend.Size);
}

// Moves the limits of one axis by a pixel delta (pan), honouring its locks.
static bool prv_panAxis(ImPlotAxis& axis, float delta_pixels)
{
    // An auto-fitting axis ignores panning, and a zero delta changes nothing.
    if (delta_pixels == 0 || axis.IsAutoFitting())
        return false;
    // Example: on an axis at 10 pixels per unit, a 20-pixel drag to the right gives d = 2, so (0,
    // 100) becomes (-2, 98) and the content follows the mouse.
    const double d = delta_pixels / axis.ScaleToPixel;
    // A locked end stays put, so panning with one lock stretches or shrinks the range instead of
    // shifting it.
    const double mn = (axis.Flags & ImPlotAxisFlags_LockMin) ? axis.Range.Min : axis.Range.Min - d;
    const double mx = (axis.Flags & ImPlotAxisFlags_LockMax) ? axis.Range.Max : axis.Range.Max - d;
    axis.SetRange(mn, mx);
    return true;
}

// Scales the limits of one axis about the plot point under the mouse (zoom), honouring its locks.
static bool prv_zoomAxis(ImPlotAxis& axis, float mouse_pixel, float wheel)
{
    if (wheel == 0 || axis.IsAutoFitting())
        return false;
    const double at = axis.PixelsToPlot(mouse_pixel);
    // Example: wheel +1 gives s = 0.9, so with the mouse at 50 on (0, 100) the limits become (5,
    // 95) and 50 stays under the cursor. Wheel -1 gives s of about 1.11, which zooms out.
    const double s = pow(0.9, (double)wheel); // one notch away from the user: 10 % closer
    const double mn =
        (axis.Flags & ImPlotAxisFlags_LockMin) ? axis.Range.Min : at - (at - axis.Range.Min) * s;
    const double mx =
        (axis.Flags & ImPlotAxisFlags_LockMax) ? axis.Range.Max : at + (axis.Range.Max - at) * s;
    axis.SetRange(mn, mx);
    return true;
}

// Left-drag pans and the wheel zooms the axes that do not fit automatically. Only the left button is used:
// the right one belongs to the program (it clears the dashboard's cursors).
static bool prv_handleInput(ImPlotPlot& plot)
{
    ImGuiContext& g = *GImGui;
    const ImGuiIO& io = g.IO;
    ImPlotAxis& x = plot.Axes[ImAxis_X1];
    ImPlotAxis& y = plot.Axes[ImAxis_Y1];
    if (plot.Flags & ImPlotFlags_NoInputs)
    {
        plot.Panning = false;
        return false;
    }
    // The legend box is excluded so that a click there toggles items instead of starting a pan;
    // its size is the previous frame's.
    const bool over_area = plot.FrameHovered && plot.PlotRect.Contains(io.MousePos) &&
                           !prv_legendRect(plot).Contains(io.MousePos);
    // A pan starts only on the click frame and only when the press lands on the plot area. A press
    // on the padding or the tick labels holds the frame but never pans.
    if (plot.FrameHeld && io.MouseClicked[0] && over_area)
        plot.Panning = true;
    // Releasing the button, or the frame no longer being held, ends the pan, even with the mouse
    // outside the plot.
    if (!plot.FrameHeld || !io.MouseDown[0])
        plot.Panning = false;

    bool changed = false;
    if (plot.Panning)
    {
        changed |= prv_panAxis(x, io.MouseDelta.x);
        changed |= prv_panAxis(y, io.MouseDelta.y);
    }
    // The wheel is taken only when at least one axis can zoom; if both fit automatically, the
    // wheel stays with the window for scrolling.
    const bool zoomable = !x.IsAutoFitting() || !y.IsAutoFitting();
    if (over_area && zoomable)
    {
        // Keep the wheel from also scrolling the window.
        if (g.HoveredId == plot.ID)
            g.HoveredIdUsingMouseWheel = true;
        // One wheel notch zooms both axes about the mouse; an auto-fitting axis declines inside
        // prv_zoomAxis.
        changed |= prv_zoomAxis(x, io.MousePos.x, io.MouseWheel);
        changed |= prv_zoomAxis(y, io.MousePos.y, io.MouseWheel);
    }
    // True when any range changed, which tells SetupLock to recompute the ticks for the new
    // limits.
    return changed;
}

static void prv_drawGrid(ImDrawList& dl, const ImPlotPlot& plot)
{
    const ImPlotStyle& style = GImPlot->Style;
    const ImVec4 grid = GetStyleColorVec4(ImPlotCol_AxisGrid);
    const ImU32 major = ImGui::GetColorU32(grid);
    // Minor grid lines use the grid colour with its alpha scaled by MinorAlpha.
    const ImU32 minor = ImGui::GetColorU32(ImVec4(grid.x, grid.y, grid.z, grid.w * style.MinorAlpha));
    const ImRect& r = plot.PlotRect;
    // The clip intersects with the current one, so grid lines stay inside the plot area and never
    // cross the labels.
    dl.PushClipRect(r.Min, r.Max, true);
    const ImPlotAxis& x = plot.Axes[ImAxis_X1];
    // Tick positions are floored to whole pixels, so one-pixel lines stay sharp instead of
    // spreading across two pixel columns.
    if (!(x.Flags & ImPlotAxisFlags_NoGridLines))
        for (const ImPlotTick& t : x.Ticker.Ticks)
            dl.AddLine(ImVec2(IM_FLOOR(t.PixelPos), r.Min.y), ImVec2(IM_FLOOR(t.PixelPos), r.Max.y),
                       t.Major ? major : minor, t.Major ? style.MajorGridSize.x : style.MinorGridSize.x);
    const ImPlotAxis& y = plot.Axes[ImAxis_Y1];
    if (!(y.Flags & ImPlotAxisFlags_NoGridLines))
        for (const ImPlotTick& t : y.Ticker.Ticks)
            dl.AddLine(ImVec2(r.Min.x, IM_FLOOR(t.PixelPos)), ImVec2(r.Max.x, IM_FLOOR(t.PixelPos)),
                       t.Major ? major : minor, t.Major ? style.MajorGridSize.y : style.MinorGridSize.y);
    dl.PopClipRect();
}

void SetupLock()
{
    ImPlotContext& gp = *GImPlot;
    IM_ASSERT(gp.CurrentPlot != nullptr && "Plot query or item outside BeginPlot()/EndPlot()");
    ImPlotPlot& plot = *gp.CurrentPlot;
    // Runs once per plot per frame: the first item, query or EndPlot triggers it, and later calls
    // return here, which is why setup calls after that point are refused.
    if (plot.SetupLocked)
        return;
    plot.SetupLocked = true;
    const ImPlotStyle& style = gp.Style;
    ImPlotAxis& x = plot.Axes[ImAxis_X1];
    ImPlotAxis& y = plot.Axes[ImAxis_Y1];

    // Fitting: every frame for AutoFit axes, and once on a plot's first frame.
    for (ImPlotAxis* axis : {&x, &y})
    {
        // An axis fits when it auto-fits, or on the plot's first frame unless NoInitialFit is set.
        // ResetFit starts the extents afresh for this frame's items to extend.
        axis->FitThisFrame =
            axis->IsAutoFitting() || (plot.JustCreated && !(axis->Flags & ImPlotAxisFlags_NoInitialFit));
        axis->ResetFit();
    }
    plot.FitThisFrame = x.FitThisFrame || y.FitThisFrame;

    // Layout: title on top, x tick labels and label below, y label and tick labels on the left.
    const float txt_h = ImGui::GetTextLineHeight();
    // Example: a 1280 x 720 frame with 10-pixel padding gives a 1260 x 700 canvas.
    plot.CanvasRect = ImRect(plot.FrameRect.Min + style.PlotPadding, plot.FrameRect.Max - style.PlotPadding);
    const ImRect& canvas = plot.CanvasRect;
    // Each text row takes one line height plus label padding. With 13-pixel text and 5-pixel
    // padding, a title takes 18 pixels at the top, and x tick labels plus an x label take 36 at
    // the bottom.
    float top = canvas.Min.y + (plot.HasTitle() ? txt_h + style.LabelPadding.y : 0);
    float bottom = canvas.Max.y;
    if (x.HasTickLabels())
        bottom -= txt_h + style.LabelPadding.y;
    if (x.HasLabel())
        bottom -= txt_h + style.LabelPadding.y;
    // Keeps the plot area at least one pixel tall when the frame is too small for its texts.
    bottom = ImMax(bottom, top + 1);
    // The y axis comes first because the width of its widest tick label decides where the plot
    // area starts on the left, and the x axis can only be laid out after that. Mapping bottom to
    // top puts larger values higher up.
    prv_setAxisPixels(y, bottom, top);
    prv_computeTicks(y);
    float left = canvas.Min.x;
    if (y.HasLabel())
        left += txt_h + style.LabelPadding.x;
    if (y.HasTickLabels())
        left += y.Ticker.MaxSize.x + style.LabelPadding.x;
    // The plot area stays at least one pixel wide, even when labels fill the canvas.
    const float right = ImMax(canvas.Max.x, left + 1);
    plot.PlotRect = ImRect(left, top, right, bottom);
    prv_setAxisPixels(x, left, right);
    prv_computeTicks(x);

    // Input changes the ranges after the first tick pass, so both axes get ticks for the panned or
    // zoomed limits. The left margin keeps the width taken from the earlier y ticks for this
    // frame.
    if (prv_handleInput(plot))
    {
        prv_computeTicks(x);
        prv_computeTicks(y);
    }

    const ImGuiIO& io = ImGui::GetIO();
    // Hovered excludes the padding and the legend box; queries and the mouse-position text go by
    // it.
    plot.Hovered = plot.FrameHovered && plot.PlotRect.Contains(io.MousePos) &&
                   !prv_legendRect(plot).Contains(io.MousePos);

    ImDrawList& dl = *ImGui::GetWindowDrawList();
    // The frame background uses Dear ImGui's FrameRounding, so the plot matches other framed
    // widgets.
    if (!(plot.Flags & ImPlotFlags_NoFrame))
        dl.AddRectFilled(plot.FrameRect.Min, plot.FrameRect.Max, GetStyleColorU32(ImPlotCol_FrameBg),
                         ImGui::GetStyle().FrameRounding);
    dl.AddRectFilled(plot.PlotRect.Min, plot.PlotRect.Max, GetStyleColorU32(ImPlotCol_PlotBg));
    prv_drawGrid(dl, plot);
}

//-----------------------------------------------------------------------------
// [SECTION] EndPlot: decorations, legend, fit
//-----------------------------------------------------------------------------

static void prv_drawAxesDecorations(ImDrawList& dl, const ImPlotPlot& plot)
{
    const ImPlotStyle& style = GImPlot->Style;
    const ImRect& r = plot.PlotRect;
    const ImPlotAxis& x = plot.Axes[ImAxis_X1];
    const ImPlotAxis& y = plot.Axes[ImAxis_Y1];
    const float txt_h = ImGui::GetTextLineHeight();
    const ImU32 tick_col = GetStyleColorU32(ImPlotCol_AxisTick);
    const ImU32 text_col = GetStyleColorU32(ImPlotCol_AxisText);

    // Tick marks point into the plot area from its bottom and left edges.
    dl.PushClipRect(r.Min, r.Max, true);
    if (!(x.Flags & ImPlotAxisFlags_NoTickMarks))
        for (const ImPlotTick& t : x.Ticker.Ticks)
        {
            const float len = t.Major ? style.MajorTickLen.x : style.MinorTickLen.x;
            dl.AddLine(ImVec2(IM_FLOOR(t.PixelPos), r.Max.y), ImVec2(IM_FLOOR(t.PixelPos), r.Max.y - len),
                       tick_col, t.Major ? style.MajorTickSize.x : style.MinorTickSize.x);
        }
    if (!(y.Flags & ImPlotAxisFlags_NoTickMarks))
        for (const ImPlotTick& t : y.Ticker.Ticks)
        {
            const float len = t.Major ? style.MajorTickLen.y : style.MinorTickLen.y;
            dl.AddLine(ImVec2(r.Min.x, IM_FLOOR(t.PixelPos)), ImVec2(r.Min.x + len, IM_FLOOR(t.PixelPos)),
                       tick_col, t.Major ? style.MajorTickSize.y : style.MinorTickSize.y);
        }
    dl.PopClipRect();

    dl.PushClipRect(plot.FrameRect.Min, plot.FrameRect.Max, true);
    for (int i = 0; i < x.Ticker.Ticks.Size; ++i)
    {
        const ImPlotTick& t = x.Ticker.Ticks[i];
        // Labels are clipped to the whole frame, since they sit outside the plot area; a one-pixel
        // slack keeps labels of ticks lying exactly on the edges. x labels centre under their
        // tick, and y labels (below) right-align LabelPadding to the left of the area.
        if (t.TextOffset >= 0 && t.PixelPos >= r.Min.x - 1 && t.PixelPos <= r.Max.x + 1)
            dl.AddText(ImVec2(IM_FLOOR(t.PixelPos - t.LabelSize.x * 0.5f), r.Max.y + style.LabelPadding.y),
                       text_col, x.Ticker.GetText(i));
    }
    for (int i = 0; i < y.Ticker.Ticks.Size; ++i)
    {
        const ImPlotTick& t = y.Ticker.Ticks[i];
        if (t.TextOffset >= 0 && t.PixelPos >= r.Min.y - 1 && t.PixelPos <= r.Max.y + 1)
            dl.AddText(ImVec2(r.Min.x - style.LabelPadding.x - t.LabelSize.x,
                              IM_FLOOR(t.PixelPos - t.LabelSize.y * 0.5f)),
                       text_col, y.Ticker.GetText(i));
    }
    // The x label sits below the row of tick labels when there is one, centred on the plot area.
    if (x.HasLabel())
    {
        const char* label = plot.GetAxisLabel(x);
        const float w = ImGui::CalcTextSize(label).x;
        const float ly =
            r.Max.y + style.LabelPadding.y + (x.HasTickLabels() ? txt_h + style.LabelPadding.y : 0);
        dl.AddText(ImVec2(IM_FLOOR(r.GetCenter().x - w * 0.5f), ly), text_col, label);
    }
    if (y.HasLabel())
    {
        const char* label = plot.GetAxisLabel(y);
        const float w = ImGui::CalcTextSize(label).x;
        // Drawn at the canvas's left edge. The text runs upward from its origin, so starting half
        // its width below the centre centres it.
        AddTextVertical(&dl, ImVec2(plot.CanvasRect.Min.x, r.GetCenter().y + w * 0.5f), text_col, label);
    }
    if (plot.HasTitle())
    {
        const char* title = plot.GetTitle();
        const float w = ImGui::CalcTextSize(title).x;
        // Centred on the whole frame, which can differ from the plot area's centre by the width of
        // the left margin.
        dl.AddText(ImVec2(IM_FLOOR(plot.FrameRect.GetCenter().x - w * 0.5f), plot.CanvasRect.Min.y),
                   GetStyleColorU32(ImPlotCol_TitleText), title);
    }
    dl.PopClipRect();

    // The border is drawn last, over the tick marks and without clipping; a PlotBorderSize of zero
    // hides it.
    if (style.PlotBorderSize > 0)
        dl.AddRect(r.Min, r.Max, GetStyleColorU32(ImPlotCol_PlotBorder), 0, 0, style.PlotBorderSize);
}

// The legend: this frame's entries, top left inside the plot area. A left click on an entry shows or hides
// its item from the next frame on; hovering an entry highlights its item.
static void prv_drawLegend(ImDrawList& dl, ImPlotPlot& plot)
{
    ImPlotItemGroup& items = plot.Items;
    ImPlotLegend& legend = items.Legend;
    // Clears the hover on every pooled item, including items not submitted this frame, so
    // BeginItem and legend popups never see a stale hover.
    for (int i = 0; i < items.ItemPool.GetBufSize(); ++i)
        items.ItemPool.GetByIndex(i)->LegendHovered = false;
    legend.Hovered = false;
    const int n = items.GetLegendCount();
    // An empty or disabled legend gets zero size, so next frame's prv_legendRect covers nothing
    // and the whole plot area takes input.
    if (n == 0 || (plot.Flags & ImPlotFlags_NoLegend))
    {
        legend.Size = ImVec2(0, 0);
        return;
    }
    const ImPlotStyle& style = GImPlot->Style;
    const ImGuiIO& io = ImGui::GetIO();
    const float txt_h = ImGui::GetTextLineHeight();
    const float swatch = txt_h;
    float label_w = 0;
    for (int i = 0; i < n; ++i)
        label_w = ImMax(label_w, ImGui::CalcTextSize(items.GetLegendLabel(i)).x);
    const float entry_w = swatch + style.LegendInnerPadding.x + label_w;
    // Example: 13-pixel text, three entries, inner padding 5 and spacing 0 give a height of 3 x 13
    // + 0 + 10 = 49 pixels. The width is the swatch, padding and the widest label, plus padding on
    // both sides.
    legend.Size = ImVec2(entry_w + 2 * style.LegendInnerPadding.x,
                         n * txt_h + (n - 1) * style.LegendSpacing.y + 2 * style.LegendInnerPadding.y);
    const ImRect rect = prv_legendRect(plot);
    // A drag that passes over the legend is a pan, not a hover. On the click frame itself the legend decides:
    // panning started from last frame's legend box, which may have been laid out differently.
    const bool hoverable = plot.FrameHovered && !(plot.Panning && !io.MouseClicked[0]);
    legend.Hovered = hoverable && rect.Contains(io.MousePos);

    dl.PushClipRect(plot.PlotRect.Min, plot.PlotRect.Max, true);
    dl.AddRectFilled(rect.Min, rect.Max, GetStyleColorU32(ImPlotCol_LegendBg));
    dl.AddRect(rect.Min, rect.Max, GetStyleColorU32(ImPlotCol_LegendBorder));
    const ImVec4 text = GetStyleColorVec4(ImPlotCol_LegendText);
    const ImU32 text_col = ImGui::GetColorU32(text);
    // A hidden item's text is drawn at 35 % of the text alpha with an outlined swatch; the hover
    // highlight is the text colour at 12 %.
    const ImU32 text_hidden = ImGui::GetColorU32(ImVec4(text.x, text.y, text.z, text.w * 0.35f));
    const ImU32 highlight = ImGui::GetColorU32(ImVec4(text.x, text.y, text.z, text.w * 0.12f));
    ImVec2 pos = rect.Min + style.LegendInnerPadding;
    for (int i = 0; i < n; ++i)
    {
        ImPlotItem* item = items.GetLegendItem(i);
        const ImRect entry(pos, ImVec2(pos.x + entry_w, pos.y + txt_h));
        item->LegendHoverRect = entry;
        item->LegendHovered = hoverable && entry.Contains(io.MousePos);
        // The toggled Show takes effect at the next BeginItem of this item. Clearing Panning keeps
        // the same click from also dragging the plot, since it may have started a pan against last
        // frame's legend box.
        if (item->LegendHovered && io.MouseClicked[0])
        {
            item->Show = !item->Show;
            plot.Panning = false;
        }
        if (item->LegendHovered)
            dl.AddRectFilled(entry.Min, entry.Max, highlight);
        // The swatch is a square of text height, inset by 2 pixels, and filled with the item's
        // stored colour when the item is shown.
        const ImRect box(pos + ImVec2(2, 2), pos + ImVec2(swatch - 2, swatch - 2));
        if (item->Show)
            dl.AddRectFilled(box.Min, box.Max, item->Color);
        else
            dl.AddRect(box.Min, box.Max, text_hidden);
        dl.AddText(ImVec2(pos.x + swatch + style.LegendInnerPadding.x, pos.y),
                   item->Show ? text_col : text_hidden, items.GetLegendLabel(i));
        // Entries stack downward, each one text line plus LegendSpacing.y below the last.
        pos.y += txt_h + style.LegendSpacing.y;
    }
    dl.PopClipRect();
}

// A value rounded to the precision its axis shows: as many decimals as the spacing of its first two ticks
// (its range when it has fewer) needs, plus one.
static double prv_roundToAxisPrecision(const ImPlotAxis& axis, double v)
{
    const ImVector<ImPlotTick>& ticks = axis.Ticker.Ticks;
    // The first two ticks are usually minor ticks, so their spacing is the finest step shown.
    // Example: ticks at 0 and 0.5 give order -1 and scale 100, so 1.23456 shows as 1.23; a spacing
    // of 20 gives order 1 and scale 1, which means whole numbers.
    const double spacing =
        fabs(ticks.Size >= 2 ? ticks[1].PlotPos - ticks[0].PlotPos : axis.Range.Max - axis.Range.Min);
    // Without a usable spacing the value is returned unrounded.
    if (!(spacing > 0) || !ImPlot::IsFinite(spacing))
        return v;
    const int order = (int)floor(log10(spacing));
    const double scale = pow(10.0, order <= 0 ? 1 - order : 0);
    return floor(v * scale + 0.5) / scale;
}

// While the plot area is hovered, the mouse position in plot coordinates at its south-east corner.
static void prv_drawMouseText(ImDrawList& dl, const ImPlotPlot& plot)
{
    if (!plot.Hovered || (plot.Flags & ImPlotFlags_NoMouseText))
        return;
    const ImPlotAxis& x = plot.Axes[plot.CurrentX];
    const ImPlotAxis& y = plot.Axes[plot.CurrentY];
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    char text[128];
    // Reads the axes chosen by CurrentX and CurrentY, which BeginPlot sets to X1 and Y1.
    snprintf(text, sizeof(text), "%g, %g", prv_roundToAxisPrecision(x, x.PixelsToPlot(mouse.x)),
             prv_roundToAxisPrecision(y, y.PixelsToPlot(mouse.y)));
    const ImVec2 size = ImGui::CalcTextSize(text);
    // Right- and bottom-aligned inside the plot area, MousePosPadding away from its corner.
    const ImVec2 pos = plot.PlotRect.Max - GImPlot->Style.MousePosPadding - size;
    dl.PushClipRect(plot.PlotRect.Min, plot.PlotRect.Max, true);
    dl.AddText(ImFloor(pos), GetStyleColorU32(ImPlotCol_InlayText), text);
    dl.PopClipRect();
}

// Fitted limits show from the next frame on. No fitted point leaves the limits as they are; a single value
// gets half a unit on each side (far from zero, where that half unit rounds away, SetRange still spreads the
// limits around it).
static void prv_applyFit(ImPlotAxis& axis, float padding)
{
    // Does nothing when the axis is not fitting this frame, or when no item extended its extents
    // (Min above Max).
    if (!axis.FitThisFrame || axis.FitExtents.Min > axis.FitExtents.Max)
        return;
    double mn = axis.FitExtents.Min;
    double mx = axis.FitExtents.Max;
    if (mn == mx)
    {
        mn -= 0.5;
        mx += 0.5;
    }
    else if (padding > 0)
    {
        // Padding is a fraction of the span on each side. Example: FitPadding 0.1 on extents (0,
        // 10) gives (-1, 11).
        const double pad = (mx - mn) * padding;
        mn -= pad;
        mx += pad;
    }
    // Locked ends keep their current value. If the data lies wholly beyond a locked end and the
    // limits would cross, the range is left as it is.
    if (axis.Flags & ImPlotAxisFlags_LockMin)
        mn = axis.Range.Min;
    if (axis.Flags & ImPlotAxisFlags_LockMax)
        mx = axis.Range.Max;
    if (mn <= mx)
        axis.SetRange(mn, mx);
}

void EndPlot()
{
    ImPlotContext& gp = *GImPlot;
    IM_ASSERT(gp.CurrentPlot != nullptr && "EndPlot() without a BeginPlot() that returned true");
    if (gp.CurrentPlot == nullptr)
        return;
    ImPlotPlot& plot = *gp.CurrentPlot;
    // Forces setup for a plot that had no item or query, so the layout, background and ticks exist
    // before the decorations are drawn.
    SetupLock();
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    // Decorations, legend and mouse text are drawn after all items, so they sit on top of them.
    // The legend size stored here is what next frame's input and hover tests use.
    prv_drawAxesDecorations(dl, plot);
    prv_drawLegend(dl, plot);
    prv_drawMouseText(dl, plot);
    // The fit runs after drawing, so this frame still shows the old limits.
    prv_applyFit(plot.Axes[ImAxis_X1], gp.Style.FitPadding.x);
    prv_applyFit(plot.Axes[ImAxis_Y1], gp.Style.FitPadding.y);
    // Ends the first-frame state that triggers the initial fit in SetupLock.
    plot.JustCreated = false;
    gp.CurrentPlot = nullptr;
    gp.CurrentItems = nullptr;
    gp.CurrentItem = nullptr;
    gp.NextItemData.Reset();
}

//-----------------------------------------------------------------------------
// [SECTION] Items: registration, style resolution
//-----------------------------------------------------------------------------

// Finds or creates the item; on its first submission this frame it joins the legend, unless it asks not to or
// its visible label (the text before "##") is empty.
static ImPlotItem* prv_registerOrGetItem(const char* label_id, ImPlotItemFlags flags, bool* just_created)
{
    ImPlotItemGroup& items = *GImPlot->CurrentItems;
    // Items are keyed by the whole label_id, so "##" suffixes can separate items whose visible
    // names are the same.
    const ImGuiID id = items.GetItemID(label_id);
    *just_created = items.GetItem(id) == nullptr;
    ImPlotItem* item = items.GetOrAddItem(id);
    const int frame = ImGui::GetFrameCount();
    // A second submission in the same frame reuses the item without adding a second legend entry.
    if (item->SeenFrame == frame)
        return item;
    item->SeenFrame = frame;
    item->ID = id;
    item->NameOffset = -1;
    const char* end = ImGui::FindRenderedTextEnd(label_id);
    // Example: "Temp" joins the legend under "Temp"; "##cursor1" has nothing before "##" and stays
    // out of the legend, though it still draws.
    if (!(flags & ImPlotItemFlags_NoLegend) && end != label_id)
    {
        // Legend order is this frame's submission order. Indices maps legend positions to pool
        // indices, and NameOffset points into Labels.
        items.Legend.Indices.push_back(items.ItemPool.GetIndex(item));
        item->NameOffset = items.Legend.Labels.size();
        items.Legend.Labels.append(label_id, end);
        items.Legend.Labels.append(kZero, kZero + 1);
    }
    return item;
}

bool BeginItem(const char* label_id, ImPlotItemFlags flags, ImPlotCol recolor_from)
{
    ImPlotContext& gp = *GImPlot;
    IM_ASSERT(gp.CurrentPlot != nullptr && "Plot items go between BeginPlot() and EndPlot()");
    if (gp.CurrentPlot == nullptr)
        return false;
    // The first item of a plot locks setup, so every item draws onto the finished layout and grid.
    SetupLock();
    ImPlotPlot& plot = *gp.CurrentPlot;
    bool just_created = false;
    ImPlotItem* item = prv_registerOrGetItem(label_id, flags, &just_created);

    // A pushed colour recolours the item every frame; otherwise a new item takes the next colormap colour.
    const bool pushed =
        recolor_from >= 0 && recolor_from < ImPlotCol_COUNT && !IsColorAuto(gp.Style.Colors[recolor_from]);
    // Checked every frame: while the colour named by recolor_from is set, it becomes the item's
    // stored colour, which the legend swatch also shows. An item that later loses its push keeps
    // the last pushed colour, since only new items take from the colormap.
    if (pushed)
        item->Color = ImGui::ColorConvertFloat4ToU32(gp.Style.Colors[recolor_from]);
    else if (just_created)
    {
        ImPlotItemGroup& items = *gp.CurrentItems;
        // Colormap colours are handed out per plot, in the order items are first created.
        item->Color = gp.Colormap[items.ColormapIdx % gp.Colormap.Size];
        ++items.ColormapIdx;
    }

    // Resolved colours for this item: an automatic line colour takes the item's colour, fill and
    // marker colours follow the resolved line colour unless set themselves, and error bars default
    // to Dear ImGui's text colour.
    ImPlotNextItemData& s = gp.NextItemData;
    const ImVec4* colors = gp.Style.Colors;
    const ImVec4 item_col = ImGui::ColorConvertU32ToFloat4(item->Color);
    s.Colors[ImPlotCol_Line] = IsColorAuto(colors[ImPlotCol_Line]) ? item_col : colors[ImPlotCol_Line];
    s.Colors[ImPlotCol_Fill] =
        IsColorAuto(colors[ImPlotCol_Fill]) ? s.Colors[ImPlotCol_Line] : colors[ImPlotCol_Fill];
    for (ImPlotCol c : {ImPlotCol_MarkerOutline, ImPlotCol_MarkerFill})
        s.Colors[c] = IsColorAuto(colors[c]) ? s.Colors[ImPlotCol_Line] : colors[c];
    s.Colors[ImPlotCol_ErrorBar] = IsColorAuto(colors[ImPlotCol_ErrorBar])
                                       ? ImGui::GetStyleColorVec4(ImGuiCol_Text)
                                       : colors[ImPlotCol_ErrorBar];
    s.FillAlpha = gp.Style.FillAlpha;
    // FillAlpha is folded into the fill colour here. Example: FillAlpha 0.25 on an opaque fill
    // gives alpha 0.25.
    s.Colors[ImPlotCol_Fill].w *= s.FillAlpha;
    s.LineWeight = gp.Style.LineWeight;
    // A hovered legend entry doubles the line weight, so 1 becomes 2.
    if (item->LegendHovered)
        s.LineWeight *= 2;
    // Transparent or zero-width lines and transparent fills are flagged off before any drawing.
    s.RenderLine = s.Colors[ImPlotCol_Line].w > 0 && s.LineWeight > 0;
    s.RenderFill = s.Colors[ImPlotCol_Fill].w > 0;

    // A hidden item stays registered and keeps its legend entry, but returns false. EndItem pairs
    // only with a true return, since only that path pushes the clip rect.
    if (!item->Show)
    {
        s.Reset();
        return false;
    }
    gp.CurrentItem = item;
    // Items draw into the window's draw list, clipped to the plot area.
    ImGui::GetWindowDrawList()->PushClipRect(plot.PlotRect.Min, plot.PlotRect.Max, true);
    return true;
}

void EndItem()
{
    ImPlotContext& gp = *GImPlot;
    // Pops the clip rect pushed by a successful BeginItem and clears the resolved style before the
    // next item.
    ImGui::GetWindowDrawList()->PopClipRect();
    gp.NextItemData.Reset();
    gp.CurrentItem = nullptr;
}

const ImPlotNextItemData& GetItemData()
{
    return GImPlot->NextItemData;
}

//-----------------------------------------------------------------------------
// [SECTION] Queries
//-----------------------------------------------------------------------------

static ImPlotPlot& prv_lockedPlot()
{
    IM_ASSERT(GImPlot != nullptr && GImPlot->CurrentPlot != nullptr &&
              "Plot queries go between BeginPlot() and EndPlot()");
    // Each query locks setup first, so the limits and the pixel mapping it reads are this frame's
    // final ones, after pan and zoom.
    SetupLock();
    return *GImPlot->CurrentPlot;
}

static const ImPlotAxis& prv_axisOr(const ImPlotPlot& plot, ImAxis axis, ImAxis current)
{
    // An index outside 0 to ImAxis_COUNT - 1 selects the plot's current axis instead.
    return plot.Axes[(axis >= 0 && axis < ImAxis_COUNT) ? axis : current];
}

bool IsPlotHovered()
{
    // Like every query, this ends setup: a SetupAxes call after it is refused, and the axes keep
    // the flags BeginPlot reset.
    return prv_lockedPlot().Hovered;
}

ImPlotPoint GetPlotMousePos(ImAxis x_axis, ImAxis y_axis)
{
    return PixelsToPlot(ImGui::GetIO().MousePos, x_axis, y_axis);
}

ImPlotRect GetPlotLimits(ImAxis x_axis, ImAxis y_axis)
{
    const ImPlotPlot& plot = prv_lockedPlot();
    const ImPlotAxis& x = prv_axisOr(plot, x_axis, plot.CurrentX);
    const ImPlotAxis& y = prv_axisOr(plot, y_axis, plot.CurrentY);
    return ImPlotRect(x.Range.Min, x.Range.Max, y.Range.Min, y.Range.Max);
}

ImPlotPoint PixelsToPlot(const ImVec2& pix, ImAxis x_axis, ImAxis y_axis)
{
    const ImPlotPlot& plot = prv_lockedPlot();
    return ImPlotPoint(prv_axisOr(plot, x_axis, plot.CurrentX).PixelsToPlot(pix.x),
                       prv_axisOr(plot, y_axis, plot.CurrentY).PixelsToPlot(pix.y));
}

ImPlotPoint PixelsToPlot(float x, float y, ImAxis x_axis, ImAxis y_axis)
{
    return PixelsToPlot(ImVec2(x, y), x_axis, y_axis);
}

ImVec2 PlotToPixels(double x, double y, ImAxis x_axis, ImAxis y_axis)
{
    const ImPlotPlot& plot = prv_lockedPlot();
    return ImVec2(prv_axisOr(plot, x_axis, plot.CurrentX).PlotToPixels(x),
                  prv_axisOr(plot, y_axis, plot.CurrentY).PlotToPixels(y));
}

ImVec2 PlotToPixels(const ImPlotPoint& plt, ImAxis x_axis, ImAxis y_axis)
{
    return PlotToPixels(plt.x, plt.y, x_axis, y_axis);
}

ImDrawList* GetPlotDrawList()
{
    // There is no separate plot list; changes to its flags apply to everything drawn later in the
    // window this frame.
    return ImGui::GetWindowDrawList();
}

//-----------------------------------------------------------------------------
// [SECTION] Legend popups
//-----------------------------------------------------------------------------

bool BeginLegendPopup(const char* label_id, ImGuiMouseButton mouse_button)
{
    ImPlotContext& gp = *GImPlot;
    IM_ASSERT(gp.CurrentPlot != nullptr && "BeginLegendPopup() goes between BeginPlot() and EndPlot()");
    if (gp.CurrentPlot == nullptr || GImGui->CurrentWindow->SkipItems)
        return false;
    // The popup id is the item id, so it matches the legend entry of the item submitted with the
    // same label_id.
    const ImGuiID id = gp.CurrentItems->GetItemID(label_id);
    // Opens on release of the chosen button while that item's legend entry is hovered.
    // LegendHovered still holds the previous EndPlot's value, since this frame's legend is drawn
    // later.
    if (ImGui::IsMouseReleased(mouse_button))
    {
        const ImPlotItem* item = gp.CurrentItems->GetItem(id);
        if (item != nullptr && item->LegendHovered)
            ImGui::OpenPopupEx(id);
    }
    // True while the popup is open; the caller then draws its contents and calls EndLegendPopup.
    return ImGui::BeginPopupEx(id, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                       ImGuiWindowFlags_NoSavedSettings);
}

void EndLegendPopup()
{
    ImGui::EndPopup();
}

} // namespace ImPlot
