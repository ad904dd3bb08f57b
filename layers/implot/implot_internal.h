// The plotting layer's internals, for code that adds plot items (see implot.h for the user interface).
//
// An item is built from three small parts that compose:
//   - a getter reads point i of a series (GetterFuncPtr wraps a user function, GetterXY two arrays);
//   - a fitter extends the axes' fit extents with every finite point when the plot fits this frame;
//   - a renderer turns one primitive (usually the segment between points i and i+1) into draw-list vertices.
// An item function then reads:
//     if (BeginItemEx(label_id, Fitter1<G>(getter), flags, ImPlotCol_Line)) {
//         const ImPlotNextItemData& s = GetItemData();
//         if (s.RenderLine) RenderPrimitives1<RendererLineStrip>(getter, ImGui::GetColorU32(s.Colors[0]),
//         s.LineWeight); EndItem();
//     }
// RenderPrimitivesEx reserves draw-list space per primitive, gives back what culled primitives did not use,
// and never lets a window's draw list outgrow the 16-bit index range (the GLES renderer has no vertex
// offsets).
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Ticks and axes
// [SECTION] Items, legend and plots
// [SECTION] Item style data and the context
// [SECTION] Context, plot and item functions
// [SECTION] Transformers
// [SECTION] Getters and fitters
// [SECTION] Renderers and the primitive batcher

#pragma once

// ImVec2 arithmetic from imgui_internal.h.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "implot.h"

#include <float.h>
#include <imgui_internal.h>
#include <math.h>

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

// Vertices one window may hold when its renderer cannot offset vertices: the draw list's indices are 16-bit
// and address every vertex of the list, and Dear ImGui aborts the program past 65,535. Plot items stop at
// IMPLOT_DRAWLIST_VTX_LIMIT and leave the rest (IMPLOT_DRAWLIST_VTX_HEADROOM) for what the window draws after
// them: the plot's axes, ticks and legend, and what the program adds on the plot's draw list (cursors, dots).
#define IMPLOT_DRAWLIST_VTX_MAX 0xFFFFu
#define IMPLOT_DRAWLIST_VTX_HEADROOM 8192u
#define IMPLOT_DRAWLIST_VTX_LIMIT (IMPLOT_DRAWLIST_VTX_MAX - IMPLOT_DRAWLIST_VTX_HEADROOM)

namespace ImPlot
{

inline bool IsFinite(double v)
{
    return v >= -DBL_MAX && v <= DBL_MAX;
} // false for NaN and infinities
inline bool IsFinite(const ImPlotPoint& p)
{
    return IsFinite(p.x) && IsFinite(p.y);
}
inline bool IsFinite(const ImVec2& p)
{
    return p.x >= -FLT_MAX && p.x <= FLT_MAX && p.y >= -FLT_MAX && p.y <= FLT_MAX;
}

// Pixel coordinates are floats. A finite position too far away for one is pinned at 1e30 pixels, which is
// still far off screen, instead of overflowing; NaN and infinities pass through so that renderers can cull
// them.
inline float ToPixel(double v)
{
    if (v > 1e30 && v <= DBL_MAX)
        return 1e30f;
    if (v < -1e30 && v >= -DBL_MAX)
        return -1e30f;
    return (float)v;
}

// The crossing point of the lines through a1-a2 and b1-b2 (not finite for parallel lines).
ImVec2 Intersection(const ImVec2& a1, const ImVec2& a2, const ImVec2& b1, const ImVec2& b2);

// Vertical text, reading bottom to top, starting at pos (its lower left corner). Uses the current font.
void AddTextVertical(ImDrawList* draw_list, ImVec2 pos, ImU32 col, const char* text_begin,
                     const char* text_end = nullptr);

} // namespace ImPlot

//-----------------------------------------------------------------------------
// [SECTION] Ticks and axes
//-----------------------------------------------------------------------------

struct ImPlotTick
{
    double PlotPos;
    float PixelPos;
    ImVec2 LabelSize;
    int TextOffset; // into ImPlotTicker::TextBuffer, -1 without a label (minor ticks)
    bool Major;
};

