// A dashboard frame with three known channels, rendered by the OpenGL ES 3 backend in a real GLFW context
// (needs an X display), saved as dashboard_picture.png in the working directory and checked pixel by
// pixel: each channel's colour must be found along its line in the "Live View" window.
#include "acquisitionState.h"
#include "channelLinePlot.h"
#include "dashboard.h"
#include "dataReceptionSettings.h"
#include "gl/interfacePicture.h"
#include "viewerSettings.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <implot.h>
#include <implot_internal.h>

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

const int kWidth = 800;
const int kHeight = 600;
const char* const kLiveView = "\xef\x88\x81 Live View";

using testsupport::Rgba;

// The three channels: well apart, so that each probe finds one line only.
float Value(int channel, double t)
{
    switch (channel)
    {
    case 0:
        return (float)(6.0 + std::sin(t));
    case 1:
        return (float)(2.0 + 0.5 * std::cos(2.0 * t));
    default:
        return (float)(-2.0 + 0.1 * t);
    }
}

class DashboardPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(picture.failure(), "");
        ImPlot::CreateContext();
    }
    void TearDown() override { ImPlot::DestroyContext(); }

    testsupport::InterfacePicture picture{kWidth, kHeight, "dashboard picture"};
};

} // namespace

TEST_F(DashboardPicture, EachChannelsColourRunsAlongItsLine)
{
    const int n = 2000;
    std::vector<float> times(n);
    std::vector<std::vector<float>> channels(3, std::vector<float>(n));
    for (int i = 0; i < n; ++i)
    {
        times[i] = 10.0f * (float)i / (float)(n - 1);
        for (int c = 0; c < 3; ++c)
            channels[c][i] = Value(c, times[i]);
    }
    setNumberOfChannels(3);
    testsupport::setStore(channels, times);

    for (int frame = 0; frame < 4; ++frame)
    {
        picture.newFrame();
        if (frame == 0)
        {
            // The settings section names the channels ("Channel 1" to "Channel 3") the first time it is
            // drawn.
            ImGui::SetNextWindowPos(ImVec2(2000, 2000));
            ImGui::Begin("Settings");
            viewerSettings();
            ImGui::End();
        }
        else
        {
            ImGui::SetWindowPos(kLiveView, ImVec2(0, 0));
            ImGui::SetWindowSize(kLiveView, ImVec2((float)kWidth, (float)kHeight));
            ImGui::SetWindowPos("Serial Terminal", ImVec2(2000, 0)); // out of the picture
        }
        plot();
        picture.render();
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    const std::vector<Rgba> px = picture.pixels();
    ASSERT_TRUE(testsupport::savePng("dashboard_picture.png", kWidth, kHeight, px));

    ImGuiWindow* live = ImGui::FindWindowByName(kLiveView);
    ASSERT_NE(live, nullptr);
    const ImPlotPlot* p =
        ImPlot::GetCurrentContext()->Plots.GetByKey(ImHashStr("Combined View", 0, live->ID));
    ASSERT_NE(p, nullptr);
    auto at = [&](int x, int y)
    { return (x >= 0 && x < kWidth && y >= 0 && y < kHeight) ? px[y * kWidth + x] : Rgba{}; };
    auto close = [](Rgba c, const ImVec4& want)
    {
        return std::abs(c.r - (int)(want.x * 255)) < 40 && std::abs(c.g - (int)(want.y * 255)) < 40 &&
               std::abs(c.b - (int)(want.z * 255)) < 40;
    };
    for (int c = 0; c < 3; ++c)
    {
        // Right of the legend, and away from the plot's top and bottom edges, where the border is drawn over
        // the lines' extremes.
        for (double t : {2.5, 3.5, 5.5, 6.5, 9.5})
        {
            const int x = (int)p->Axes[ImAxis_X1].PlotToPixels(t);
            const int y = (int)p->Axes[ImAxis_Y1].PlotToPixels(Value(c, t));
            bool found = false;
            for (int dy = -3; dy <= 3 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = close(at(x + dx, y + dy), linePalette[c]);
            EXPECT_TRUE(found) << "channel " << c << " at t = " << t;
            // Half-way to the next line up or down there is background, not this colour.
            EXPECT_FALSE(close(at(x, y - 40), linePalette[c])) << "channel " << c << " at t = " << t;
        }
    }
}
