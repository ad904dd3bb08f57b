// The gradient-shaded area items: vertex opacities, crossings, culling and outline, read from the draw list
// of a headless plot.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Opacity and geometry
// [SECTION] Crossings
// [SECTION] Local fade and outline
// [SECTION] Culling
// [SECTION] Edge cases and limits
#include "shadedGradientItems.h"
#include "headlessPlot.h"

#include <cmath>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{
// Two series over x = 0, 1, 2, ... read through the items' getter interface.
struct Pair
{
    std::vector<double> xs, y1, y2;
    Pair(std::vector<double> a, std::vector<double> b) : y1(std::move(a)), y2(std::move(b))
    {
        for (size_t i = 0; i < y1.size(); ++i)
            xs.push_back((double)i);
    }
    Pair(std::vector<double> x, std::vector<double> a, std::vector<double> b)
        : xs(std::move(x)), y1(std::move(a)), y2(std::move(b))
    {
    }
    static ImPlotPoint Get1(int i, void* d)
    {
        const Pair& p = *(const Pair*)d;
        return ImPlotPoint(p.xs[i], p.y1[i]);
    }
    static ImPlotPoint Get2(int i, void* d)
    {
        const Pair& p = *(const Pair*)d;
        return ImPlotPoint(p.xs[i], p.y2[i]);
    }
    int Count() const { return (int)y1.size(); }
};

using Item = void (*)(const char*, ImPlotGetter, void*, ImPlotGetter, void*, int, int);
} // namespace

static void prv_submit(Item item, Pair& p, int flags = 0)
{
    item("area", Pair::Get1, &p, Pair::Get2, &p, p.Count(), flags);
}

static unsigned prv_alpha(ImU32 col)
{
    return (col >> IM_COL32_A_SHIFT) & 0xFF;
}

namespace
{

const ImPlotAxisFlags kFit = ImPlotAxisFlags_AutoFit;

} // namespace

class ShadedGradient : public HeadlessPlot
{
protected:
    // Draws the item with an opaque pushed fill colour on a plot fitted to it; returns its mesh.
    Mesh Draw(Item item, Pair& p, const ImVec4& fill = ImVec4(0.2f, 0.4f, 0.6f, 1.0f), int flags = 0,
              ImPlotAxisFlags axes = kFit)
    {
        Mesh m;
        auto body = [&]
        {
            ImPlot::PushStyleColor(ImPlotCol_Fill, fill);
            m = Capture([&] { prv_submit(item, p, flags); });
            ImPlot::PopStyleColor();
        };
        Frame(body, axes, axes);
        Frame(body, axes, axes);
        return m;
    }
};

//-----------------------------------------------------------------------------
// [SECTION] Opacity and geometry
//-----------------------------------------------------------------------------

