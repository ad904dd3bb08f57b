// The plotting layer's items: lines, infinite lines, shaded areas and plot text.
//
// Every item follows the same pattern (see implot_internal.h): BeginItemEx with a fitter, GetItemData for its
// resolved style, a renderer run through the primitive batcher, EndItem.
//
// Lines are the exception to the per-segment renderers because of their length: the program plots up to
// 10,000 points per line, several lines per plot, on a renderer whose draw lists hold at most 65,535
// vertices. PlotLine therefore reduces the points of each pixel column to that column's first, last, lowest
// and highest point (the same pixels get lit) and draws the result as one joined strip of two vertices per
// point. Its cost in vertices is bounded by the plot's width, whatever the number of points.
//
// Index of this file:
// [SECTION] Line decimation and strips
// [SECTION] PlotLine
// [SECTION] PlotInfLines
// [SECTION] PlotShadedG
// [SECTION] PlotText
// [SECTION] Template instantiations

#include "implot_internal.h"

namespace ImPlot
{

//-----------------------------------------------------------------------------
// [SECTION] Line decimation and strips
//-----------------------------------------------------------------------------

namespace
{

// Marks a gap in a decimated line (a non-finite point). Real points are finite and within +-1e30 pixels.
const ImVec2 kLineBreak(FLT_MAX, FLT_MAX);

// The points of a line that fall into one pixel column, reduced to four: the first, the last, the lowest and
// the highest value. Values are compared in plot units (the pixel mapping is monotonic), and only the kept
// points are converted to pixels.
struct ColumnRun
{
    int Col = 0;
    int IFirst = 0, ILast = 0, IMin = 0, IMax = 0; // indices into the series
    double YMin = 0, YMax = 0;