struct ImPlotTicker
{
    ImVector<ImPlotTick> Ticks;
    ImGuiTextBuffer TextBuffer;
    ImVec2 MaxSize; // largest label
    // Keeps the buffers' memory: the ticks are rebuilt every frame.
    void Reset()
    {
        Ticks.resize(0);
        TextBuffer.Buf.resize(0);
        MaxSize = ImVec2(0, 0);
    }
    const char* GetText(int idx) const { return TextBuffer.Buf.Data + Ticks[idx].TextOffset; }
};

struct ImPlotAxis
{
    ImPlotAxisFlags Flags;
    ImPlotRange Range;      // current limits, Min < Max
    ImPlotRange FitExtents; // extent of this frame's fitted items; Min > Max while empty
    bool FitThisFrame;
    bool Vertical;
    float PixelMin, PixelMax; // pixel positions of Range.Min and Range.Max
    double ScaleToPixel;
    int LabelOffset; // into ImPlotPlot::TextBuffer, -1 for no label
    ImPlotTicker Ticker;

    ImPlotAxis()
    {
        Flags = 0;
        Range = ImPlotRange(0, 1);
        FitExtents = ImPlotRange(HUGE_VAL, -HUGE_VAL);
        FitThisFrame = Vertical = false;
        PixelMin = PixelMax = 0;
        ScaleToPixel = 1;
        LabelOffset = -1;
    }

    // Sets the limits, keeping them finite and apart (see Constrain).
    void SetRange(double min, double max);
    void Constrain();
    void UpdateTransform()
    {
        const double size = Range.Max - Range.Min;
        ScaleToPixel = size > 0 ? (PixelMax - PixelMin) / size : 1;
    }
    float PlotToPixels(double plt) const
    {
        return ImPlot::ToPixel(PixelMin + ScaleToPixel * (plt - Range.Min));
    }
    double PixelsToPlot(float pix) const { return Range.Min + (pix - PixelMin) / ScaleToPixel; }

    void ResetFit() { FitExtents = ImPlotRange(HUGE_VAL, -HUGE_VAL); }
    void ExtendFit(double v)
    {
        if (!ImPlot::IsFinite(v))
            return;
        if (v < FitExtents.Min)
            FitExtents.Min = v;
        if (v > FitExtents.Max)
            FitExtents.Max = v;
    }
    // With RangeFit, only points whose other coordinate lies in the other axis' range count.
    void ExtendFitWith(ImPlotAxis& alt, double v, double v_alt)
    {
        if ((Flags & ImPlotAxisFlags_RangeFit) && !alt.Range.Contains(v_alt))
            return;
        ExtendFit(v);
    }
    bool IsAutoFitting() const { return (Flags & ImPlotAxisFlags_AutoFit) != 0; }
    bool HasLabel() const { return LabelOffset >= 0 && !(Flags & ImPlotAxisFlags_NoLabel); }
    bool HasTickLabels() const { return !(Flags & ImPlotAxisFlags_NoTickLabels); }
};

//-----------------------------------------------------------------------------
// [SECTION] Items, legend and plots
//-----------------------------------------------------------------------------

struct ImPlotItem
{
    ImGuiID ID;
    ImU32 Color;            // the item's own colour: from the colormap when new, or the pushed colour
    ImRect LegendHoverRect; // its legend entry, as laid out last frame
    int NameOffset;         // into the legend's label buffer, -1 without an entry
    int SeenFrame;          // Dear ImGui frame in which it was last submitted
    bool Show;              // toggled by clicking its legend entry
    bool LegendHovered;     // its legend entry was under the mouse last frame

    ImPlotItem()
    {
        ID = 0;
        Color = IM_COL32_WHITE;
        NameOffset = -1;
        SeenFrame = -1;
        Show = true;
        LegendHovered = false;
    }
};

