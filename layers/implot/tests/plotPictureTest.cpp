// A plot of known lines rendered by the OpenGL ES 3 backend in a real GLFW context (needs an X display),
// saved as plot_picture.png in the working directory, and checked pixel by pixel: each line's colour must be
// found where its data says.
#include "gl/interfacePicture.h"
#include "implot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testsupport::Rgba;

namespace
{

const int kWidth = 800;
const int kHeight = 600;

class PlotPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(picture.failure(), "");
        ImPlot::CreateContext();
    }
    void TearDown() override { ImPlot::DestroyContext(); }

    testsupport::InterfacePicture picture{kWidth, kHeight, "plot picture"};
};

} // namespace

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
    {
        picture.newFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2((float)kWidth, (float)kHeight));
        ImGui::Begin("picture", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // Padding round the fitted data keeps the flat lines off the plot's edges.
        ImPlot::PushStyleVar(ImPlotStyleVar_FitPadding, ImVec2(0.02f, 0.25f));
        if (ImPlot::BeginPlot("Known lines", ImVec2(-1, -1)))
        {
            ImPlot::StyleColorsDark();
            if (!antiAliased)
                ImPlot::GetPlotDrawList()->Flags &=
                    ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);
            ImPlot::SetupAxes("Time (s)", "Value", ImPlotAxisFlags_AutoFit, ImPlotAxisFlags_AutoFit);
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
        ImGui::End();
        picture.render();
    }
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
    RenderAndCheck(picture, true, "plot_picture.png");
}

TEST_F(PlotPicture, LineColoursAppearWhereTheDataSaysWithoutAntiAliasing)
{
    RenderAndCheck(picture, false, "plot_picture_no_aa.png");
}
