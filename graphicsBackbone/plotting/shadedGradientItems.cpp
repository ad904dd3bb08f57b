// Gradient-shaded area items (see shadedGradientItems.h), built on the plotting layer's item machinery.
//
// One primitive is the segment between points i and i+1 of both series: five vertices (the four end points
// and, where the series swap their vertical order inside the segment, their crossing point) and six indices:
// the quad 0 1 3 / 1 4 3, or the two wedges 0 2 3 / 1 4 2 that meet at the crossing.
//
// Index of this file:
// [SECTION] Opacity rule
// [SECTION] Renderers
// [SECTION] Item templates
// [SECTION] Entry points

#include "shadedGradientItems.h"

#include "implot_internal.h"

#include <initializer_list>

namespace ImPlot
{

//-----------------------------------------------------------------------------
// [SECTION] Opacity rule
//-----------------------------------------------------------------------------

static inline ImU32 prv_withAlpha(ImU32 col, unsigned int alpha)
{
    return (col & ~IM_COL32_A_MASK) | ((ImU32)alpha << IM_COL32_A_SHIFT);
}

// The colour of a vertex with value y under the global rule: t is y's place in [min_y, max_y]; positive
// values take t of the colour's alpha, negative ones 1 - t. A getter may return NaN or an infinity: t is then
// not a number, and converting that to an integer alpha would be undefined, so a non-finite t counts as 0.
// (Such points are culled before any vertex is written; the crossing vertex at value 0 always has a finite
// t.)
static inline ImU32 prv_globalOpacityColor(ImU32 col, double y, double min_y, double max_y)
{
    double t = (y - min_y) / (max_y - min_y);
    if (!IsFinite(t))
        t = 0;
    const float tf = (float)ImClamp(t, 0.0, 1.0);
    const float a = (float)((col & IM_COL32_A_MASK) >> IM_COL32_A_SHIFT);
    const float alpha = y >= 0 ? a * tf : a * (1.0f - tf);
    return prv_withAlpha(col, (unsigned int)alpha);
}

//-----------------------------------------------------------------------------
// [SECTION] Renderers
//-----------------------------------------------------------------------------

// Pixel positions of the segment's far ends; false when the segment is to be culled: a non-finite end (drawn
// as a gap) or no overlap with the plot area.
static inline bool prv_segmentVisible(const ImRect& cull_rect, const ImVec2& p11, const ImVec2& p12,
                                      const ImVec2& p21, const ImVec2& p22)
{
    if (!IsFinite(p11) || !IsFinite(p12) || !IsFinite(p21) || !IsFinite(p22))
        return false;
    const ImRect rect(ImMin(ImMin(p11, p12), ImMin(p21, p22)), ImMax(ImMax(p11, p12), ImMax(p21, p22)));
    return cull_rect.Overlaps(rect);
}

// 1 when the series swap their vertical order inside the segment.
static inline int prv_segmentCrosses(const ImVec2& p11, const ImVec2& p12, const ImVec2& p21,
                                     const ImVec2& p22)
{
    return ((p11.y > p12.y && p22.y > p21.y) || (p12.y > p11.y && p21.y > p22.y)) ? 1 : 0;
}

// The crossing point of a crossing segment. Should both ends be vertical on the same column the lines have no
// single crossing; the wedges then have no area and the point only has to be finite.
static inline ImVec2 prv_segmentCrossing(const ImVec2& p11, const ImVec2& p12, const ImVec2& p21,
                                         const ImVec2& p22)
{
    const ImVec2 x = Intersection(p11, p21, p12, p22);
    return IsFinite(x) ? x : ImVec2((p11.x + p21.x) * 0.5f, (p11.y + p21.y) * 0.5f);
}

static inline void prv_writeSegment(ImDrawList& dl, const ImVec2 (&pos)[5], const ImU32 (&col)[5],
                                    const ImVec2& uv, int cross)
{
    ImDrawVert* v = dl._VtxWritePtr;
    for (int k = 0; k < 5; ++k)
    {
        v[k].pos = pos[k];
        v[k].uv = uv;
        v[k].col = col[k];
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
}

// The walk both fill renderers share: one segment of the two series per primitive, culled where it is off the
// plot area or not finite, with the crossing point where the series swap places. TShader::Shade places and
// colours the segment's five vertices.
template <class TShader, class TGetter1, class TGetter2> struct RendererShadedSegments : RendererBase
{
    RendererShadedSegments(const TGetter1& getter1, const TGetter2& getter2, ImU32 col)
        : RendererBase(ImMin(getter1.Count, getter2.Count) - 1, 6, 5), Getter1(getter1), Getter2(getter2),
          Col(col)
    {
        const int count = ImMin(getter1.Count, getter2.Count);
        P11 = count > 0 ? this->Transformer(Getter1(0)) : ImVec2(0, 0);
        P12 = count > 0 ? this->Transformer(Getter2(0)) : ImVec2(0, 0);
    }
    void Init(ImDrawList& dl) const { UV = dl._Data->TexUvWhitePixel; }
    bool Render(ImDrawList& dl, const ImRect& cull_rect, int prim) const
    {
        const ImVec2 P21 = this->Transformer(Getter1(prim + 1));
        const ImVec2 P22 = this->Transformer(Getter2(prim + 1));
        const bool visible = prv_segmentVisible(cull_rect, P11, P12, P21, P22);
        if (visible)
        {
            const int cross = prv_segmentCrosses(P11, P12, P21, P22);
            const ImVec2 X = cross ? prv_segmentCrossing(P11, P12, P21, P22) : ImVec2(0, 0);
            ImVec2 pos[5];
            ImU32 col[5];
            static_cast<const TShader&>(*this).Shade(prim, P21, P22, X, pos, col);
            prv_writeSegment(dl, pos, col, UV, cross);
        }
        P11 = P21;
        P12 = P22;
        return visible;
    }
    const TGetter1& Getter1;
    const TGetter2& Getter2;
    const ImU32 Col;
    mutable ImVec2 P11, P12;
    mutable ImVec2 UV;
};

// Global gradient: each vertex's opacity follows its value within the range of both series.
template <class TGetter1, class TGetter2>
struct RendererShadedGradient
    : RendererShadedSegments<RendererShadedGradient<TGetter1, TGetter2>, TGetter1, TGetter2>
{
    RendererShadedGradient(const TGetter1& getter1, const TGetter2& getter2, ImU32 col)
        : RendererShadedSegments<RendererShadedGradient, TGetter1, TGetter2>(getter1, getter2, col)
    {
        // The value range of both series. Non-finite values draw nothing, so they do not stretch the range of
        // the values that are drawn.
        const int count = ImMin(getter1.Count, getter2.Count);
        MinY = DBL_MAX;
        MaxY = -DBL_MAX;
        for (int i = 0; i < count; ++i)
        {
            for (const double y : {getter1(i).y, getter2(i).y})
            {
                if (!IsFinite(y))
                    continue;
                MinY = ImMin(MinY, y);
                MaxY = ImMax(MaxY, y);
            }
        }
        if (MinY >= MaxY)
        {
            MinY = 0;
            MaxY = 1;
        }
    }
    void Shade(int prim, const ImVec2& P21, const ImVec2& P22, const ImVec2& X, ImVec2 (&pos)[5],
               ImU32 (&col)[5]) const
    {
        pos[0] = this->P11;
        pos[1] = P21;
        pos[2] = X;
        pos[3] = this->P12;
        pos[4] = P22;
        col[0] = prv_globalOpacityColor(this->Col, this->Getter1(prim).y, MinY, MaxY);
        col[1] = prv_globalOpacityColor(this->Col, this->Getter1(prim + 1).y, MinY, MaxY);
        col[2] = prv_globalOpacityColor(this->Col, 0.0, MinY, MaxY);
        col[3] = prv_globalOpacityColor(this->Col, this->Getter2(prim).y, MinY, MaxY);
        col[4] = prv_globalOpacityColor(this->Col, this->Getter2(prim + 1).y, MinY, MaxY);
    }
    double MinY, MaxY;
};

// Local gradient: every segment fades from the full colour along its upper edge to transparent along its
// lower edge, whichever series is on top; reversed where series 1 is negative at either end.
template <class TGetter1, class TGetter2>
struct RendererShadedGradientLocal
    : RendererShadedSegments<RendererShadedGradientLocal<TGetter1, TGetter2>, TGetter1, TGetter2>
{
    RendererShadedGradientLocal(const TGetter1& getter1, const TGetter2& getter2, ImU32 col)
        : RendererShadedSegments<RendererShadedGradientLocal, TGetter1, TGetter2>(getter1, getter2, col)
    {
    }
    void Shade(int prim, const ImVec2& P21, const ImVec2& P22, const ImVec2& X, ImVec2 (&pos)[5],
               ImU32 (&col)[5]) const
    {
        const ImVec2& P11 = this->P11;
        const ImVec2& P12 = this->P12;
        ImU32 upper = this->Col;
        ImU32 lower = prv_withAlpha(this->Col, 0);
        if (!(this->Getter1(prim).y >= 0 && this->Getter1(prim + 1).y >= 0))
            ImSwap(upper, lower);
        // A smaller pixel y is higher on screen; on equal heights series 2 counts as the upper one.
        pos[0] = P11.y < P12.y ? P11 : P12;
        pos[1] = P21.y < P22.y ? P21 : P22;
        pos[2] = X;
        pos[3] = P11.y >= P12.y ? P11 : P12;
        pos[4] = P21.y >= P22.y ? P21 : P22;
        col[0] = col[1] = col[2] = upper;
        col[3] = col[4] = lower;
    }
};

//-----------------------------------------------------------------------------
// [SECTION] Item templates
//-----------------------------------------------------------------------------

// The items differ in their fill renderer and in the finish: the global and local items fill at 0.3 of the
// fill colour's opacity and draw a brightened outline along series 1, the pure one fills at the full colour
// and draws no outline.
enum class GradientFinish
{
    FadedWithOutline,
    Pure,
};

template <template <class, class> class TRenderer, typename TGetter1, typename TGetter2>
static void prv_plotShadedGradientItem(const char* label_id, const TGetter1& getter1, const TGetter2& getter2,
                                       int flags, GradientFinish finish)
{
    if (!BeginItemEx(label_id, Fitter2<TGetter1, TGetter2>(getter1, getter2), flags, ImPlotCol_Fill))
        return;
    if (getter1.Count <= 0 || getter2.Count <= 0)
    {
        EndItem();
        return;
    }
    const bool pure = finish == GradientFinish::Pure;
    const ImPlotNextItemData& s = GetItemData();
    if (s.RenderFill)
    {
        ImVec4 fill = s.Colors[ImPlotCol_Fill];
        if (!pure)
            fill.w *= 0.3f;
        RenderPrimitives2<TRenderer>(getter1, getter2, ImGui::GetColorU32(fill));
    }
    if (s.RenderLine && !pure)
    {
        const ImVec4 line = s.Colors[ImPlotCol_Line];
        const ImVec4 outline(ImMin(line.x * 1.3f, 1.0f), ImMin(line.y * 1.3f, 1.0f),
                             ImMin(line.z * 1.3f, 1.0f), 1.0f);
        RenderPrimitives1<RendererLineStrip>(getter1, ImGui::GetColorU32(outline), s.LineWeight);
    }
    EndItem();
}

//-----------------------------------------------------------------------------
// [SECTION] Entry points
//-----------------------------------------------------------------------------

void PlotShadedGradient(const char* label_id, ImPlotGetter getter1, void* data1, ImPlotGetter getter2,
                        void* data2, int count, int flags)
{
    const GetterFuncPtr g1(getter1, data1, count);
    const GetterFuncPtr g2(getter2, data2, count);
    prv_plotShadedGradientItem<RendererShadedGradient>(label_id, g1, g2, flags,
                                                       GradientFinish::FadedWithOutline);
}

void PlotShadedGradientLocal(const char* label_id, ImPlotGetter getter1, void* data1, ImPlotGetter getter2,
                             void* data2, int count, int flags)
{
    const GetterFuncPtr g1(getter1, data1, count);
    const GetterFuncPtr g2(getter2, data2, count);
    prv_plotShadedGradientItem<RendererShadedGradientLocal>(label_id, g1, g2, flags,
                                                            GradientFinish::FadedWithOutline);
}

void PlotShadedGradientLocalPure(const char* label_id, ImPlotGetter getter1, void* data1,
                                 ImPlotGetter getter2, void* data2, int count, int flags)
{
    const GetterFuncPtr g1(getter1, data1, count);
    const GetterFuncPtr g2(getter2, data2, count);
    prv_plotShadedGradientItem<RendererShadedGradientLocal>(label_id, g1, g2, flags, GradientFinish::Pure);
}

} // namespace ImPlot