struct ImPlotLegend
{
    ImVector<int> Indices;  // pool indices of this frame's entries, in submission order
    ImGuiTextBuffer Labels; // their names, each ended by a zero
    ImVec2 Size;            // size of the legend box last frame (it sits at the plot area's top left)
    bool Hovered;

    ImPlotLegend()
    {
        Size = ImVec2(0, 0);
        Hovered = false;
    }
    void Reset()
    {
        Indices.resize(0);
        Labels.Buf.resize(0);
    }
};

struct ImPlotItemGroup
{
    ImGuiID ID; // seed of the item ids
    ImPlotLegend Legend;
    ImPool<ImPlotItem> ItemPool;
    int ColormapIdx; // next colormap colour for a new item

    ImPlotItemGroup()
    {
        ID = 0;
        ColormapIdx = 0;
    }
    ImGuiID GetItemID(const char* label_id) const { return ImHashStr(label_id, 0, ID); }
    ImPlotItem* GetItem(ImGuiID id) { return ItemPool.GetByKey(id); }
    ImPlotItem* GetItem(const char* label_id) { return GetItem(GetItemID(label_id)); }
    ImPlotItem* GetOrAddItem(ImGuiID id) { return ItemPool.GetOrAddByKey(id); }
    int GetLegendCount() const { return Legend.Indices.Size; }
    ImPlotItem* GetLegendItem(int i) { return ItemPool.GetByIndex(Legend.Indices[i]); }
    const char* GetLegendLabel(int i) { return Legend.Labels.Buf.Data + GetLegendItem(i)->NameOffset; }
};

struct ImPlotPlot
{
    ImGuiID ID;
    ImPlotFlags Flags;
    ImPlotAxis Axes[ImAxis_COUNT];
    ImGuiTextBuffer TextBuffer; // title and axis labels of this frame
    ImPlotItemGroup Items;
    ImAxis CurrentX, CurrentY;
    ImRect FrameRect;  // the whole widget
    ImRect CanvasRect; // the frame less its padding
    ImRect PlotRect;   // the plot area, inside the axes
    int TitleOffset;   // into TextBuffer, -1 for no title
    bool JustCreated;  // first frame of this plot: it fits its axes once
    bool SetupLocked;
    bool FitThisFrame;
    bool FrameHovered; // the frame is hovered by Dear ImGui's rules (no popup, no other active item)
    bool FrameHeld;    // the left button went down on the frame and is still down
    bool Hovered;      // the plot area itself, not over the legend
    bool Panning;

    ImPlotPlot()
    {
        ID = 0;
        Flags = 0;
        CurrentX = ImAxis_X1;
        CurrentY = ImAxis_Y1;
        for (int i = ImAxis_Y1; i < ImAxis_COUNT; ++i)
            Axes[i].Vertical = true;
        TitleOffset = -1;
        JustCreated = true;
        SetupLocked = FitThisFrame = false;
        FrameHovered = FrameHeld = Hovered = Panning = false;
    }
    bool HasTitle() const { return TitleOffset >= 0 && !(Flags & ImPlotFlags_NoTitle); }
    const char* GetTitle() const { return TextBuffer.Buf.Data + TitleOffset; }
    const char* GetAxisLabel(const ImPlotAxis& axis) const { return TextBuffer.Buf.Data + axis.LabelOffset; }
};

//-----------------------------------------------------------------------------
// [SECTION] Item style data and the context
//-----------------------------------------------------------------------------

// One straight piece of a reduced line, drawn as a quad from P1 to P2 of the line weight plus Extra pixels.
struct ImPlotLineQuad
{
    ImVec2 P1, P2;
    float Extra;
};

// The style of the item being submitted, resolved by BeginItem.
struct ImPlotNextItemData
{
    ImVec4 Colors[5]; // ImPlotCol_Line .. ImPlotCol_ErrorBar; the fill's alpha is already times FillAlpha
    float LineWeight; // doubled while the item's legend entry is hovered
    float FillAlpha;
    bool RenderLine;
    bool RenderFill;

