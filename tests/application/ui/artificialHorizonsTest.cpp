// Both artificial horizons painted headless into a window of their own, from attitudes put into the
// channel store; what they paint is read back from the window's draw list.
#include "artificialHorizons.h"
#include "acquisitionState.h"
#include "instrumentTestSupport.h"
#include "uiHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <string>
#include <vector>

using namespace instruments_test;

namespace
{

using Indicator = void (*)(const ImVec2&, float);

struct IndicatorInfo
{
    const char* name;
    Indicator paint;
};

const IndicatorInfo kIndicators[] = {
    {"round", nui::renderArtificialHorizon},
    {"square", nui::renderSquareArtificialHorizon},
};

const ImVec2 kCentre(400, 350);
const ImU32 kSky = IM_COL32(135, 206, 235, 255);
const ImU32 kGround = IM_COL32(139, 69, 19, 255);
const ImU32 kMarker = IM_COL32(255, 255, 255, 150);
const ImU32 kPointerDot = IM_COL32(255, 0, 0, 255);

class ArtificialHorizons : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::setStore({}); }
    void TearDown() override { testsupport::setStore({}); }

    void paint(const IndicatorInfo& indicator, float size)
    {
        shownIndicator = &indicator;
        indicatorSize = size;
        ui.frame();
    }
    static void attitude(float roll, float pitch, float yaw)
    {
        testsupport::setStore({{roll}, {pitch}, {yaw}}, {0.5f});
    }

    static int count(const std::vector<std::string>& texts, const std::string& text)
    {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    std::string readout() const
    {
        for (const std::string& t : textsOf(ui, "Horizon"))
            if (t.rfind("Roll:", 0) == 0)
                return t;
        return "";
    }

    const IndicatorInfo* shownIndicator = &kIndicators[0];
    float indicatorSize = 200.0f;
    ImVec2 indicatorCentre = kCentre;
    UiHarness ui{[this]
                 {
                     inHostWindow("Horizon", ImVec2(0, 0), ImVec2(1000, 700),
                                  [this] { shownIndicator->paint(indicatorCentre, indicatorSize); });
                 }};
};

// Glyph runs carry no spaces.
TEST_F(ArtificialHorizons, ReadoutShowsTheClampedRollAndPitchAndTheYawAsRead)
{
    struct Case
    {
        const char* name;
        bool data;
        float roll, pitch, yaw;
        const char* readout;
    };
    const Case cases[] = {
        {"no data: level", false, 0, 0, 0, "Roll:0°Pitch:0°Yaw:0°"},
        {"beyond the clamps", true, 75, -50, 400, "Roll:60°Pitch:-30°Yaw:400°"},
        {"the other way", true, -75, 50, -12.4f, "Roll:-60°Pitch:30°Yaw:-12°"},
        // A float prints with up to 39 digits: the readout must hold them all.
        {"largest yaw", true, 0.4f, -0.4f, -FLT_MAX,
         "Roll:0°Pitch:-0°Yaw:-340282346638528859811704183484516925440°"},
    };
    for (const IndicatorInfo& indicator : kIndicators)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << indicator.name << ", " << c.name);
            if (c.data)
                attitude(c.roll, c.pitch, c.yaw);
            else
                testsupport::setStore({});
            paint(indicator, 200.0f);
            EXPECT_EQ(readout(), c.readout);
        }
}

TEST_F(ArtificialHorizons, HorizonMarkersShowOnlyBeyondFiveDegreesOfRoll)
{
    for (const IndicatorInfo& indicator : kIndicators)
        for (const float roll : {0.0f, 5.0f, -5.0f, 5.5f, -5.5f, 70.0f})
        {
            SCOPED_TRACE(testing::Message() << indicator.name << ", roll " << roll);
            attitude(roll, 0, 0);
            paint(indicator, 200.0f);
            EXPECT_EQ(verticesOf("Horizon", kMarker).empty(), std::fabs(roll) <= 5.0f);
        }
}

// A rung is shown only when both its ends lie within the instrument, its label only when that lies within
// 0.8 of it; the ±30 rungs have no length and show only their labels.
TEST_F(ArtificialHorizons, PitchLadderLeavesOutRungsAndLabelsThatLeaveTheInstrument)
{
    struct Case
    {
        const char* name;
        float size, pitch;
        int tens, twenties, thirties; // labels shown
    };
    const Case cases[] = {
        {"level at 200 px: all six", 200, 0, 2, 2, 2},
        {"level at 120 px: the upper 30 label leaves 0.8 of the instrument", 120, 0, 2, 2, 1},
        // The horizon 60 px up: the -20 and -30 rungs are outside, the -10 rung inside but not its label.
        {"pitch -30 at 200 px", 200, -30, 1, 1, 1},
    };
    for (const IndicatorInfo& indicator : kIndicators)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << indicator.name << ", " << c.name);
            attitude(0, c.pitch, 0);
            paint(indicator, c.size);
            const std::vector<std::string> texts = textsOf(ui, "Horizon");
            EXPECT_EQ(count(texts, "10"), c.tens);
            EXPECT_EQ(count(texts, "20"), c.twenties);
            EXPECT_EQ(count(texts, "30"), c.thirties);
        }
}

