// Each instrument rendered by the OpenGL ES 3 backend into an off-screen target (needs an X display),
// saved as a PNG in the working directory and checked by its pixels: the horizons at level, at pitch 30
// and at roll 45, the five bar styles half full.
#include "acquisitionState.h"
#include "artificialHorizons.h"
#include "barStyles.h"
#include "gl/interfacePicture.h"
#include "instrumentTestSupport.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace instruments_test;

namespace
{

const int kSize = 600;
using testsupport::Rgba;

struct Colour
{
    int r, g, b;
};
const Colour kBackground{0, 0, 0};
const Colour kSky{135, 206, 235};
const Colour kGround{139, 69, 19};

class InstrumentsPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetAcquisitionState();
        interfacePicture = std::make_unique<testsupport::InterfacePicture>(kSize, kSize);
        ASSERT_EQ(interfacePicture->failure(), "");
        ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImVec4(0, 0, 0, 1);
        ImGui::GetStyle().WindowBorderSize = 0.0f;
    }

    void TearDown() override
    {
        interfacePicture.reset();
        testsupport::resetAcquisitionState();
    }

    // Renders `content` in a window at (0, 0) of `size`, then reads the picture back and saves it.
    void render(const std::string& png, ImVec2 size, const std::function<void()>& content)
    {
        for (int frame = 0; frame < 2; ++frame)
        {
            interfacePicture->frame([&] { inHostWindow("Instrument", ImVec2(0, 0), size, content); });
        }
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        shownPixels = interfacePicture->pixels();
        EXPECT_TRUE(testsupport::savePng(png, kSize, kSize, shownPixels));
    }

    // The pixel at (x, y) is within `tolerance` of `want` in every channel.
    void expectColour(float x, float y, Colour want, const char* what, int tolerance = 12) const
    {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        ASSERT_TRUE(ix >= 0 && ix < kSize && iy >= 0 && iy < kSize);
        const Rgba p = shownPixels[static_cast<size_t>(iy * kSize + ix)];
        EXPECT_TRUE(std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
                    std::abs(p.b - want.b) <= tolerance)
            << what << " at (" << ix << ", " << iy << "): got (" << int(p.r) << ", " << int(p.g) << ", "
            << int(p.b) << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
    }

    std::unique_ptr<testsupport::InterfacePicture> interfacePicture;
    std::vector<Rgba> shownPixels;
};

TEST_F(InstrumentsPicture, HorizonsShowSkyAndGroundWhereTheAttitudeTurnsThem)
{
    const ImVec2 c(300, 300);
    const float size = 300.0f, r = 0.45f * size;
    struct Attitude
    {
        const char* name;
        float roll, pitch;
    };
    for (const Attitude a : {Attitude{"level", 0, 0}, Attitude{"pitch30", 0, 30}, Attitude{"roll45", 45, 0}})
    {
        for (const bool square : {false, true})
        {
            const std::string name = std::string("horizon_") + (square ? "square_" : "round_") + a.name;
            SCOPED_TRACE(name);
            testsupport::setStore({{a.roll}, {a.pitch}, {0.0f}}, {1.0f});
            render(name + ".png", ImVec2(kSize, kSize),
                   [&]
                   {
                       if (square)
                           nui::renderSquareArtificialHorizon(c, size);
                       else
                           nui::renderArtificialHorizon(c, size);
                   });

            // Points of the scene, given before it is turned (x right, y down from the centre, the
            // horizon at pitch / 30 × 0.3 × size below it), away from the ladder and the markers.
            const float horizon = a.pitch / 30.0f * 0.3f * size;
            const float theta = -a.roll * 3.14159265f / 180.0f;
            auto at = [&](float x, float y) // turned into the picture
            {
                return ImVec2(c.x + x * std::cos(theta) - y * std::sin(theta),
                              c.y + x * std::sin(theta) + y * std::cos(theta));
            };
            struct Probe
            {
                float x, y;
                Colour want;
                const char* what;
            };
            const Probe probes[] = {
                {-0.6f * r, horizon - 0.4f * r, kSky, "sky, left"},
                {0.6f * r, horizon - 0.4f * r, kSky, "sky, right"},
                {-0.5f * r, horizon - 8.0f, kSky, "sky just above the horizon"},
                {-0.5f * r, horizon + 8.0f, kGround, "ground just below the horizon"},
                {0.45f * r, std::min(horizon + 0.4f * r, 0.8f * r), kGround, "ground, right"},
                {-0.6f * r, std::min(horizon + 0.4f * r, 0.8f * r), kGround, "ground, left"},
            };
            for (const Probe& p : probes)
            {
                const ImVec2 q = at(p.x, p.y);
                expectColour(q.x, q.y, p.want, p.what);
            }

            // Nothing outside the instrument: left, right and below it (the roll scale is above, the
            // readout from 17 px below).
            const float out = square ? r + 6.0f : r + 3.0f;
            for (const float k : {-0.8f, 0.0f, 0.8f})
            {
                const float along = square ? k * r : k * 0.5f * r; // a disc is narrower away from its middle
                expectColour(c.x - out, c.y + along, kBackground, "left of the instrument");
                expectColour(c.x + out, c.y + along, kBackground, "right of the instrument");
                expectColour(c.x + along, c.y + r + 8.0f, kBackground, "below the instrument");
            }
            if (!square)
                expectColour(c.x + 0.8f * r, c.y + 0.8f * r, kBackground, "the disc's corner");
        }
    }
}