    ImPlotNextItemData() { Reset(); }
    void Reset()
    {
        for (int i = 0; i < 5; ++i)
            Colors[i] = IMPLOT_AUTO_COL;
        LineWeight = FillAlpha = -1;
        RenderLine = RenderFill = false;
    }
};

struct ImPlotContext
{
    ImPool<ImPlotPlot> Plots;
    ImPlotPlot* CurrentPlot;
    ImPlotItemGroup* CurrentItems;
    ImPlotItem* CurrentItem;
    ImPlotNextItemData NextItemData;

    ImPlotStyle Style;
    ImVector<ImGuiColorMod> ColorModifiers;
    ImVector<ImGuiStyleMod> StyleModifiers;
    ImVector<ImU32> Colormap; // colours for new items, in order

    // Scratch buffer for reducing lines, kept so that a warm frame allocates nothing.
    ImVector<ImPlotLineQuad> LineQuads;

    ImPlotContext();
};

extern IMPLOT_API ImPlotContext* GImPlot; // the current context

//-----------------------------------------------------------------------------
// [SECTION] Context, plot and item functions
//-----------------------------------------------------------------------------

namespace ImPlot
{

IMPLOT_API ImPlotPlot* GetCurrentPlot();
IMPLOT_API ImPlotItem* GetCurrentItem();

// Lays out the plot, handles its input and draws its background: done once per frame by the first item or
// query (or by EndPlot). Setup calls must come before it.
IMPLOT_API void SetupLock();

// Registers the item (legend entry, colour) and resolves its style. Returns false, with nothing to end, when
// the item is hidden; otherwise the caller draws it and calls EndItem. recolor_from: the style colour that,
// when pushed, recolours the item (IMPLOT_AUTO for none).
IMPLOT_API bool BeginItem(const char* label_id, ImPlotItemFlags flags = 0,
                          ImPlotCol recolor_from = IMPLOT_AUTO);
IMPLOT_API void EndItem();
IMPLOT_API const ImPlotNextItemData& GetItemData();

// BeginItem, then fitter.Fit(x_axis, y_axis) when the plot fits this frame and the item is not NoFit.
template <typename TFitter>
bool BeginItemEx(const char* label_id, const TFitter& fitter, ImPlotItemFlags flags = 0,
                 ImPlotCol recolor_from = IMPLOT_AUTO)
{
    if (!BeginItem(label_id, flags, recolor_from))
        return false;
    ImPlotPlot& plot = *GetCurrentPlot();
    if (plot.FitThisFrame && !(flags & ImPlotItemFlags_NoFit))
        fitter.Fit(plot.Axes[plot.CurrentX], plot.Axes[plot.CurrentY]);
    return true;
}

// A style colour with derived (auto) colours resolved from Dear ImGui's style.
IMPLOT_API ImVec4 GetStyleColorVec4(ImPlotCol idx);
inline ImU32 GetStyleColorU32(ImPlotCol idx)
{
    return ImGui::GetColorU32(GetStyleColorVec4(idx));
}
inline bool IsColorAuto(const ImVec4& col)
{
    return col.w == -1;
}

//-----------------------------------------------------------------------------
// [SECTION] Transformers
//-----------------------------------------------------------------------------

// Plot coordinate to pixel along one axis.
struct Transformer1
{
    explicit Transformer1(const ImPlotAxis& axis)
        : PltMin(axis.Range.Min), PixMin(axis.PixelMin), M(axis.ScaleToPixel)
    {
    }
    float operator()(double p) const { return ToPixel(PixMin + M * (p - PltMin)); }
    double PltMin, PixMin, M;
};

// Plot point to pixel position on the current plot's current axes.
struct Transformer2
{
    Transformer2()
        : Tx(GImPlot->CurrentPlot->Axes[GImPlot->CurrentPlot->CurrentX]),
          Ty(GImPlot->CurrentPlot->Axes[GImPlot->CurrentPlot->CurrentY])
    {
    }
    ImVec2 operator()(const ImPlotPoint& p) const { return ImVec2(Tx(p.x), Ty(p.y)); }
    ImVec2 operator()(double x, double y) const { return ImVec2(Tx(x), Ty(y)); }
    Transformer1 Tx, Ty;
};

//-----------------------------------------------------------------------------
// [SECTION] Getters and fitters
//-----------------------------------------------------------------------------

// Point idx of a series read through a user function.
struct GetterFuncPtr
{
    GetterFuncPtr(ImPlotGetter getter, void* data, int count) : Getter(getter), Data(data), Count(count) {}
    ImPlotPoint operator()(int idx) const { return Getter(idx, Data); }
    ImPlotGetter Getter;
    void* const Data;
    const int Count;
};

// Element idx of a contiguous array.
template <typename T> struct IndexerLin
{
    explicit IndexerLin(const T* data) : Data(data) {}
    double operator()(int idx) const { return (double)Data[idx]; }
    const T* Data;
};

// Element idx of an array read from offset (wrapping round) with a byte stride.
template <typename T> struct IndexerIdx
{
    IndexerIdx(const T* data, int count, int offset, int stride)
        : Data((const unsigned char*)data), Count(count),
          Offset(count > 0 ? ((offset % count) + count) % count : 0), Stride(stride)
    {
    }
    double operator()(int idx) const
    {
        int i = Offset + idx;
        if (i >= Count)
            i -= Count;
        return (double)*(const T*)(const void*)(Data + (size_t)i * (size_t)Stride);
    }
    const unsigned char* Data;
    int Count, Offset, Stride;
};

// Points (xs[i], ys[i]) from two indexers.
template <typename TIndexerX, typename TIndexerY> struct GetterXY
{
    GetterXY(TIndexerX x, TIndexerY y, int count) : IndxerX(x), IndxerY(y), Count(count) {}
    ImPlotPoint operator()(int idx) const { return ImPlotPoint(IndxerX(idx), IndxerY(idx)); }
    const TIndexerX IndxerX;
    const TIndexerY IndxerY;
    const int Count;
};

// Extends both axes with every finite point of one series.
template <typename TGetter> struct Fitter1
{
    explicit Fitter1(const TGetter& getter) : Getter(getter) {}
    void Fit(ImPlotAxis& x_axis, ImPlotAxis& y_axis) const
    {
        for (int i = 0; i < Getter.Count; ++i)
        {
            const ImPlotPoint p = Getter(i);
            if (!IsFinite(p))
                continue;
            x_axis.ExtendFitWith(y_axis, p.x, p.y);
            y_axis.ExtendFitWith(x_axis, p.y, p.x);
        }
    }
    const TGetter& Getter;
};

// Extends both axes with every finite point of two series.
template <typename TGetter1, typename TGetter2> struct Fitter2
{
    Fitter2(const TGetter1& getter1, const TGetter2& getter2) : Getter1(getter1), Getter2(getter2) {}
    void Fit(ImPlotAxis& x_axis, ImPlotAxis& y_axis) const
    {
        Fitter1<TGetter1>(Getter1).Fit(x_axis, y_axis);
        Fitter1<TGetter2>(Getter2).Fit(x_axis, y_axis);
    }
    const TGetter1& Getter1;
    const TGetter2& Getter2;
};

//-----------------------------------------------------------------------------
// [SECTION] Renderers and the primitive batcher
//-----------------------------------------------------------------------------

// What every renderer carries: its primitive count, the data-to-pixel transform of the current plot, and the
// indices and vertices each primitive takes. A renderer adds
//     void Init(ImDrawList&) const;                            once, before the first primitive
//     bool Render(ImDrawList&, const ImRect& cull, int prim) const;   false: culled, nothing written
// with its running state in mutable members.
struct RendererBase
{
    RendererBase(int prims, int idx_consumed, int vtx_consumed)
        : Prims(prims), IdxConsumed(idx_consumed), VtxConsumed(vtx_consumed)
    {
    }
    const int Prims;
    Transformer2 Transformer;
    const int IdxConsumed;
    const int VtxConsumed;
};

// Half width and texture coordinates of a line of the given weight on this draw list. With anti-aliased lines
// the font atlas' baked line texture gives the soft edge (the line grows by one pixel on each side); without,
// the line is a plain quad on the white pixel.
inline void GetLineRenderProps(const ImDrawList& draw_list, float weight, float& half_weight, ImVec2& uv0,
                               ImVec2& uv1)
{
    const bool aa = (draw_list.Flags & ImDrawListFlags_AntiAliasedLines) &&
                    (draw_list.Flags & ImDrawListFlags_AntiAliasedLinesUseTex) && draw_list._Data->TexUvLines;
    if (aa)
    {
        int w = (int)(weight + 0.5f);
        if (w < 1)
            w = 1;
        if (w < IM_DRAWLIST_TEX_LINES_WIDTH_MAX)
        {
            const ImVec4 tex = draw_list._Data->TexUvLines[w];
            uv0 = ImVec2(tex.x, tex.y);
            uv1 = ImVec2(tex.z, tex.w);
            half_weight = w * 0.5f + 1.0f;
            return;
        }
    }
    half_weight = (weight < 1.0f ? 1.0f : weight) * 0.5f;
    uv0 = uv1 = draw_list._Data->TexUvWhitePixel;
}

// One line segment as a quad: 4 vertices, 6 indices, written into reserved space.
inline void PrimLine(ImDrawList& draw_list, const ImVec2& p1, const ImVec2& p2, float half_weight, ImU32 col,
                     const ImVec2& uv0, const ImVec2& uv1)
{
    float dx = p2.x - p1.x;
    float dy = p2.y - p1.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f)
    {
        const float inv = 1.0f / sqrtf(d2);
        dx *= inv;
        dy *= inv;
    }
    dx *= half_weight;
    dy *= half_weight;
    ImDrawVert* v = draw_list._VtxWritePtr;
    v[0].pos = ImVec2(p1.x + dy, p1.y - dx);
    v[0].uv = uv0;
    v[0].col = col;
    v[1].pos = ImVec2(p2.x + dy, p2.y - dx);
    v[1].uv = uv0;
    v[1].col = col;
    v[2].pos = ImVec2(p2.x - dy, p2.y + dx);
    v[2].uv = uv1;
    v[2].col = col;
    v[3].pos = ImVec2(p1.x - dy, p1.y + dx);
    v[3].uv = uv1;
    v[3].col = col;
    draw_list._VtxWritePtr += 4;
    ImDrawIdx* i = draw_list._IdxWritePtr;
    const ImDrawIdx base = (ImDrawIdx)draw_list._VtxCurrentIdx;
    i[0] = base;
    i[1] = (ImDrawIdx)(base + 1);
    i[2] = (ImDrawIdx)(base + 2);
    i[3] = base;
    i[4] = (ImDrawIdx)(base + 2);
    i[5] = (ImDrawIdx)(base + 3);
    draw_list._IdxWritePtr += 6;
    draw_list._VtxCurrentIdx += 4;
}

