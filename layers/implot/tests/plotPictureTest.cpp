// Lines rendered by the OpenGL ES 3 backend in a real GLFW context (needs an X display) and compared, pixel
// by pixel, with a reference drawn in the same plot by a plain renderer that emits every segment as its own
// quad of the line weight, without any reduction. Each case is drawn with and without the draw list's
// anti-aliasing and saved as line_<case>[_aa].png and line_<case>[_aa]_reference.png in the working
// directory.
//
// A line is true to its data when it has no holes (every pixel the reference lights has a lit pixel within
// one pixel), draws nothing the reference does not (the same rule the other way round), and lights about as
// many pixels (0.90 to 1.15 times the reference: reducing dense noise per pixel column lights a few percent
// fewer, a gap lights far fewer).
//
// Index of this file:
// [SECTION] Signals
// [SECTION] Cases
// [SECTION] Reference drawing
// [SECTION] Fixtures
// [SECTION] Pictures
#include "drawNudge.h"
#include "gl/interfacePicture.h"
#include "implot_internal.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Signals
//-----------------------------------------------------------------------------

namespace
{
using testsupport::Rgba;

const int kWidth = 800;
const int kHeight = 600;

struct Series
{
    std::vector<float> xs, ys;
};

// n samples at x = 0, 1, ..., n - 1.
template <class F> Series prv_sample(int n, F value)
{
    Series s;
    for (int i = 0; i < n; ++i)
    {
        s.xs.push_back((float)i);
        s.ys.push_back(value(i));
    }
    return s;
}
} // namespace

static Series prv_noise(int n)
{
    std::mt19937 generator(7u);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    return prv_sample(n, [&](int) { return noise(generator); });
}

static Series prv_alternating(int n)
{
    return prv_sample(n, [](int i) { return i % 2 == 0 ? 1.0f : -1.0f; });
}

static Series prv_sineWithSpike(int n)
{
    return prv_sample(n, [n](int i)
                      { return std::sin((float)i * 20.0f / (float)n) + (i == n / 3 ? 4.0f : 0.0f); });
}

// Five periods of a ramp from 0 to 100, each falling back to 0 in one sample.
static Series prv_rampWithDrops(int n)
{
    const int period = n / 5;
    return prv_sample(n, [period](int i) { return 100.0f * (float)(i % period) / (float)period; });
}

// A square wave of ten periods, each edge one sample long.
static Series prv_square(int n)
{
    const int half = n / 20;
    return prv_sample(n, [half](int i) { return (i / half) % 2 == 0 ? 1.0f : -1.0f; });
}

// The sine without its spike, with a tenth of its samples missing (NaN) half-way.
static Series prv_sineWithGap(int n)
{
    return prv_sample(
        n, [n](int i)
        { return i >= n / 2 && i < n / 2 + n / 10 ? NAN : std::sin((float)i * 20.0f / (float)n); });
}

// The noise drawn twice over the same x values: the line runs back from the right edge to the left half-way.
static Series prv_noiseTwice(int n)
{
    Series s = prv_noise(n);
    for (int i = 0; i < n; ++i)
        s.xs[i] = (float)(i % (n / 2));
    return s;
}

//-----------------------------------------------------------------------------
// [SECTION] Cases
//-----------------------------------------------------------------------------