TEST_F(ShadedGradient, GlobalOpacityFollowsTheValueWithinTheRangeOfBothSeries)
{
    struct Case
    {
        const char* what;
        std::vector<double> y1, y2;
        std::vector<unsigned> alpha1; // expected alpha of each series 1 vertex
        std::vector<unsigned> alpha2;
    };
    const std::vector<Case> cases = {
        // A fill colour of alpha 1 packs to 77 at 0.3 of its opacity; no vertex exceeds it.
        {"rising 0..10 over 0", {0, 5, 10}, {0, 0, 0}, {0, 38, 77}, {0, 0, 0}},
        // Negative values grow more opaque toward the bottom: -5 has t = 0.25, so 0.75 of 77.
        {"range -10..10", {-10, -5, 0, 10}, {-10, -10, -10, -10}, {77, 57, 38, 77}, {77, 77, 77, 77}},
        // A flat range becomes 0..1.
        {"all 5", {5, 5}, {5, 5}, {77, 77}, {77, 77}},
        {"all -3", {-3, -3}, {-3, -3}, {77, 77}, {77, 77}},
        {"all 0.25", {0.25, 0.25}, {0.25, 0.25}, {19, 19}, {19, 19}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Pair p(c.y1, c.y2);
        const Mesh m = Draw(ImPlot::PlotShadedGradient, p);
        const int segments = p.Count() - 1;
        ASSERT_GE(m.vtx.size(), (size_t)(5 * segments));
        for (int s = 0; s < segments; ++s)
        {
            EXPECT_EQ(prv_alpha(m.vtx[5 * s + 0].col), c.alpha1[s]) << "segment " << s;
            EXPECT_EQ(prv_alpha(m.vtx[5 * s + 1].col), c.alpha1[s + 1]) << "segment " << s;
            EXPECT_EQ(prv_alpha(m.vtx[5 * s + 3].col), c.alpha2[s]) << "segment " << s;
            EXPECT_EQ(prv_alpha(m.vtx[5 * s + 4].col), c.alpha2[s + 1]) << "segment " << s;
            EXPECT_EQ(m.vtx[5 * s].col & ~IM_COL32_A_MASK, IM_COL32(51, 102, 153, 0)) << "colour kept";
        }
    }
}

TEST_F(ShadedGradient, GeometryMatchesTheUniformShadedItem)
{
    // The uniform reference: same vertices and indices, one colour (the fill colour at full opacity).
    Pair p({1, 0, 2, 3}, {0, 1, 1, -1});
    Mesh gradient, uniform;
    auto body = [&]
    {
        ImPlot::PushStyleColor(ImPlotCol_Fill, ImVec4(1, 0.5f, 0, 1));
        gradient = Capture([&] { prv_submit(ImPlot::PlotShadedGradientLocalPure, p); });
        uniform = Capture([&] { ImPlot::PlotShadedG("uniform", Pair::Get1, &p, Pair::Get2, &p, p.Count()); });
        ImPlot::PopStyleColor();
    };
    Frame(body, kFit, kFit);
    Frame(body, kFit, kFit);
    ASSERT_EQ(uniform.vtx.size(), 15u);
    ASSERT_EQ(gradient.vtx.size(), uniform.vtx.size());
    EXPECT_EQ(gradient.idx, uniform.idx);
    for (const ImDrawVert& v : uniform.vtx)
        EXPECT_EQ(v.col, IM_COL32(255, 128, 0, 255));
    // The local item orders each segment's points by height; the crossing vertex is shared.
    EXPECT_EQ(gradient.vtx[2].pos.x, uniform.vtx[2].pos.x);
    EXPECT_EQ(gradient.vtx[2].pos.y, uniform.vtx[2].pos.y);
}

//-----------------------------------------------------------------------------
// [SECTION] Crossings
//-----------------------------------------------------------------------------

TEST_F(ShadedGradient, CrossingSegmentIsTwoWedgesMeetingAtTheCrossing)
{
    Pair p({1, 0, 0}, {0, 1, 2}); // series 1 falls through series 2 in segment 0, stays below in segment 1
    for (Item item : {(Item)ImPlot::PlotShadedGradient, (Item)ImPlot::PlotShadedGradientLocal,
                      (Item)ImPlot::PlotShadedGradientLocalPure})
    {
        Mesh m;
        ImVec2 crossing;
        auto body = [&]
        {
            m = Capture([&] { prv_submit(item, p); });
            crossing = ImPlot::PlotToPixels(0.5, 0.5);
        };
        Frame(body, kFit, kFit);
        Frame(body, kFit, kFit);
        ASSERT_GE(m.idx.size(), 12u);
        EXPECT_EQ(std::vector<unsigned>(m.idx.begin(), m.idx.begin() + 6),
                  (std::vector<unsigned>{0, 2, 3, 1, 4, 2}));
        EXPECT_EQ(std::vector<unsigned>(m.idx.begin() + 6, m.idx.begin() + 12),
                  (std::vector<unsigned>{5, 6, 8, 6, 9, 8}))
            << "no crossing: the quad";
        EXPECT_NEAR(m.vtx[2].pos.x, crossing.x, 0.01f);
        EXPECT_NEAR(m.vtx[2].pos.y, crossing.y, 0.01f);
        if (item != (Item)ImPlot::PlotShadedGradient)
        {
            EXPECT_EQ(m.vtx[2].col, m.vtx[0].col) << "local items give the crossing the upper colour";
        }
    }
}

TEST_F(ShadedGradient, CrossingWithinOneVerticalSegmentStaysFinite)
{
    // Two samples at the same time: both series' segments are vertical on one column and have no single
    // crossing point; the wedges have no area, but no vertex may be NaN.
    Pair p({0, 0.5, 0.5, 1}, {0.5, 1, 0, 0}, {0.5, 0, 1, 1});
    for (Item item : {(Item)ImPlot::PlotShadedGradient, (Item)ImPlot::PlotShadedGradientLocal})
    {
        const Mesh m = Draw(item, p);
        ASSERT_GE(m.vtx.size(), 15u);
        EXPECT_EQ(m.idx[6 + 1], 5u + 2u) << "segment 1 is drawn as a crossing";
        for (const ImDrawVert& v : m.vtx)
            EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Local fade and outline
//-----------------------------------------------------------------------------

TEST_F(ShadedGradient, LocalSegmentFadesFromItsUpperEdgeUnlessSeriesOneIsNegative)
{
    // Segment 0: series 1 positive, above series 2: opaque along the top. Segment 1: series 1 is -1 at its
    // end: transparent along the top, full packed fill colour along the bottom.
    Pair p({2, 3, -1}, {-3, -3, -3});
    const Mesh m = Draw(ImPlot::PlotShadedGradientLocal, p);
    ASSERT_GE(m.vtx.size(), 10u);
    const unsigned expected[2][5] = {{77, 77, 77, 0, 0}, {0, 0, 0, 77, 77}};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(prv_alpha(m.vtx[5 * s + k].col), expected[s][k]) << "segment " << s << " vertex " << k;
    // Upper vertices lie on the upper series whichever series that is.
    EXPECT_LT(m.vtx[0].pos.y, m.vtx[3].pos.y);
    EXPECT_LT(m.vtx[6].pos.y, m.vtx[9].pos.y);
}

TEST_F(ShadedGradient, OutlineIsSeriesOneBrightenedAndOpaqueExceptForThePureItem)
{
    Pair p({1, 2, 3}, {0, 0, 0});
    for (Item item : {(Item)ImPlot::PlotShadedGradient, (Item)ImPlot::PlotShadedGradientLocal,
                      (Item)ImPlot::PlotShadedGradientLocalPure})
    {
        Mesh m;
        auto body = [&]
        {
            ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(0.5f, 0.8f, 0.9f, 0.4f));
            ImPlot::PushStyleColor(ImPlotCol_Fill, ImVec4(0.5f, 0.8f, 0.9f, 1.0f));
            m = Capture([&] { prv_submit(item, p); });
            ImPlot::PopStyleColor(2);
        };
        Frame(body, kFit, kFit);
        Frame(body, kFit, kFit);
        const size_t fill = 5 * 2;
        if (item == (Item)ImPlot::PlotShadedGradientLocalPure)
        {
            ASSERT_EQ(m.vtx.size(), fill) << "no outline, though the item renders lines";
            EXPECT_EQ(prv_alpha(m.vtx[0].col), 255u) << "full fill colour";
            continue;
        }
        ASSERT_EQ(m.vtx.size(), fill + 4 * 2) << "one line strip along series 1";
        for (size_t v = fill; v < m.vtx.size(); ++v)
            EXPECT_EQ(m.vtx[v].col, IM_COL32(166, 255, 255, 255)) << "(0.65, 1, 1, 1)";
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Culling
//-----------------------------------------------------------------------------

TEST_F(ShadedGradient, SegmentOutsideThePlotWritesNothingAndTheNextStartsFromItsEnd)
{
    // Limits stay 0..1 (the item is NoFit); segment 0 lies right of the plot, segments 1 and 2 reach into it.
    Pair p({2, 3, 0.5, 0.8}, {0.9, 0.9, 0.6, 0.7}, {0.1, 0.1, 0.2, 0.3});
    for (Item item : {(Item)ImPlot::PlotShadedGradient, (Item)ImPlot::PlotShadedGradientLocalPure})
    {
        Mesh m;
        ImVec2 start1, start2;
        auto body = [&]
        {
            m = Capture([&] { prv_submit(item, p, ImPlotItemFlags_NoFit); });
            start1 = ImPlot::PlotToPixels(3, 0.9);
            start2 = ImPlot::PlotToPixels(3, 0.1);
        };
        Frame(body);
        Frame(body);
        const size_t outline = item == (Item)ImPlot::PlotShadedGradient ? 4 * 2 : 0;
        ASSERT_EQ(m.vtx.size(), 5 * 2 + outline);
        ASSERT_EQ(m.idx.size(), 6 * 2 + outline / 4 * 6);
        for (unsigned i : m.idx)
            EXPECT_LT(i, m.vtx.size());
        // Global vertex 0 is series 1's point, local vertex 0 the upper one: here the same.
        EXPECT_NEAR(m.vtx[0].pos.x, start1.x, 0.01f);
        EXPECT_NEAR(m.vtx[0].pos.y, start1.y, 0.01f);
        EXPECT_NEAR(m.vtx[3].pos.x, start2.x, 0.01f);
        EXPECT_NEAR(m.vtx[3].pos.y, start2.y, 0.01f);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Edge cases and limits
//-----------------------------------------------------------------------------

TEST_F(ShadedGradient, NonFiniteValuesDrawNothingAndLeaveOpacitiesDefined)
{
    // NaN and infinities are culled with their segments and do not stretch the value range or the fit.
    const double nan = std::nan("");
    Pair p({0, 5, nan, 5, 10, INFINITY, 10}, {0, 0, 0, 0, 0, 0, 0});
    Mesh m, g;
    ImPlotRect limits;
    auto body = [&]
    {
        ImPlot::PushStyleColor(ImPlotCol_Fill, ImVec4(1, 1, 1, 1));
        m = Capture([&] { prv_submit(ImPlot::PlotShadedGradientLocalPure, p); });
        g = Capture([&] { prv_submit(ImPlot::PlotShadedGradient, p, ImPlotItemFlags_NoLegend); });
        ImPlot::PopStyleColor();
        limits = ImPlot::GetPlotLimits();
    };
    Frame(body, kFit, kFit);
    Frame(body, kFit, kFit);
    EXPECT_EQ(m.vtx.size(), 5u * 2) << "segments 0 and 3 only";
    EXPECT_DOUBLE_EQ(limits.Y.Min, 0.0);
    EXPECT_DOUBLE_EQ(limits.Y.Max, 10.0);
    ASSERT_GE(g.vtx.size(), 10u);
    EXPECT_EQ(prv_alpha(g.vtx[1].col), 38u) << "5 in 0..10";
    EXPECT_EQ(prv_alpha(g.vtx[5 + 1].col), 77u) << "10 in 0..10";

    // Finite values whose difference overflows a double: t is NaN for the top one and counts as 0.
    Pair huge({-1.5e308, 1.5e308}, {0, 0});
    Mesh h;
    auto hugeBody = [&]
    {
        ImPlot::PushStyleColor(ImPlotCol_Fill, ImVec4(1, 1, 1, 1));
        h = Capture([&] { prv_submit(ImPlot::PlotShadedGradient, huge); });
        ImPlot::PopStyleColor();
    };
    Frame(hugeBody, kFit, kFit);
    Frame(hugeBody, kFit, kFit);
    ASSERT_GE(h.vtx.size(), 5u);
    EXPECT_EQ(prv_alpha(h.vtx[0].col), 77u);
    EXPECT_EQ(prv_alpha(h.vtx[1].col), 0u);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(std::isfinite(h.vtx[k].pos.x) && std::isfinite(h.vtx[k].pos.y));
}

TEST_F(ShadedGradient, FewerThanTwoPointsDrawNothingButKeepTheLegendEntry)
{
    for (int count : {-3, 0, 1})
    {
        SCOPED_TRACE(count);
        Pair p({1}, {0});
        Mesh m;
        int entries = 0;
        Frame(
            [&]
            {
                m = Capture([&]
                            { ImPlot::PlotShadedGradient("area", Pair::Get1, &p, Pair::Get2, &p, count); });
                entries = ImPlot::GetCurrentPlot()->Items.GetLegendCount();
            });
        EXPECT_TRUE(m.vtx.empty());
        EXPECT_TRUE(m.idx.empty());
        EXPECT_EQ(entries, 1);
    }
}

TEST_F(ShadedGradient, TakesPartInFittingUnlessNoFit)
{
    Pair p({0, 5}, {1, 8}, {2, 3});
    Draw(ImPlot::PlotShadedGradientLocal, p);
    const ImPlotRect fitted = Limits();
    EXPECT_DOUBLE_EQ(fitted.X.Max, 5.0);
    EXPECT_DOUBLE_EQ(fitted.Y.Min, 1.0);
    EXPECT_DOUBLE_EQ(fitted.Y.Max, 8.0);
    Pair far({100, 200}, {100, 200}, {100, 200});
    Draw(ImPlot::PlotShadedGradientLocal, far, ImVec4(1, 1, 1, 1), ImPlotItemFlags_NoFit);
    EXPECT_DOUBLE_EQ(Limits().X.Max, 5.0);
}

TEST_F(ShadedGradient, LongSeriesStopAtTheWindowsVertexLimitInsteadOfOverflowing)
{
    // Five vertices per segment: 200,000 points would need a million. The draw list must stay below 65,536
    // (Dear ImGui aborts the program beyond it).
    const int n = 200000;
    std::vector<double> y1(n), y2(n, 0.0);
    for (int i = 0; i < n; ++i)
        y1[i] = std::sin(i * 0.01);
    Pair p(y1, y2);
    Draw(ImPlot::PlotShadedGradient, p);
    ImDrawData* dd = ImGui::GetDrawData();
    for (int i = 0; i < dd->CmdListsCount; ++i)
        EXPECT_LT(dd->CmdLists[i]->VtxBuffer.Size, 65536);
    EXPECT_GT(dd->TotalVtxCount, 50000);
}