// A polyline through the getter's points: count-1 segments of 4 vertices and 6 indices. Segments with a
// non-finite end or outside the cull rectangle write nothing.
template <class TGetter> struct RendererLineStrip : RendererBase
{
    RendererLineStrip(const TGetter& getter, ImU32 col, float weight)
        : RendererBase(getter.Count - 1, 6, 4), Getter(getter), Col(col), Weight(weight)
    {
        P1 = getter.Count > 0 ? this->Transformer(Getter(0)) : ImVec2(0, 0);
        HalfWeight = 0.5f;
    }
    void Init(ImDrawList& draw_list) const { GetLineRenderProps(draw_list, Weight, HalfWeight, UV0, UV1); }
    bool Render(ImDrawList& draw_list, const ImRect& cull_rect, int prim) const
    {
        const ImVec2 P2 = this->Transformer(Getter(prim + 1));
        const bool visible =
            IsFinite(P1) && IsFinite(P2) && cull_rect.Overlaps(ImRect(ImMin(P1, P2), ImMax(P1, P2)));
        if (visible)
            PrimLine(draw_list, P1, P2, HalfWeight, Col, UV0, UV1);
        P1 = P2;
        return visible;
    }
    const TGetter& Getter;
    const ImU32 Col;
    const float Weight;
    mutable float HalfWeight;
    mutable ImVec2 P1;
    mutable ImVec2 UV0, UV1;
};