// Unturned, the sky ends and the ground begins at the horizon, which pitch moves by 0.3 × size per 30
// degrees (down for a positive pitch), and no further than 30 degrees.
TEST_F(ArtificialHorizons, PitchMovesTheHorizonDownWithinItsClamp)
{
    for (const IndicatorInfo& indicator : kIndicators)
        for (const float pitch : {0.0f, 15.0f, -30.0f, 30.0f, 50.0f})
        {
            SCOPED_TRACE(testing::Message() << indicator.name << ", pitch " << pitch);
            attitude(0, pitch, 0);
            paint(indicator, 200.0f);
            const float horizon = kCentre.y + std::clamp(pitch, -30.0f, 30.0f) / 30.0f * 60.0f;
            const Box sky = boxOf(verticesOf("Horizon", kSky));
            const Box ground = boxOf(verticesOf("Horizon", kGround));
            ASSERT_FALSE(sky.empty() || ground.empty());
            // The round one's sky and ground are lines, whose edges lie up to 2 px off their middles.
            const float tolerance = indicator.paint == nui::renderArtificialHorizon ? 2.5f : 1.0f;
            EXPECT_NEAR(sky.max.y, horizon, tolerance);
            EXPECT_NEAR(ground.min.y, horizon, tolerance);
        }
}

TEST_F(ArtificialHorizons, RollPointerMovesRightForAPositiveRoll)
{
    for (const IndicatorInfo& indicator : kIndicators)
        for (const float roll : {-30.0f, 0.0f, 30.0f, 90.0f})
        {
            SCOPED_TRACE(testing::Message() << indicator.name << ", roll " << roll);
            attitude(roll, 0, 0);
            paint(indicator, 200.0f);
            const Box dot = boxOf(verticesOf("Horizon", kPointerDot));
            ASSERT_FALSE(dot.empty());
            const float x = (dot.min.x + dot.max.x) * 0.5f - kCentre.x;
            if (roll == 0.0f)
                EXPECT_NEAR(x, 0.0f, 0.5f);
            else
                EXPECT_EQ(x > 0.0f, roll > 0.0f) << x;
        }
}

// What a host may hand over by mistake: a centre or size that is not finite, or a size under one pixel,
// paints nothing at all; a size beyond any display is held to 16384 px, so the disc's circle and the
// square's scene stay within 0.45 × 16384 px of the centre. The library's circle table or its clip rectangle
// assertion used to end the process on these, and a disc whose radius rounds to nothing made its arc path
// divide by zero.
TEST_F(ArtificialHorizons, SizesAndCentresThatCannotBePaintedAreHeldOrLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        ImVec2 centre;
        float size;
        bool painted;
        bool judged = true; // false: only painting without fault counts
    };
    const Case cases[] = {
        {"size not a number", kCentre, nan, false},
        {"size infinite", kCentre, inf, false},
        {"size zero", kCentre, 0.0f, false},
        {"size negative", kCentre, -200.0f, false},
        {"size 1e-20", kCentre, 1e-20f, false},
        {"size 1e-7", kCentre, 1e-7f, false},
        {"size 1e-6", kCentre, 1e-6f, false},
        {"size half a pixel", kCentre, 0.5f, false},
        {"size just under a pixel", kCentre, 0.999f, false},
        {"size one pixel", kCentre, 1.0f, true, false},
        {"centre x not a number", ImVec2(nan, 350), 200.0f, false},
        {"centre y not a number", ImVec2(400, nan), 200.0f, false},
        {"centre infinite", ImVec2(-inf, 350), 200.0f, false},
        {"size 5e9", kCentre, 5e9f, true},
        {"size FLT_MAX", kCentre, FLT_MAX, true},
        {"size just beyond the hold", kCentre, 16500.0f, true},
        // Finite, so painted; at that magnitude a float cannot tell the instrument's points apart.
        {"centre FLT_MAX", ImVec2(FLT_MAX, FLT_MAX), 200.0f, true, false},
    };
    const float reach = 0.45f * 16384.0f + 3.0f; // plus the anti-aliased fringe and the line widths
    // What the host window draws of its own, with nothing painted in it.
    indicatorSize = 0.0f;
    ui.frame();
    ASSERT_NE(drawListOf("Horizon"), nullptr);
    const int windowVertices = drawListOf("Horizon")->VtxBuffer.Size;
    for (const IndicatorInfo& indicator : kIndicators)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << indicator.name << ", " << c.name);
            attitude(10, 5, 0);
            shownIndicator = &indicator;
            indicatorSize = c.size;
            indicatorCentre = c.centre;
            ui.frame();
            if (!c.judged)
                continue;
            const std::vector<ImVec2> sky = verticesOf("Horizon", kSky);
            EXPECT_EQ(!sky.empty(), c.painted);
            EXPECT_EQ(!verticesOf("Horizon", kPointerDot).empty(), c.painted);
            if (!c.painted)
            {
                EXPECT_EQ(drawListOf("Horizon")->VtxBuffer.Size, windowVertices);
                continue;
            }
            const Box box = boxOf(sky);
            EXPECT_GT(box.max.x - box.min.x, 1000.0f);
            // The square's sky reaches twice its half side, turned.
            const float scene = indicator.paint == nui::renderArtificialHorizon ? reach : 3.0f * reach;
            EXPECT_LE(box.max.x - kCentre.x, scene);
            EXPECT_GE(box.min.x - kCentre.x, -scene);
        }
    indicatorCentre = kCentre;
}

} // namespace