namespace
{

struct LineCase
{
    const char* name;
    Series (*make)(int);
    int count;
    bool antiAliased;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c)
{
    return os << c.name << (c.antiAliased ? "_aa" : "");
}

const LineCase kCases[] = {
    {"noise1000", prv_noise, 1000, false},
    {"noise1000", prv_noise, 1000, true},
    {"noise10000", prv_noise, 10000, false},
    {"noise10000", prv_noise, 10000, true},
    {"alternating", prv_alternating, 300, false},
    {"alternating", prv_alternating, 300, true},
    {"spike", prv_sineWithSpike, 1000, false},
    {"spike", prv_sineWithSpike, 1000, true},
    {"rampDrops", prv_rampWithDrops, 1000, false},
    {"rampDrops", prv_rampWithDrops, 1000, true},
    {"nanGap", prv_sineWithGap, 1000, false},
    {"nanGap", prv_sineWithGap, 1000, true},
    // Dense enough to be reduced per pixel column.
    {"alternating10000", prv_alternating, 10000, false},
    {"alternating10000", prv_alternating, 10000, true},
    {"square10000", prv_square, 10000, false},
    {"square10000", prv_square, 10000, true},
    {"rampDrops10000", prv_rampWithDrops, 10000, false},
    {"rampDrops10000", prv_rampWithDrops, 10000, true},
    {"nanGap10000", prv_sineWithGap, 10000, false},
    {"nanGap10000", prv_sineWithGap, 10000, true},
    {"noiseTwice10000", prv_noiseTwice, 10000, false},
    {"noiseTwice10000", prv_noiseTwice, 10000, true},
};
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Reference drawing
//-----------------------------------------------------------------------------

// The reference: every segment between two finite points as its own quad of the line weight, on the plot's
// draw list and clipped to its area; with anti-aliasing the draw list's baked line texture gives the soft
// edge (one more pixel each side), as Dear ImGui's own lines do.
static void prv_drawReference(const Series& s, ImU32 colour, float weight)
{
    ImDrawList& dl = *ImPlot::GetPlotDrawList();
    const ImRect area = ImPlot::GetCurrentPlot()->PlotRect;
    const bool aa = (dl.Flags & ImDrawListFlags_AntiAliasedLines) != 0;
    const int w = (int)(weight + 0.5f);
    const ImVec4 tex = dl._Data->TexUvLines[w];
    const ImVec2 uv0 = aa ? ImVec2(tex.x, tex.y) : dl._Data->TexUvWhitePixel;
    const ImVec2 uv1 = aa ? ImVec2(tex.z, tex.w) : dl._Data->TexUvWhitePixel;
    const float half = aa ? w * 0.5f + 1.0f : weight * 0.5f;
    dl.PushClipRect(area.Min, area.Max, true);
    for (size_t i = 0; i + 1 < s.xs.size(); ++i)
    {
        if (std::isnan(s.ys[i]) || std::isnan(s.ys[i + 1]))
            continue;
        const ImVec2 a = ImPlot::PlotToPixels(s.xs[i], s.ys[i]);
        const ImVec2 b = ImPlot::PlotToPixels(s.xs[i + 1], s.ys[i + 1]);
        const float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        if (len <= 0.0f)
            continue;
        const ImVec2 n((a.y - b.y) / len * half, (b.x - a.x) / len * half);
        dl.PrimReserve(6, 4);
        dl.PrimQuadUV(ImVec2(a.x + n.x, a.y + n.y), ImVec2(b.x + n.x, b.y + n.y),
                      ImVec2(b.x - n.x, b.y - n.y), ImVec2(a.x - n.x, a.y - n.y), uv0, uv0, uv1, uv1, colour);
    }
    dl.PopClipRect();
}

// One interface frame drawn into the picture: `body` inside a borderless window filling it.
static void prv_frame(testsupport::InterfacePicture& picture, const std::function<void()>& body)
{
    picture.frame(
        [&]
        {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2((float)kWidth, (float)kHeight));
            ImGui::Begin("picture", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            body();
            ImGui::End();
        });
}

//-----------------------------------------------------------------------------
// [SECTION] Fixtures
//-----------------------------------------------------------------------------

namespace
{

// Per case: the interface drawn into the shared target, and a plotting context.
class PictureContext
{
protected:
    void SetUp()
    {
        interfacePicture = std::make_unique<testsupport::InterfacePicture>(kWidth, kHeight);
        ASSERT_EQ(interfacePicture->failure(), "");
        ImPlot::CreateContext();
    }

    void TearDown()
    {
        if (ImPlot::GetCurrentContext())
            ImPlot::DestroyContext();
        interfacePicture.reset();
    }

    std::unique_ptr<testsupport::InterfacePicture> interfacePicture;
};

class PlotPicture : public ::testing::Test, protected PictureContext
{
protected:
    void SetUp() override { PictureContext::SetUp(); }
    void TearDown() override { PictureContext::TearDown(); }
};

class LinePicture : public ::testing::TestWithParam<LineCase>, protected PictureContext
{
protected:
    void SetUp() override { PictureContext::SetUp(); }
    void TearDown() override { PictureContext::TearDown(); }