// How many primitives of vtx_per vertices the draw list can take in one reservation: up to the window's item
// limit, or, when the renderer can offset vertices, up to a full 16-bit range (a new offset starts there).
// 0 when the window's list is full.
inline unsigned int GetPrimitiveRoom(const ImDrawList& draw_list, unsigned int vtx_per)
{
    if (draw_list.Flags & ImDrawListFlags_AllowVtxOffset)
    {
        const unsigned int used = draw_list._VtxCurrentIdx;
        return (used + vtx_per <= IMPLOT_DRAWLIST_VTX_MAX ? IMPLOT_DRAWLIST_VTX_MAX - used
                                                          : IMPLOT_DRAWLIST_VTX_MAX) /
               vtx_per;
    }
    const unsigned int used = draw_list._VtxCurrentIdx;
    return used < IMPLOT_DRAWLIST_VTX_LIMIT ? (IMPLOT_DRAWLIST_VTX_LIMIT - used) / vtx_per : 0u;
}

// Runs a renderer over all its primitives in order. Space is reserved in chunks that fit the draw list's
// 16-bit index range; culled primitives give theirs back. When the renderer cannot offset vertices and the
// window's list is full (IMPLOT_DRAWLIST_VTX_LIMIT), the remaining primitives are dropped instead of
// overflowing.
template <class TRenderer>
void RenderPrimitivesEx(const TRenderer& renderer, ImDrawList& draw_list, const ImRect& cull_rect)
{
    const unsigned int prims = renderer.Prims > 0 ? (unsigned int)renderer.Prims : 0u;
    const unsigned int idx_per = (unsigned int)renderer.IdxConsumed;
    const unsigned int vtx_per = (unsigned int)renderer.VtxConsumed;
    renderer.Init(draw_list);
    unsigned int prim = 0;
    while (prim < prims)
    {
        const unsigned int room = GetPrimitiveRoom(draw_list, vtx_per);
        if (room == 0)
            return;
        const unsigned int cnt = ImMin(room, prims - prim);
        draw_list.PrimReserve((int)(cnt * idx_per), (int)(cnt * vtx_per));
        unsigned int culled = 0;
        for (unsigned int i = 0; i < cnt; ++i)
            if (!renderer.Render(draw_list, cull_rect, (int)prim++))
                ++culled;
        draw_list.PrimUnreserve((int)(culled * idx_per), (int)(culled * vtx_per));
    }
}

// The renderer R over one getter, on the current plot's draw list, culled by its plot area.
template <template <class> class TRenderer, class TGetter, typename... Args>
void RenderPrimitives1(const TGetter& getter, Args... args)
{
    ImDrawList& draw_list = *ImGui::GetWindowDrawList();
    const ImRect& cull_rect = GetCurrentPlot()->PlotRect;
    RenderPrimitivesEx(TRenderer<TGetter>(getter, args...), draw_list, cull_rect);
}

// The renderer R over two getters, on the current plot's draw list, culled by its plot area.
template <template <class, class> class TRenderer, class TGetter1, class TGetter2, typename... Args>
void RenderPrimitives2(const TGetter1& getter1, const TGetter2& getter2, Args... args)
{
    ImDrawList& draw_list = *ImGui::GetWindowDrawList();
    const ImRect& cull_rect = GetCurrentPlot()->PlotRect;
    RenderPrimitivesEx(TRenderer<TGetter1, TGetter2>(getter1, getter2, args...), draw_list, cull_rect);
}

} // namespace ImPlot
