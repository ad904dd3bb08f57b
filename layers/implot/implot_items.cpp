// The plotting layer's items: lines, infinite lines, shaded areas and plot text.
//
// Every item follows the same pattern (see implot_internal.h): BeginItemEx with a fitter, GetItemData for its
// resolved style, a renderer run through the primitive batcher, EndItem.
//
// Lines are the exception to the per-segment renderers because of their length: the program plots up to
// 10,000 points per line, several lines per plot, on a renderer whose draw lists hold at most 65,535
// vertices. PlotLine therefore reduces the points of each pixel column to that column's first, last, lowest
// and highest point and draws every piece as its own quad, so the line keeps its width at any turn: a segment
// where points are sparser than columns, the column's vertical extent where they are denser (see LineQuads).
// Its cost in vertices is bounded by the plot's width, whatever the number of points.
//
// Index of this file:
// [SECTION] Line reduction and quads
// [SECTION] PlotLine
// [SECTION] PlotInfLines
// [SECTION] PlotShadedG
// [SECTION] PlotText
// [SECTION] Template instantiations

#include "implot_internal.h"

namespace ImPlot
{

//-----------------------------------------------------------------------------
// [SECTION] Line reduction and quads
//-----------------------------------------------------------------------------

namespace
{
// The points of a line that fall into one pixel column: the first and the last, where the lowest and the
// highest value first occur, and how far the line travels up and down inside the column.
// Values are compared in plot units (the pixel mapping is monotonic), and only kept points are converted to
// pixels.
struct ColumnRun
{
    int Col = 0;
    int IFirst = 0, ILast = 0;
    int IMin = 0, IMax = 0; // indices into the series
    double YMin = 0, YMax = 0, YLast = 0;
    double Travel = 0; // sum of |dy| from the first point to the last

    void Start(int col, int i, double y)
    {
        Col = col;
        IFirst = ILast = IMin = IMax = i;
        YMin = YMax = YLast = y;
        Travel = 0;
    }
    // Written as selects: on noisy data these comparisons are a coin toss, and a branch would mispredict.
    void Add(int i, double y)
    {
        ILast = i;
        Travel += fabs(y - YLast);
        YLast = y;
        const bool lower = y<YMin, higher = y> YMax;
        IMin = lower ? i : IMin;
        YMin = lower ? y : YMin;
        IMax = higher ? i : IMax;
        YMax = higher ? y : YMax;
    }
};

// The extent of a line's finite points, gathered while reducing it.
struct LineExtent
{
    double XMin = HUGE_VAL, XMax = -HUGE_VAL, YMin = HUGE_VAL, YMax = -HUGE_VAL;
    void ExtendAxes(ImPlotAxis& x_axis, ImPlotAxis& y_axis) const
    {
        x_axis.ExtendFit(XMin);
        x_axis.ExtendFit(XMax);
        y_axis.ExtendFit(YMin);
        y_axis.ExtendFit(YMax);
    }
};

// A line as the quads it is drawn with, each a straight piece of line of the line weight:
//   - a segment between two consecutive points, where points are sparser than pixel columns;
//   - for a column of several points that, give or take a pixel or two of wiggle, runs in one direction
//     (a smooth stretch however steep, a square wave's edge, a ramp's drop): the segment of that run, from
//     where it leaves one extreme to where it reaches the other;
//   - for a column that turns up and down (noise): its whole vertical extent, as wide as its points lie
//     apart plus the line weight, which is what drawing each of its segments covers.
// A column's piece starts at the previous column's last point when that is a neighbour, so the line has no
// gap at the joint. The cost is at most about one quad per pixel column, whatever the number of points.
struct LineQuads
{
    ImVector<ImPlotLineQuad>& Out;
    float HalfWeight; // half the line weight in pixels (at least half a pixel)
    double PixelsPerUnitY;
    bool HasPrev = false;
    ImVec2 Prev;

    LineQuads(ImVector<ImPlotLineQuad>& out, float weight, double pixels_per_unit_y)
        : Out(out), HalfWeight(ImMax(weight, 1.0f) * 0.5f), PixelsPerUnitY(fabs(pixels_per_unit_y))
    {
        Out.resize(0);
    }
    void Break() { HasPrev = false; }
    void Segment(const ImVec2& a, const ImVec2& b) { Out.push_back(ImPlotLineQuad{a, b, 0.0f}); }