    // Three frames of the plot (the first fits the axes to the data), then its pixels. With `reference` the
    // line item is still submitted, invisibly, so that the axes fit exactly as they do for the layer's line.
    // The line (or the reference) lands `shift` pixels right and down of where it was drawn.
    std::vector<Rgba> Render(const Series& s, bool antiAliased, bool reference, float shift = 0.0f)
    {
        const ImU32 red = IM_COL32(255, 0, 0, 255);
        for (int frame = 0; frame < 3; ++frame)
            prv_frame(*interfacePicture,
                      [&]
                      {
                          ImPlot::PushStyleVar(ImPlotStyleVar_FitPadding, ImVec2(0.02f, 0.1f));
                          if (ImPlot::BeginPlot("##lines", ImVec2(-1, -1),
                                                ImPlotFlags_NoLegend | ImPlotFlags_NoMouseText))
                          {
                              ImPlot::StyleColorsDark();
                              if (!antiAliased)
                                  ImPlot::GetPlotDrawList()->Flags &=
                                      ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);
                              const ImPlotAxisFlags axis = ImPlotAxisFlags_AutoFit |
                                                           ImPlotAxisFlags_NoGridLines |
                                                           ImPlotAxisFlags_NoTickMarks;
                              ImPlot::SetupAxes(nullptr, nullptr, axis, axis);
                              ImDrawList& dl = *ImPlot::GetPlotDrawList();
                              const int firstVertex = dl.VtxBuffer.Size;
                              ImPlot::PushStyleColor(ImPlotCol_Line,
                                                     reference ? ImVec4(0, 0, 0, 0) : ImVec4(1, 0, 0, 1));
                              ImPlot::PlotLine("line", s.xs.data(), s.ys.data(), (int)s.xs.size());
                              ImPlot::PopStyleColor();
                              if (reference)
                                  prv_drawReference(s, red, 1.0f);
                              for (int v = firstVertex; v < dl.VtxBuffer.Size; ++v)
                                  dl.VtxBuffer[v].pos += ImVec2(shift, shift);
                              plotArea = ImPlot::GetCurrentPlot()->PlotRect;
                              ImPlot::EndPlot();
                          }
                          ImPlot::PopStyleVar();
                      });
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        return interfacePicture->pixels();
    }

    // A pixel of the plot area (less its border) that is mostly line colour.
    std::vector<bool> Lit(const std::vector<Rgba>& px) const
    {
        std::vector<bool> lit(px.size(), false);
        for (int y = (int)plotArea.Min.y + 1; y < (int)plotArea.Max.y - 1; ++y)
            for (int x = (int)plotArea.Min.x + 1; x < (int)plotArea.Max.x - 1; ++x)
            {
                const Rgba c = px[(size_t)(y * kWidth + x)];
                lit[(size_t)(y * kWidth + x)] = c.r >= 128 && c.r > c.g + 64;
            }
        return lit;
    }

    ImRect plotArea;
};
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Pictures
//-----------------------------------------------------------------------------

// Lit pixels of `a` with no lit pixel of `b` within one pixel.
static int prv_unmatched(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int count = 0;
    for (int y = 1; y < kHeight - 1; ++y)
        for (int x = 1; x < kWidth - 1; ++x)
        {
            if (!a[(size_t)(y * kWidth + x)])
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b[(size_t)((y + dy) * kWidth + x + dx)];
            count += near ? 0 : 1;
        }
    return count;
}

// Renders the known lines (anti-aliased or, as the live view draws them, not), saves the picture and checks
// it.
static void RenderAndCheck(testsupport::InterfacePicture& picture, bool antiAliased, const char* file)
{
    const std::vector<float> flatX = {0.0f, 1.0f};
    const std::vector<float> low = {0.25f, 0.25f}, high = {0.75f, 0.75f};
    const int n = 10000;
    std::vector<float> xs(n), wave(n);
    for (int i = 0; i < n; ++i)
    {
        xs[i] = (float)i / (n - 1);
        wave[i] = 0.5f + 0.15f * std::sin(6.2831853f * 3.0f * xs[i]);
    }
    const double probes[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    ImVec2 lowAt[5], highAt[5], waveAt[5], emptyAt[5];

    for (int frame = 0; frame < 3; ++frame)
        prv_frame(picture,
                  [&]
                  {
                      // Padding round the fitted data keeps the flat lines off the plot's edges.
                      ImPlot::PushStyleVar(ImPlotStyleVar_FitPadding, ImVec2(0.02f, 0.25f));
                      if (ImPlot::BeginPlot("Known lines", ImVec2(-1, -1)))
                      {
                          ImPlot::StyleColorsDark();
                          if (!antiAliased)
                              ImPlot::GetPlotDrawList()->Flags &=
                                  ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);
                          ImPlot::SetupAxes("Time (s)", "Value", ImPlotAxisFlags_AutoFit,
                                            ImPlotAxisFlags_AutoFit);
                          ImPlot::PushStyleVar(ImPlotStyleVar_LineWeight, 3.0f);
                          ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(0, 0, 1, 1));
                          ImPlot::PlotLine("wave", xs.data(), wave.data(), n);
                          ImPlot::PopStyleColor();
                          ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(1, 0, 0, 1));
                          ImPlot::PlotLine("low", flatX.data(), low.data(), 2);
                          ImPlot::PopStyleColor();
                          ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(0, 1, 0, 1));
                          ImPlot::PlotLine("high", flatX.data(), high.data(), 2);
                          ImPlot::PopStyleColor();
                          ImPlot::PopStyleVar();
                          for (int k = 0; k < 5; ++k)
                          {
                              const double x = probes[k];
                              lowAt[k] = ImPlot::PlotToPixels(x, 0.25);
                              highAt[k] = ImPlot::PlotToPixels(x, 0.75);
                              waveAt[k] = ImPlot::PlotToPixels(x, 0.5 + 0.15 * std::sin(6.2831853 * 3.0 * x));
                              emptyAt[k] = ImPlot::PlotToPixels(x, 0.85);
                          }
                          ImPlot::EndPlot();
                      }
                      ImPlot::PopStyleVar();
                  });
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    const std::vector<Rgba> px = picture.pixels();
    ASSERT_TRUE(testsupport::savePng(file, kWidth, kHeight, px));

    auto at = [&](ImVec2 p)
    {
        const int x = (int)p.x, y = (int)p.y;
        return (x >= 0 && x < kWidth && y >= 0 && y < kHeight) ? px[y * kWidth + x] : Rgba{0, 0, 0, 0};
    };
    auto isRed = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto isGreen = [](Rgba c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    auto isBlue = [](Rgba c) { return c.b > 200 && c.r < 60 && c.g < 60; };
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(probes[k]);
        EXPECT_TRUE(isRed(at(lowAt[k])));
        EXPECT_TRUE(isGreen(at(highAt[k])));
        // The wave is steep in places: look for it in a few pixels round its expected position.
        bool found = false;
        for (int dy = -3; dy <= 3 && !found; ++dy)
            found = isBlue(at(ImVec2(waveAt[k].x, waveAt[k].y + (float)dy)));
        EXPECT_TRUE(found);
        const Rgba empty = at(emptyAt[k]);
        EXPECT_FALSE(isRed(empty) || isGreen(empty) || isBlue(empty));
    }
}