    void Start(int col, int i, double y)
    {
        Col = col;
        IFirst = ILast = IMin = IMax = i;
        YMin = YMax = y;
    }
    // Written as selects: on noisy data these comparisons are a coin toss, and a branch would mispredict.
    void Add(int i, double y)
    {
        ILast = i;
        const bool lower = y<YMin, higher = y> YMax;
        IMin = lower ? i : IMin;
        YMin = lower ? y : YMin;
        IMax = higher ? i : IMax;
        YMax = higher ? y : YMax;
    }
    // First, then the extremes in the order they occurred, then last; each point once.
    template <class TGetter>
    void Flush(const TGetter& getter, const Transformer2& transform, ImVector<ImVec2>& out) const
    {
        int keep[4];
        int n = 0;
        const int early = ImMin(IMin, IMax), late = ImMax(IMin, IMax);
        keep[n++] = IFirst;
        if (early != IFirst && early != ILast)
            keep[n++] = early;
        if (late != IFirst && late != ILast && late != early)
            keep[n++] = late;
        if (ILast != IFirst)
            keep[n++] = ILast;
        for (int k = 0; k < n; ++k)
        {
            const ImVec2 pos = transform(getter(keep[k]));
            out.push_back(IsFinite(pos) ? pos : kLineBreak); // data too far away for a double breaks the line
        }
    }
};

// The extent of a line's finite points, gathered while decimating it.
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

// One pass over the line: pixel positions reduced per pixel column of the plot area into out and, with kFit,
// the extent of its finite points. Points left and right of the area share one column each side, so the
// segments that enter and leave the area keep their true slope. Non-finite points break the line (or are
// skipped with skip_nan). This loop is the layer's per-point cost: it touches each point once and converts
// only kept points to pixels.
template <bool kFit, class TGetter>
void DecimateLine(const TGetter& getter, bool skip_nan, LineExtent& extent, ImVector<ImVec2>& out)
{
    const ImPlotPlot& plot = *GetCurrentPlot();
    const Transformer2 transform;
    const ImPlotAxis& x_axis = plot.Axes[plot.CurrentX];
    // Pixel column, relative to the plot area's left edge, of plot x: offset + scale * x.
    const double scale = x_axis.ScaleToPixel;
    const double offset = x_axis.PixelMin - plot.PlotRect.Min.x - scale * x_axis.Range.Min;
    const int width = ImMax(1, (int)ceilf(plot.PlotRect.GetWidth()));
    double x_min = HUGE_VAL, x_max = -HUGE_VAL, y_min = HUGE_VAL, y_max = -HUGE_VAL;
    out.resize(0);
    ColumnRun run;
    bool open = false;
    for (int i = 0; i < getter.Count; ++i)
    {
        const ImPlotPoint p = getter(i);
        if (!(p.x * 0.0 + p.y * 0.0 == 0.0)) // NaN for a NaN or an infinity in either: one test for both
        {
            if (!skip_nan)
            {
                if (open)
                    run.Flush(getter, transform, out);
                open = false;
                out.push_back(kLineBreak);
            }
            continue;
        }
        if (kFit)
        {
            x_min = p.x < x_min ? p.x : x_min;
            x_max = p.x > x_max ? p.x : x_max;
            y_min = p.y < y_min ? p.y : y_min;
            y_max = p.y > y_max ? p.y : y_max;
        }
        const double rel = offset + scale * p.x;
        const int col = rel < 0 ? -1 : rel >= width ? width : (int)rel;
        if (open && col == run.Col)
            run.Add(i, p.y);
        else
        {
            if (open)
                run.Flush(getter, transform, out);
            run.Start(col, i, p.y);
            open = true;
        }
    }
    if (open)
        run.Flush(getter, transform, out);
    if (kFit)
    {
        extent.XMin = x_min;
        extent.XMax = x_max;
        extent.YMin = y_min;
        extent.YMax = y_max;
    }
}

// Unit normals of the segments; a zero-length segment borrows its neighbour's. False when every segment has
// zero length (nothing to draw).
bool ComputeSegmentNormals(const ImVec2* pts, int n, ImVector<ImVec2>& normals)
{
    normals.resize(n - 1);
    int first_valid = -1;
    for (int s = 0; s < n - 1; ++s)
    {
        const float dx = pts[s + 1].x - pts[s].x;
        const float dy = pts[s + 1].y - pts[s].y;
        const float d2 = dx * dx + dy * dy;
        if (d2 > 1e-12f)
        {
            const float inv = 1.0f / sqrtf(d2);
            normals[s] = ImVec2(dy * inv, -dx * inv);
            if (first_valid < 0)
                first_valid = s;
        }
        else
            normals[s] = ImVec2(0, 0);
    }
    if (first_valid < 0)
        return false;
    for (int s = 0; s < first_valid; ++s)
        normals[s] = normals[first_valid];
    for (int s = first_valid + 1; s < n - 1; ++s)
        if (normals[s].x == 0 && normals[s].y == 0)
            normals[s] = normals[s - 1];
    return true;
}

// Offset of a strip vertex from its point: the average of the adjacent segment normals, lengthened so the
// strip keeps its width round a bend (at most twice, so that sharp spikes are not drawn longer than the
// data).
inline ImVec2 JoinNormal(const ImVector<ImVec2>& normals, int i, int n)
{
    if (i == 0)
        return normals[0];
    if (i == n - 1)
        return normals[n - 2];
    ImVec2 dm((normals[i - 1].x + normals[i].x) * 0.5f, (normals[i - 1].y + normals[i].y) * 0.5f);
    const float d2 = dm.x * dm.x + dm.y * dm.y;
    if (d2 > 1e-6f)
    {
        const float inv = ImMin(1.0f / d2, 4.0f);
        dm.x *= inv;
        dm.y *= inv;
    }
    return dm;
}

// One polyline as a joined strip: two vertices per point, six indices per segment. Written in chunks that
// each fit the 16-bit index range; without vertex offsets it stops at the window's vertex limit instead of
// overflowing.
void WriteStrip(ImDrawList& dl, const ImVec2* pts, int n, ImU32 col, float weight, ImVector<ImVec2>& normals)
{
    if (n < 2 || !ComputeSegmentNormals(pts, n, normals))
        return;
    float half = 0.5f;
    ImVec2 uv0, uv1;
    GetLineRenderProps(dl, weight, half, uv0, uv1);
    const bool can_offset = (dl.Flags & ImDrawListFlags_AllowVtxOffset) != 0;
    const unsigned int limit = can_offset ? 0xFFFFu : IMPLOT_DRAWLIST_VTX_LIMIT;
    const int kChunkPoints = 8192;
    int start = 0;
    while (start < n - 1)
    {
        int m = ImMin(n - start, kChunkPoints);
        const unsigned int room = dl._VtxCurrentIdx < limit ? (limit - dl._VtxCurrentIdx) / 2 : 0u;
        if (!can_offset && (unsigned int)m > room)
            m = (int)room; // out of room: draw what fits, drop the rest
        if (m < 2)
            return;
        dl.PrimReserve((m - 1) * 6, m * 2); // with vertex offsets this may start a new offset: base 0
        const unsigned int base = dl._VtxCurrentIdx;
        ImDrawVert* v = dl._VtxWritePtr;
        for (int k = 0; k < m; ++k)
        {
            const int i = start + k;
            const ImVec2 nrm = JoinNormal(normals, i, n);
            const ImVec2 off(nrm.x * half, nrm.y * half);
            v[0].pos = ImVec2(pts[i].x + off.x, pts[i].y + off.y);
            v[0].uv = uv0;
            v[0].col = col;
            v[1].pos = ImVec2(pts[i].x - off.x, pts[i].y - off.y);
            v[1].uv = uv1;
            v[1].col = col;
            v += 2;
        }
        dl._VtxWritePtr = v;
        ImDrawIdx* idx = dl._IdxWritePtr;
        for (int k = 0; k < m - 1; ++k)
        {
            const unsigned int b = base + 2u * (unsigned int)k;
            idx[0] = (ImDrawIdx)b;
            idx[1] = (ImDrawIdx)(b + 2);
            idx[2] = (ImDrawIdx)(b + 3);
            idx[3] = (ImDrawIdx)b;
            idx[4] = (ImDrawIdx)(b + 3);
            idx[5] = (ImDrawIdx)(b + 1);
            idx += 6;
        }
        dl._IdxWritePtr = idx;
        dl._VtxCurrentIdx += 2u * (unsigned int)m;
        start += m - 1; // the next chunk starts at this one's last point
    }
}

// Every run between line breaks as its own strip.
void WriteStrips(ImDrawList& dl, const ImVector<ImVec2>& pts, ImU32 col, float weight,
                 ImVector<ImVec2>& normals)
{
    int start = 0;
    for (int i = 0; i <= pts.Size; ++i)
    {
        if (i == pts.Size || (pts[i].x == kLineBreak.x && pts[i].y == kLineBreak.y))
        {
            WriteStrip(dl, pts.Data + start, i - start, col, weight, normals);
            start = i + 1;
        }
    }
}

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
        if (fit)
            DecimateLine<true>(getter, skip_nan, extent, gp.LinePoints);
        else
            DecimateLine<false>(getter, skip_nan, extent, gp.LinePoints);
        WriteStrips(*ImGui::GetWindowDrawList(), gp.LinePoints, ImGui::GetColorU32(s.Colors[ImPlotCol_Line]),
                    s.LineWeight, gp.LineNormals);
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
