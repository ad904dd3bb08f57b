// Dashboard frames rendered by the OpenGL ES 3 backend in a real GLFW context (needs an X display), saved in
// the working directory and checked pixel by pixel: each channel's colour must be found along its line in
// the "Live View" window. Once with three smooth channels well apart (dashboard_picture.png), once with the
// virtual device's own signals, a sine, a ramp that drops from 100 to 0 in one row, and noise
// (dashboard_device_picture.png).
#include "acquisitionState.h"
#include "channelLinePlot.h"
#include "channelStore.h"
#include "dashboard.h"
#include "dataReceptionSettings.h"
#include "gl/interfacePicture.h"
#include "viewerSettings.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <implot.h>
#include <implot_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
const int kWidth = 800;
const int kHeight = 600;
const char* const kLiveView = "\xef\x88\x81 Live View";

using testsupport::Rgba;
} // namespace

// The three channels: well apart, so that each probe finds one line only.
static float prv_value(int channel, double t)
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

namespace
{

class DashboardPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetAcquisitionState();
        interfacePicture = std::make_unique<testsupport::InterfacePicture>(kWidth, kHeight);
        ASSERT_EQ(interfacePicture->failure(), "");
        ImPlot::CreateContext();
    }

    void TearDown() override
    {
        if (ImPlot::GetCurrentContext())
            ImPlot::DestroyContext();
        interfacePicture.reset();
        testsupport::resetAcquisitionState();
    }

    // Four dashboard frames of the store's contents with the Live View filling the picture, then its pixels,
    // saved as `file`.
    std::vector<Rgba> Render(const char* file)
    {
        for (int frame = 0; frame < 4; ++frame)
        {
            interfacePicture->newFrame();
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
            interfacePicture->render();
        }
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        std::vector<Rgba> px = interfacePicture->pixels();
        EXPECT_TRUE(testsupport::savePng(file, kWidth, kHeight, px));
        return px;
    }

    static const ImPlotPlot* Combined()
    {
        ImGuiWindow* live = ImGui::FindWindowByName(kLiveView);
        return live ? ImPlot::GetCurrentContext()->Plots.GetByKey(ImHashStr("Combined View", 0, live->ID))
                    : nullptr;
    }

    // A pixel of channel c's colour within dx, dy of (x, y).
    static bool Found(const std::vector<Rgba>& px, int c, int x, int y, int dx, int dy)
    {
        for (int j = y - dy; j <= y + dy; ++j)
            for (int i = x - dx; i <= x + dx; ++i)
                if (i >= 0 && i < kWidth && j >= 0 && j < kHeight &&
                    Close(px[(size_t)(j * kWidth + i)], linePalette[c]))
                    return true;
        return false;
    }
    static bool Close(Rgba c, const ImVec4& want)
    {
        return std::abs(c.r - (int)(want.x * 255)) < 40 && std::abs(c.g - (int)(want.y * 255)) < 40 &&
               std::abs(c.b - (int)(want.z * 255)) < 40;
    }

    std::unique_ptr<testsupport::InterfacePicture> interfacePicture;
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
            channels[c][i] = prv_value(c, times[i]);
    }
    setNumberOfChannels(3);
    testsupport::setStore(channels, times);
    const std::vector<Rgba> px = Render("dashboard_picture.png");
    const ImPlotPlot* p = Combined();
    ASSERT_NE(p, nullptr);
    auto at = [&](int x, int y)
    { return (x >= 0 && x < kWidth && y >= 0 && y < kHeight) ? px[y * kWidth + x] : Rgba{}; };
    auto close = [](Rgba c, const ImVec4& want) { return Close(c, want); };
    for (int c = 0; c < 3; ++c)
    {
        // Right of the legend, and away from the plot's top and bottom edges, where the border is drawn over
        // the lines' extremes.
        for (double t : {2.5, 3.5, 5.5, 6.5, 9.5})
        {
            const int x = (int)p->Axes[ImAxis_X1].PlotToPixels(t);
            const int y = (int)p->Axes[ImAxis_Y1].PlotToPixels(prv_value(c, t));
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

// The virtual device's signals at its default 100 rows a second, as much as the default history holds (ten
// seconds): a sine of amplitude 10 and period 2 s, a ramp from 0 to 100 over 5 s that drops back to 0 in one
// row, and uniform noise in -1..1 (the device's generator and seed).
TEST_F(DashboardPicture, TheVirtualDevicesSignalsShowWholeDropAndNoiseIncluded)
{
    const int n = 1000;
    const double kPi = 3.14159265358979323846;
    std::mt19937 generator(12345u);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<float> times((size_t)n);
    std::vector<std::vector<float>> channels(3, std::vector<float>((size_t)n));
    for (int i = 0; i < n; ++i)
    {
        const double t = i / 100.0;
        times[(size_t)i] = (float)t;
        channels[0][(size_t)i] = (float)(10.0 * std::sin(2.0 * kPi * 0.5 * t));
        channels[1][(size_t)i] = (float)(std::fmod(t, 5.0) * 20.0);
        channels[2][(size_t)i] = (float)noise(generator);
    }
    setNumberOfChannels(3);
    testsupport::setStore(channels, times);
    const std::vector<Rgba> px = Render("dashboard_device_picture.png");
    const ImPlotPlot* p = Combined();
    ASSERT_NE(p, nullptr);
    const ImPlotAxis& x = p->Axes[ImAxis_X1];
    const ImPlotAxis& y = p->Axes[ImAxis_Y1];

    // The ramp's drop between its rows at 4.99 s (99.8) and 5 s (0), pixel by pixel, above the sine's and
    // the noise's band.
    const int dropX = (int)std::lround((x.PlotToPixels(4.99) + x.PlotToPixels(5.0)) * 0.5);
    int missing = 0;
    for (int row = (int)y.PlotToPixels(95.0); row <= (int)y.PlotToPixels(12.0); ++row)
        missing += Found(px, 1, dropX, row, 2, 0) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "pixels of the drop without the ramp's colour";

    // Each line where its data lies, right of the legend.
    for (double t : {2.25, 3.75, 6.25, 7.75, 9.25})
    {
        const int px_x = (int)x.PlotToPixels(t);
        const size_t i = (size_t)std::lround(t * 100.0);
        EXPECT_TRUE(Found(px, 0, px_x, (int)y.PlotToPixels(channels[0][i]), 1, 3)) << "the sine at " << t;
        EXPECT_TRUE(Found(px, 1, px_x, (int)y.PlotToPixels(channels[1][i]), 1, 3)) << "the ramp at " << t;
        // The noise covers its band column by column: its colour is in every column, within -1..1.
        bool noiseHere = false;
        for (int row = (int)y.PlotToPixels(1.0); row <= (int)y.PlotToPixels(-1.0) && !noiseHere; ++row)
            noiseHere = Found(px, 2, px_x, row, 0, 0);
        EXPECT_TRUE(noiseHere) << "the noise at " << t;
    }
}