TEST_F(PlotPicture, LineColoursAppearWhereTheDataSays)
{
    RenderAndCheck(*interfacePicture, true, "plot_picture.png");
}

TEST_F(PlotPicture, LineColoursAppearWhereTheDataSaysWithoutAntiAliasing)
{
    RenderAndCheck(*interfacePicture, false, "plot_picture_no_aa.png");
}

TEST_P(LinePicture, CoversThePixelsOfEverySegmentAsItsOwnQuad)
{
    const LineCase& c = GetParam();
    const Series s = c.make(c.count);
    const std::vector<Rgba> drawn = Render(s, c.antiAliased, false);
    const std::vector<Rgba> reference = Render(s, c.antiAliased, true);
    const std::string file = std::string("line_") + c.name + (c.antiAliased ? "_aa" : "");
    ASSERT_TRUE(testsupport::savePng(file + ".png", kWidth, kHeight, drawn));
    ASSERT_TRUE(testsupport::savePng(file + "_reference.png", kWidth, kHeight, reference));

    const std::vector<bool> litDrawn = Lit(drawn), litReference = Lit(reference);
    int countDrawn = 0, countReference = 0;
    for (size_t i = 0; i < litDrawn.size(); ++i)
    {
        countDrawn += litDrawn[i] ? 1 : 0;
        countReference += litReference[i] ? 1 : 0;
    }
    ASSERT_GT(countReference, 1000);

    // A pixel whose centre lies on a quad's edge is lit or not by rounding alone, which differs between
    // processors: each picture is drawn again a margin up-left and down-right of its place. A pixel lit in
    // both is surely drawn; one lit in either may be.
    const float m = testsupport::kEdgeMargin;
    const std::vector<bool> drawnLow = Lit(Render(s, c.antiAliased, false, -m));
    const std::vector<bool> drawnHigh = Lit(Render(s, c.antiAliased, false, m));
    const std::vector<bool> referenceLow = Lit(Render(s, c.antiAliased, true, -m));
    const std::vector<bool> referenceHigh = Lit(Render(s, c.antiAliased, true, m));
    std::vector<bool> sureDrawn(litDrawn.size()), maybeDrawn(litDrawn.size());
    std::vector<bool> sureReference(litDrawn.size()), maybeReference(litDrawn.size());
    for (size_t i = 0; i < litDrawn.size(); ++i)
    {
        sureDrawn[i] = drawnLow[i] && drawnHigh[i];
        maybeDrawn[i] = drawnLow[i] || drawnHigh[i] || litDrawn[i];
        sureReference[i] = referenceLow[i] && referenceHigh[i];
        maybeReference[i] = referenceLow[i] || referenceHigh[i] || litReference[i];
    }
    EXPECT_EQ(prv_unmatched(sureReference, maybeDrawn), 0) << "holes in the line";
    EXPECT_EQ(prv_unmatched(sureDrawn, maybeReference), 0) << "pixels the data does not draw";
    const double ratio = (double)countDrawn / countReference;
    EXPECT_GE(ratio, 0.90) << countDrawn << " of " << countReference << " pixels";
    EXPECT_LE(ratio, 1.15) << countDrawn << " of " << countReference << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Signals, LinePicture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& info)
                         { return std::string(info.param.name) + (info.param.antiAliased ? "_aa" : ""); });