TEST_F(InstrumentsPicture, BarStylesHalfFullFillWhereTheStyleSaysWithinTheirItem)
{
    using Style = void (*)(int, const std::string&, float, float, float, const ImVec4&, bool);
    const Colour fill{74, 153, 0};  // the gradient at t = 0.5: (0.291, 0.6, 0)
    const Colour track{26, 26, 26}; // (0.2, 0.2, 0.2) at half alpha over black
    const Colour neonTrack{13, 13, 15};
    struct Case
    {
        const char* name;
        Style draw;
        bool upward, segmented;
        float valueRoom; // what the horizontal styles keep right of the bar, beyond the text's width
        float below;     // what the item holds below the bar
    };
    const Case cases[] = {
        {"vertical", renderVerticalBar, true, false, -1, 16},
        {"horizontal", renderHorizontalBar, false, false, 16, 20},
        {"battery", renderBatteryBar, true, true, -1, 16},
        {"battery_horizontal", renderBatteryHorizontalBar, false, true, 32, 20},
        {"neon", renderNeonBar, false, false, -1, 8},
    };
    for (const Case& s : cases)
    {
        SCOPED_TRACE(s.name);
        ImVec2 min, max;
        float textRoom = 0.0f;
        render(std::string("bar_") + s.name + ".png", ImVec2(300, 400),
               [&]
               {
                   s.draw(0, "Gauge", 0.0f, -10.0f, 10.0f, ImVec4(0, 0.4f, 0.8f, 1), false);
                   min = ImGui::GetItemRectMin();
                   max = ImGui::GetItemRectMax();
                   textRoom = ImGui::CalcTextSize("-999.99").x;
               });
        const float w = (s.valueRoom >= 0 ? max.x - textRoom - s.valueRoom : max.x) - min.x;
        const float h = max.y - s.below - min.y;
        const bool neon = std::string(s.name) == "neon";
        const Colour empty = neon ? neonTrack : track;
        if (s.upward)
        {
            const float segment = (h - 38.0f) / 20.0f;
            const float inset = s.segmented ? segment * 0.5f : 0.25f * h;
            expectColour(min.x + w * 0.5f, min.y + inset, empty, "top, empty");
            expectColour(min.x + w * 0.5f, min.y + h - inset, fill, "bottom, filled");
            expectColour(min.x + w * 0.5f, min.y + h + 3.0f, kBackground, "under the bar");
        }
        else
        {
            const float segment = (w - 38.0f) / 20.0f;
            const float inset = s.segmented ? segment * 0.5f : 0.25f * w;
            expectColour(min.x + inset, min.y + h * 0.5f, fill, "left, filled");
            expectColour(min.x + w - inset, min.y + h * 0.5f, empty, "right, empty");
            expectColour(min.x + w + 3.0f, min.y + h * 0.5f, kBackground, "right of the bar");
        }
    }
}

} // namespace