    // Only the points a column's piece needs are converted to pixels: the first and the last, and for a run
    // the two ends of its segment; the extremes' heights come from their values.
    template <class TGetter>
    void Flush(const ColumnRun& run, const TGetter& getter, const Transformer2& transform)
    {
        const ImVec2 first = transform(getter(run.IFirst));
        if (!IsFinite(first)) // data too far away for a double breaks the line
        {
            Break();
            return;
        }
        if (run.IFirst == run.ILast)
        {
            if (HasPrev)
                Segment(Prev, first);
            Prev = first;
            HasPrev = true;
            return;
        }
        const ImVec2 last = transform(getter(run.ILast));
        const float y_low = transform.Ty(run.YMin), y_high = transform.Ty(run.YMax);
        if (!IsFinite(last) || !IsFinite(ImVec2(y_low, y_high)))
        {
            Break();
            return;
        }
        // Where the line enters this column: the previous column's last point when it is a neighbour; one
        // farther away, on either side (the data's x may run backwards), gets a segment of its own, with its
        // true slope.
        const bool joined = HasPrev && fabsf(first.x - Prev.x) <= 1.5f;
        if (HasPrev && !joined)
            Segment(Prev, first);
        const ImVec2 joint = Prev;
        Prev = last;
        HasPrev = true;

        // The extremes, the joint counting as a point before the column's first (index -1). v() grows with
        // the value whichever way the axis runs.
        const float dir = y_high < y_low ? -1.0f : 1.0f;
        float v_lo = y_low * dir, v_hi = y_high * dir;
        int lo = run.IMin, hi = run.IMax;
        float travel = (float)(run.Travel * PixelsPerUnitY);
        if (joined)
        {
            const float v = joint.y * dir;
            travel += fabsf(first.y - joint.y);
            if (v <= v_lo)
            {
                lo = -1;
                v_lo = v;
            }
            if (v >= v_hi)
            {
                hi = -1;
                v_hi = v;
            }
        }
        const float range = v_hi - v_lo;

        // One run from one extreme to the other, with little travel besides: the segment between them.
        const float kWiggle = 2.0f;
        if (lo != hi && travel - range <= range * 0.25f + kWiggle)
        {
            auto at = [&](int i) {
                return i < 0 ? joint : i == run.IFirst ? first : i == run.ILast ? last : transform(getter(i));
            };
            Segment(at(ImMin(lo, hi)), at(ImMax(lo, hi)));
            return;
        }
        // Turns (or a flat stretch): the whole extent, as wide as the points lie apart.
        const ImVec2 start = joined ? joint : first;
        const float x0 = ImMin(start.x, last.x), x1 = ImMax(start.x, last.x);
        const float x = (x0 + x1) * 0.5f;
        const float top = ImMin(v_lo * dir, v_hi * dir), bottom = ImMax(v_lo * dir, v_hi * dir);
        Out.push_back(ImPlotLineQuad{ImVec2(x, top - HalfWeight), ImVec2(x, bottom + HalfWeight), x1 - x0});
    }
};

// Three lines of these stay within a window's vertex budget (see IMPLOT_DRAWLIST_VTX_LIMIT) in plot areas up
// to 3,980 pixels wide; wider ones draw what fits.
const int kExactPoints = 4000;
const float kExactPerColumn = 1.2f;
} // namespace

// The points that follow point i in its column, taken in one tight loop where the line is two contiguous
// float arrays (the program's case): a point whose x lies between two bounds that both fall into the column
// falls into it too, since the column of x never decreases with x, so no point's column is computed. The
// first point outside the bounds, or not finite, is left to the caller's loop. Returns the last point taken.
template <bool kFit, class TGetter, class TColumn>
static int prv_columnRest(const TGetter&, const TColumn&, int, double, int i, ColumnRun&, double&, double&)
{
    return i;
}

template <bool kFit, class TColumn>
static int prv_columnRest(const GetterXY<IndexerLin<float>, IndexerLin<float>>& getter, const TColumn& column,
                          int col, double edge, int i, ColumnRun& run, double& x_min, double& x_max)
{
    const float* xs = getter.IndxerX.Data;
    const float* ys = getter.IndxerY.Data;
    const float x0 = xs[i]; // in column col: the left bound
    // The right bound: a float at or just below the column's far edge whose column is still this one.
    float x1 = (float)edge;
    for (int tries = 0; tries < 4 && column((double)x1) != col; ++tries)
        x1 = nextafterf(x1, -HUGE_VALF);
    if (column((double)x1) != col)
        return i;
    float hi = x0;
    int k = i + 1;
    for (; k < getter.Count; ++k)
    {
        const float x = xs[k], y = ys[k];
        if (!(x >= x0 && x <= x1) || !(y * 0.0f == 0.0f))
            break;
        hi = x > hi ? x : hi;
        run.Add(k, (double)y);
    }
    (void)x_min; // x0 is the lowest, and already counted
    if (kFit)
        x_max = (double)hi > x_max ? (double)hi : x_max;
    return k - 1;
}

// One pass over the line: its quads, reduced per pixel column of the plot area, and, with kFit, the extent of
// its finite points. Points left and right of the area share one column each side, so the pieces that enter
// and leave the area keep their true slope. Non-finite points break the line (or are skipped with skip_nan).
// This loop is the layer's per-point cost: it touches each point once and converts only kept points to
// pixels.
template <bool kFit, class TGetter>
static void prv_reduceLine(const TGetter& getter, bool skip_nan, LineExtent& extent, LineQuads& quads)
{
    const ImPlotPlot& plot = *GetCurrentPlot();
    const Transformer2 transform;
    const ImPlotAxis& x_axis = plot.Axes[plot.CurrentX];
    // Pixel column, relative to the plot area's left edge, of plot x: offset + scale * x.
    const double scale = x_axis.ScaleToPixel;
    const double offset = x_axis.PixelMin - plot.PlotRect.Min.x - scale * x_axis.Range.Min;
    const int width = ImMax(1, (int)ceilf(plot.PlotRect.GetWidth()));
    // Lines that the window can afford segment by segment are drawn that way, exactly; longer ones per
    // column. Either way a line costs at most about max(kExactPoints, kExactPerColumn * width) quads.
    const bool per_column = getter.Count > ImMax(kExactPoints, (int)(kExactPerColumn * (float)width));
    auto column = [&](double x)
    {
        const double rel = offset + scale * x;
        return rel < 0 ? -1 : rel >= width ? width : (int)rel;
    };
    // Where columns hold several points each, finding a column's bounds once costs less than placing its
    // points one by one; where they hold two or three it costs more.
    const bool dense = per_column && getter.Count >= 6 * width;
    double x_min = HUGE_VAL, x_max = -HUGE_VAL, y_min = HUGE_VAL, y_max = -HUGE_VAL;
    ColumnRun run;
    bool open = false;
    // The values' extent is gathered per column: every finite point belongs to one. Flush takes a copy, so
    // that the running column never has its address taken and stays in registers through the loop.
    auto flush = [&]
    {
        if (kFit)
        {
            y_min = run.YMin < y_min ? run.YMin : y_min;
            y_max = run.YMax > y_max ? run.YMax : y_max;
        }
        const ColumnRun done = run;
        quads.Flush(done, getter, transform);
    };
    for (int i = 0; i < getter.Count; ++i)
    {
        const ImPlotPoint p = getter(i);
        if (!(p.x * 0.0 + p.y * 0.0 == 0.0)) // NaN for a NaN or an infinity in either: one test for both
        {
            if (!skip_nan)
            {
                if (open)
                    flush();
                open = false;
                quads.Break();
            }
            continue;
        }
        if (kFit)
        {
            x_min = p.x < x_min ? p.x : x_min;
            x_max = p.x > x_max ? p.x : x_max;
        }
        const int col = column(p.x);
        if (open && col == run.Col && per_column)
            run.Add(i, p.y);
        else
        {
            if (open)
                flush();
            run.Start(col, i, p.y);
            open = true;
            if (dense)
                i = prv_columnRest<kFit>(getter, column, col, ((double)(col + 1) - offset) / scale, i, run,
                                         x_min, x_max);
        }
    }
    if (open)
        flush();
    if (kFit)
    {
        extent.XMin = x_min;
        extent.XMax = x_max;
        extent.YMin = y_min;
        extent.YMax = y_max;
    }
}

// Draws the quads that reach into the cull rectangle, as many as the window's draw list has room for.
static void prv_writeLineQuads(ImDrawList& dl, const ImRect& cull_rect, const ImVector<ImPlotLineQuad>& quads,
                               ImU32 col, float weight)
{
    float half = 0.5f;
    ImVec2 uv0, uv1;
    GetLineRenderProps(dl, weight, half, uv0, uv1);
    int i = 0;
    while (i < quads.Size)
    {
        const int room = (int)GetPrimitiveRoom(dl, 4);
        if (room == 0)
            return; // the window's list is full: draw what fits, drop the rest
        const int cnt = ImMin(room, quads.Size - i);
        dl.PrimReserve(cnt * 6, cnt * 4);
        int culled = 0;
        for (int k = 0; k < cnt; ++k, ++i)
        {
            const ImPlotLineQuad& q = quads[i];
            const float reach = half + q.Extra * 0.5f;
            const ImRect bounds(ImMin(q.P1, q.P2) - ImVec2(reach, reach),
                                ImMax(q.P1, q.P2) + ImVec2(reach, reach));
            if (!cull_rect.Overlaps(bounds))
            {
                ++culled;
                continue;
            }
            if (q.Extra > 0.0f)
            {
                // A column's extent is a line as wide as the column's points lie apart: its own weight's
                // texture keeps the soft edge one pixel wide, as on every other piece.
                float col_half = 0.5f;
                ImVec2 col_uv0, col_uv1;
                GetLineRenderProps(dl, weight + q.Extra, col_half, col_uv0, col_uv1);
                PrimLine(dl, q.P1, q.P2, col_half, col, col_uv0, col_uv1);
            }
            else
                PrimLine(dl, q.P1, q.P2, half, col, uv0, uv1);
        }
        dl.PrimUnreserve(culled * 6, culled * 4);
    }
}

namespace
{

//-----------------------------------------------------------------------------
// [SECTION] PlotLine
//-----------------------------------------------------------------------------

// Lines fit and decimate in one pass over their points (the item machinery's fitter would be a second one).
template <class TGetter> void PlotLineEx(const char* label_id, const TGetter& getter, ImPlotLineFlags flags)
{
    if (!BeginItem(label_id, flags, ImPlotCol_Line))
        return;
    ImPlotContext& gp = *GImPlot;
    ImPlotPlot& plot = *gp.CurrentPlot;
    ImPlotAxis& x_axis = plot.Axes[plot.CurrentX];
    ImPlotAxis& y_axis = plot.Axes[plot.CurrentY];
    const ImPlotNextItemData& s = GetItemData();
    bool fit = plot.FitThisFrame && !(flags & ImPlotItemFlags_NoFit);
    if (fit && ((x_axis.Flags | y_axis.Flags) & ImPlotAxisFlags_RangeFit))
    {
        Fitter1<TGetter>(getter).Fit(x_axis, y_axis); // each point depends on the other axis' range
        fit = false;
    }
    LineExtent extent;
    if (s.RenderLine && getter.Count > 1)
    {
        const bool skip_nan = (flags & ImPlotLineFlags_SkipNaN) != 0;
        LineQuads quads(gp.LineQuads, s.LineWeight, y_axis.ScaleToPixel);
        if (fit)
            prv_reduceLine<true>(getter, skip_nan, extent, quads);
        else
            prv_reduceLine<false>(getter, skip_nan, extent, quads);
        prv_writeLineQuads(*ImGui::GetWindowDrawList(), plot.PlotRect, gp.LineQuads,
                           ImGui::GetColorU32(s.Colors[ImPlotCol_Line]), s.LineWeight);
        if (fit)
            extent.ExtendAxes(x_axis, y_axis);
    }
    else if (fit)
        Fitter1<TGetter>(getter).Fit(x_axis, y_axis);
    EndItem();
}

//-----------------------------------------------------------------------------
// [SECTION] PlotInfLines
//-----------------------------------------------------------------------------

// The values extend the fit of the axis they lie on.
template <typename TIndexer> struct FitterInfLines
{
    FitterInfLines(const TIndexer& values, int count, bool horizontal)
        : Values(values), Count(count), Horizontal(horizontal)
    {
    }
    void Fit(ImPlotAxis& x_axis, ImPlotAxis& y_axis) const
    {
        ImPlotAxis& axis = Horizontal ? y_axis : x_axis;
        for (int i = 0; i < Count; ++i)
            axis.ExtendFit(Values(i));
    }
    const TIndexer& Values;
    const int Count;
    const bool Horizontal;
};

// One line across the whole plot area per value: 4 vertices, 6 indices.
template <typename TIndexer> struct RendererInfLines : RendererBase
{
    RendererInfLines(const TIndexer& values, int count, bool horizontal, ImU32 col, float weight)
        : RendererBase(count, 6, 4), Values(values), Horizontal(horizontal), Col(col), Weight(weight)
    {
    }
    void Init(ImDrawList& dl) const { GetLineRenderProps(dl, Weight, HalfWeight, UV0, UV1); }
    bool Render(ImDrawList& dl, const ImRect& cull_rect, int prim) const
    {
        const double v = Values(prim);
        if (!IsFinite(v))
            return false;
        if (Horizontal)
        {
            const float y = this->Transformer.Ty(v);
            if (y < cull_rect.Min.y - HalfWeight || y > cull_rect.Max.y + HalfWeight)
                return false;
            PrimLine(dl, ImVec2(cull_rect.Min.x, y), ImVec2(cull_rect.Max.x, y), HalfWeight, Col, UV0, UV1);
        }
        else
        {
            const float x = this->Transformer.Tx(v);
            if (x < cull_rect.Min.x - HalfWeight || x > cull_rect.Max.x + HalfWeight)
                return false;
            PrimLine(dl, ImVec2(x, cull_rect.Min.y), ImVec2(x, cull_rect.Max.y), HalfWeight, Col, UV0, UV1);
        }
        return true;
    }
    const TIndexer& Values;
    const bool Horizontal;
    const ImU32 Col;
    const float Weight;
    mutable float HalfWeight = 0.5f;
    mutable ImVec2 UV0, UV1;
};

//-----------------------------------------------------------------------------
// [SECTION] PlotShadedG
//-----------------------------------------------------------------------------

// The area between two series, one segment per primitive: a quad, or two triangles meeting where the series
// cross. 5 vertices, 6 indices.
template <class TGetter1, class TGetter2> struct RendererShaded : RendererBase
{
    RendererShaded(const TGetter1& getter1, const TGetter2& getter2, ImU32 col)
        : RendererBase(ImMin(getter1.Count, getter2.Count) - 1, 6, 5), Getter1(getter1), Getter2(getter2),
          Col(col)
    {
        const bool any = ImMin(getter1.Count, getter2.Count) > 0;
        P11 = any ? this->Transformer(Getter1(0)) : ImVec2(0, 0);
        P12 = any ? this->Transformer(Getter2(0)) : ImVec2(0, 0);
    }
    void Init(ImDrawList& dl) const { UV = dl._Data->TexUvWhitePixel; }
    bool Render(ImDrawList& dl, const ImRect& cull_rect, int prim) const
    {
        const ImVec2 P21 = this->Transformer(Getter1(prim + 1));
        const ImVec2 P22 = this->Transformer(Getter2(prim + 1));
        const bool finite = IsFinite(P11) && IsFinite(P12) && IsFinite(P21) && IsFinite(P22);
        const ImRect rect(ImMin(ImMin(P11, P12), ImMin(P21, P22)), ImMax(ImMax(P11, P12), ImMax(P21, P22)));
        if (!finite || !cull_rect.Overlaps(rect))
        {
            P11 = P21;
            P12 = P22;
            return false;
        }
        const int cross = ((P11.y > P12.y && P22.y > P21.y) || (P12.y > P11.y && P21.y > P22.y)) ? 1 : 0;
        ImVec2 X = cross ? Intersection(P11, P21, P12, P22) : ImVec2(0, 0);
        if (!IsFinite(X))
            X = ImVec2((P11.x + P21.x) * 0.5f, (P11.y + P21.y) * 0.5f);
        const ImVec2 pos[5] = {P11, P21, X, P12, P22};
        ImDrawVert* v = dl._VtxWritePtr;
        for (int k = 0; k < 5; ++k)
        {
            v[k].pos = pos[k];
            v[k].uv = UV;
            v[k].col = Col;
        }
        dl._VtxWritePtr += 5;
        const unsigned int b = dl._VtxCurrentIdx;
        ImDrawIdx* idx = dl._IdxWritePtr;
        idx[0] = (ImDrawIdx)b;
        idx[1] = (ImDrawIdx)(b + 1 + cross);
        idx[2] = (ImDrawIdx)(b + 3);
        idx[3] = (ImDrawIdx)(b + 1);
        idx[4] = (ImDrawIdx)(b + 4);
        idx[5] = (ImDrawIdx)(b + 3 - cross);
        dl._IdxWritePtr += 6;
        dl._VtxCurrentIdx += 5;
        P11 = P21;
        P12 = P22;
        return true;
    }
    const TGetter1& Getter1;
    const TGetter2& Getter2;
    const ImU32 Col;
    mutable ImVec2 P11, P12, UV;
};

} // namespace

void PlotShadedG(const char* label_id, ImPlotGetter getter1, void* data1, ImPlotGetter getter2, void* data2,
                 int count, ImPlotShadedFlags flags)
{
    const GetterFuncPtr g1(getter1, data1, count);
    const GetterFuncPtr g2(getter2, data2, count);
    if (!BeginItemEx(label_id, Fitter2<GetterFuncPtr, GetterFuncPtr>(g1, g2), flags, ImPlotCol_Fill))
        return;
    const ImPlotNextItemData& s = GetItemData();
    if (s.RenderFill && count > 1)
        RenderPrimitives2<RendererShaded>(g1, g2, ImGui::GetColorU32(s.Colors[ImPlotCol_Fill]));
    EndItem();
}

//-----------------------------------------------------------------------------
// [SECTION] PlotText
//-----------------------------------------------------------------------------

void PlotText(const char* text, double x, double y, const ImVec2& pix_offset, ImPlotTextFlags flags)
{
    IM_ASSERT(GetCurrentPlot() != nullptr && "PlotText() goes between BeginPlot() and EndPlot()");
    if (GetCurrentPlot() == nullptr)
        return;
    SetupLock();
    const ImPlotPlot& plot = *GetCurrentPlot();
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    const ImU32 col = GetStyleColorU32(ImPlotCol_InlayText);
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 at = PlotToPixels(x, y) + pix_offset;
    dl.PushClipRect(plot.PlotRect.Min, plot.PlotRect.Max, true);
    if (flags & ImPlotTextFlags_Vertical)
        AddTextVertical(&dl, ImVec2(at.x - size.y * 0.5f, at.y + size.x * 0.5f), col, text);
    else
        dl.AddText(ImVec2(IM_FLOOR(at.x - size.x * 0.5f), IM_FLOOR(at.y - size.y * 0.5f)), col, text);
    dl.PopClipRect();
}

//-----------------------------------------------------------------------------
// [SECTION] Template instantiations
//-----------------------------------------------------------------------------

template <typename T>
void PlotLine(const char* label_id, const T* xs, const T* ys, int count, ImPlotLineFlags flags, int offset,
              int stride)
{
    if (count < 0 || xs == nullptr || ys == nullptr)
        count = 0;
    if (offset == 0 && stride == (int)sizeof(T))
    {
        // The program's case: contiguous arrays, read without index arithmetic.
        const GetterXY<IndexerLin<T>, IndexerLin<T>> getter(IndexerLin<T>(xs), IndexerLin<T>(ys), count);
        PlotLineEx(label_id, getter, flags);
    }
    else
    {
        const GetterXY<IndexerIdx<T>, IndexerIdx<T>> getter(IndexerIdx<T>(xs, count, offset, stride),
                                                            IndexerIdx<T>(ys, count, offset, stride), count);
        PlotLineEx(label_id, getter, flags);
    }
}

template <typename T>
void PlotInfLines(const char* label_id, const T* values, int count, ImPlotInfLinesFlags flags, int offset,
                  int stride)
{
    if (count < 0 || values == nullptr)
        count = 0;
    const IndexerIdx<T> indexer(values, count, offset, stride);
    const bool horizontal = (flags & ImPlotInfLinesFlags_Horizontal) != 0;
    if (!BeginItemEx(label_id, FitterInfLines<IndexerIdx<T>>(indexer, count, horizontal), flags,
                     ImPlotCol_Line))
        return;
    const ImPlotNextItemData& s = GetItemData();
    if (s.RenderLine)
        RenderPrimitivesEx(RendererInfLines<IndexerIdx<T>>(indexer, count, horizontal,
                                                           ImGui::GetColorU32(s.Colors[ImPlotCol_Line]),
                                                           s.LineWeight),
                           *ImGui::GetWindowDrawList(), GetCurrentPlot()->PlotRect);
    EndItem();
}

template IMPLOT_API void PlotLine<float>(const char*, const float*, const float*, int, ImPlotLineFlags, int,
                                         int);
template IMPLOT_API void PlotLine<double>(const char*, const double*, const double*, int, ImPlotLineFlags,
                                          int, int);
template IMPLOT_API void PlotInfLines<float>(const char*, const float*, int, ImPlotInfLinesFlags, int, int);
template IMPLOT_API void PlotInfLines<double>(const char*, const double*, int, ImPlotInfLinesFlags, int, int);

} // namespace ImPlot
