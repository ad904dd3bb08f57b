// The five bar styles, drawn headless in a window of their own; what they paint is read back from the
// window's draw list (the bar's place from the item each style reserves) and the text from the screen.
//
// Index of this file:
// [SECTION] The styles
// [SECTION] Fixture
// [SECTION] Colours
// [SECTION] Filling
// [SECTION] Value text and fading
#include "barStyles.h"
#include "drawNudge.h"
#include "instrumentTestSupport.h"
#include "uiHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace instruments_test;

//-----------------------------------------------------------------------------
// [SECTION] The styles
//-----------------------------------------------------------------------------

namespace
{
using Style = void (*)(int, const std::string&, float, float, float, const ImVec4&, bool);

enum class Kind
{
    Vertical,          // fills from the bottom
    Horizontal,        // fills from the left
    Battery,           // segments from the bottom
    BatteryHorizontal, // segments from the left
    Neon,              // fills from the left, opaque
};

struct StyleInfo
{
    const char* name;
    Style draw;
    Kind kind;
};

const StyleInfo kStyles[] = {
    {"vertical", renderVerticalBar, Kind::Vertical},
    {"horizontal", renderHorizontalBar, Kind::Horizontal},
    {"battery", renderBatteryBar, Kind::Battery},
    {"battery horizontal", renderBatteryHorizontalBar, Kind::BatteryHorizontal},
    {"neon", renderNeonBar, Kind::Neon},
};
} // namespace

static bool prv_fillsUpward(Kind k)
{
    return k == Kind::Vertical || k == Kind::Battery;
}

static bool prv_segmented(Kind k)
{
    return k == Kind::Battery || k == Kind::BatteryHorizontal;
}

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{

const ImVec4 kChannelColour(0.0f, 0.4f, 0.8f, 1.0f);

class BarStyles : public ::testing::Test
{
protected:
    // One frame of one style in the window "Bars".
    void draw(const StyleInfo& style, float value, float minValue = -10.0f, float maxValue = 10.0f,
              bool useChannelColor = false)
    {
        drawnStyle = &style;
        drawnValue = value;
        drawnMin = minValue;
        drawnMax = maxValue;
        drawnWithChannelColor = useChannelColor;
        ui.frame();
    }

    // The bar inside the reserved item, as the style lays it out.
    Box bar() const
    {
        const float valueRoom = ImGui::CalcTextSize("-999.99").x;
        Box b;
        b.min = itemMin;
        switch (drawnStyle->kind)
        {
        case Kind::Vertical:
        case Kind::Battery:
            b.max = ImVec2(itemMax.x, itemMax.y - 16.0f);
            break;
        case Kind::Horizontal:
            b.max = ImVec2(itemMax.x - (valueRoom + 16.0f), itemMax.y - 20.0f);
            break;
        case Kind::BatteryHorizontal:
            b.max = ImVec2(itemMax.x - (valueRoom + 32.0f), itemMax.y - 20.0f);
            break;
        case Kind::Neon:
            b.max = ImVec2(itemMax.x, itemMax.y - 8.0f);
            break;
        }
        return b;
    }

    // Vertices of `colour` on the bar (the value text can share the fill's colour; it lies outside).
    std::vector<ImVec2> onBar(ImU32 colour) const
    {
        const Box b = bar();
        std::vector<ImVec2> out;
        for (const ImVec2& v : verticesOf("Bars", colour))
            if (v.x >= b.min.x - 1 && v.x <= b.max.x + 1 && v.y >= b.min.y - 1 && v.y <= b.max.y + 1)
                out.push_back(v);
        return out;
    }

    ImU32 fillColour() const
    {
        ImVec4 f = getChannelColorWithFade(drawnValue, drawnMin, drawnMax, kChannelColour, false,
                                           drawnWithChannelColor);
        if (drawnStyle->kind == Kind::Neon)
            f.w = 1.0f;
        return ImGui::GetColorU32(f);
    }

    // How much of the bar the fill covers, 0..1, along the style's direction; for the battery styles the
    // number of lit segments.
    float filled() const
    {
        const Box b = bar();
        const Box f = boxOf(onBar(fillColour()));
        const bool upward = prv_fillsUpward(drawnStyle->kind);
        const float length = upward ? b.height() : b.width();
        if (prv_segmented(drawnStyle->kind))
        {
            if (f.empty())
                return 0.0f;
            const float pitch = (length + 2.0f) / 20.0f; // segment and gap
            return std::round(((upward ? f.height() : f.width()) + 2.0f) / pitch);
        }
        const float extent = f.empty() ? 0.0f : (upward ? f.height() : f.width());
        if (extent < 2.0f) // an empty fill leaves at most a degenerate shape at the bar's start
            return 0.0f;
        // The fill starts where the bar starts.
        if (upward)
            EXPECT_NEAR(f.max.y, b.max.y, 1.0f);
        else
            EXPECT_NEAR(f.min.x, b.min.x, 1.0f);
        return (upward ? f.height() : f.width()) / length;
    }

    const StyleInfo* drawnStyle = &kStyles[0];
    float drawnValue = 0.0f, drawnMin = -10.0f, drawnMax = 10.0f;
    bool drawnWithChannelColor = false;
    ImVec2 itemMin, itemMax;
    float windowWidth = 300.0f;
    UiHarness ui{[this]
                 {
                     inHostWindow("Bars", ImVec2(0, 0), ImVec2(windowWidth, 400),
                                  [this]
                                  {
                                      drawnStyle->draw(0, "Gauge", drawnValue, drawnMin, drawnMax,
                                                       kChannelColour, drawnWithChannelColor);
                                      itemMin = ImGui::GetItemRectMin();
                                      itemMax = ImGui::GetItemRectMax();
                                  });
                 }};
};

//-----------------------------------------------------------------------------
// [SECTION] Colours
//-----------------------------------------------------------------------------

TEST(BarColours, GradientAndChannelColourFollowTheFillFraction)
{
    struct Case
    {
        const char* name;
        float value, minValue, maxValue;
        ImVec4 gradient;
        float channelAlpha; // of the faded channel colour
    };
    const Case cases[] = {
        {"half", 0.0f, -10.0f, 10.0f, ImVec4(0.291f, 0.6f, 0.0f, 1.0f), 0.5f},
        {"a fifth", -6.0f, -10.0f, 10.0f, ImVec4(0.6f, 0.2424f, 0.0f, 1.0f), 0.2f},
        {"below the range", -20.0f, -10.0f, 10.0f, ImVec4(0.6f, 0.0f, 0.0f, 1.0f), 0.1f},
        {"above the range", 25.0f, -10.0f, 10.0f, ImVec4(0.0f, 0.6f, 0.0f, 1.0f), 1.0f},
        {"at 0.05 the alpha stays at its floor", -9.0f, -10.0f, 10.0f, ImVec4(0.6f, 0.0606f, 0.0f, 1.0f),
         0.1f},
        // Minimum equal to maximum: the value equal to both is an empty bar, not 0/0.
        {"all three equal", 5.0f, 5.0f, 5.0f, ImVec4(0.6f, 0.0f, 0.0f, 1.0f), 0.1f},
        {"above an empty range", 6.0f, 5.0f, 5.0f, ImVec4(0.0f, 0.6f, 0.0f, 1.0f), 1.0f},
        {"below an empty range", 4.0f, 5.0f, 5.0f, ImVec4(0.6f, 0.0f, 0.0f, 1.0f), 0.1f},
    };
    auto expectNear = [](const ImVec4& got, const ImVec4& want)
    {
        EXPECT_NEAR(got.x, want.x, 0.002f);
        EXPECT_NEAR(got.y, want.y, 0.002f);
        EXPECT_NEAR(got.z, want.z, 0.002f);
        EXPECT_NEAR(got.w, want.w, 0.002f);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectNear(getBarColor(c.value, c.minValue, c.maxValue), c.gradient);
        for (const bool noFade : {false, true})
            expectNear(
                getChannelColorWithFade(c.value, c.minValue, c.maxValue, kChannelColour, noFade, false),
                c.gradient);
        expectNear(getChannelColorWithFade(c.value, c.minValue, c.maxValue, kChannelColour, true, true),
                   kChannelColour);
        const ImVec4 faded = kChannelColour;
        expectNear(getChannelColorWithFade(c.value, c.minValue, c.maxValue, kChannelColour, false, true),
                   ImVec4(faded.x, faded.y, faded.z, c.channelAlpha));
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Filling
//-----------------------------------------------------------------------------

TEST_F(BarStyles, EachStyleFillsItsShareFromItsStart)
{
    for (const StyleInfo& style : kStyles)
    {
        for (const float t : {0.049f, 0.25f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << style.name << " at t = " << t);
            draw(style, -10.0f + 20.0f * t);
            if (prv_segmented(style.kind))
                EXPECT_EQ(filled(), static_cast<float>(static_cast<int>(t * 20.0f))); // 0, 5, 10, 20 lit
            else
                EXPECT_NEAR(filled(), t, 0.02f);
        }
    }
}

// Twenty segments with 2 px gaps must fit the bar, not run H + 38 px past it over what follows.
TEST_F(BarStyles, BatterySegmentsFillExactlyTheBarInsideTheReservedItem)
{
    const ImU32 unlit = ImGui::GetColorU32(ImVec4(0.2f, 0.2f, 0.2f, 0.5f));
    const ImU32 outline = ImGui::GetColorU32(ImVec4(0.1f, 0.1f, 0.1f, 1.0f));
    for (const StyleInfo& style : kStyles)
    {
        if (!prv_segmented(style.kind))
            continue;
        SCOPED_TRACE(style.name);
        draw(style, 0.0f);
        const Box b = bar();
        std::vector<ImVec2> segments = verticesOf("Bars", unlit);
        const std::vector<ImVec2> lit = verticesOf("Bars", fillColour());
        const std::vector<ImVec2> outlines = verticesOf("Bars", outline);
        segments.insert(segments.end(), outlines.begin(), outlines.end());
        for (const ImVec2& v : lit)
            if (v.y <= b.max.y + 1 && v.x <= b.max.x + 1) // not the value text
                segments.push_back(v);
        const Box s = boxOf(segments);
        EXPECT_NEAR(s.min.x, b.min.x, 1.5f);
        EXPECT_NEAR(s.min.y, b.min.y, 1.5f);
        EXPECT_NEAR(s.max.x, b.max.x, 1.5f);
        EXPECT_NEAR(s.max.y, b.max.y, 1.5f);
        // The outline's antialiasing may reach a pixel out, and the fringe's last bits differ between
        // processors.
        EXPECT_LE(s.max.y, itemMax.y + 1.0f + testsupport::kEdgeMargin);
        EXPECT_LE(s.max.x, itemMax.x + 1.0f + testsupport::kEdgeMargin);
    }
}

TEST_F(BarStyles, EqualMinimumAndMaximumDrawAnEmptyOrFullBar)
{
    for (const StyleInfo& style : kStyles)
    {
        struct Case
        {
            float value;
            float share;
        };
        for (const Case c : {Case{5.0f, 0.0f}, Case{6.0f, 1.0f}, Case{4.0f, 0.0f}})
        {
            SCOPED_TRACE(testing::Message() << style.name << ", value " << c.value << " in 5..5");
            draw(style, c.value, 5.0f, 5.0f);
            EXPECT_TRUE(allFinite("Bars"));
            EXPECT_NEAR(filled(), prv_segmented(style.kind) ? 20.0f * c.share : c.share, 0.02f);
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Value text and fading
//-----------------------------------------------------------------------------

TEST_F(BarStyles, ValueTextShowsTheValueItselfBeyondTheRange)
{
    for (const StyleInfo& style : kStyles)
    {
        // The neon style keeps only 35 px right of its bar for the value: a short one.
        const bool neon = style.kind == Kind::Neon;
        struct Case
        {
            float value;
            const char* text;
        };
        for (const Case c : {Case{neon ? 1.0f : -20.0f, neon ? "1.00" : "-20.00"},
                             Case{neon ? 12.0f : 25.0f, neon ? "12.0" : "25.00"}})
        {
            SCOPED_TRACE(testing::Message() << style.name << ", " << c.value);
            draw(style, c.value);
            const std::vector<std::string> texts = textsOf(ui, "Bars");
            ASSERT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
            EXPECT_EQ(texts[0], "Gauge");
            EXPECT_EQ(texts[1].rfind(c.text, 0), 0u) << texts[1];
        }
    }
}

// A faded fill keeps an alpha of at least 0.1 and its text the opaque channel colour; the neon fill is
// never faded.
TEST_F(BarStyles, ChannelColourFadesTheFillButNeverTheNeonFill)
{
    const ImU32 faded =
        ImGui::GetColorU32(ImVec4(kChannelColour.x, kChannelColour.y, kChannelColour.z, 0.1f));
    const ImU32 opaque = ImGui::GetColorU32(kChannelColour);
    for (const StyleInfo& style : kStyles)
    {
        SCOPED_TRACE(style.name);
        draw(style, -8.5f, -10.0f, 10.0f, true); // t = 0.075: one lit battery segment
        const bool neon = style.kind == Kind::Neon;
        EXPECT_EQ(onBar(faded).empty(), neon);
        EXPECT_EQ(onBar(opaque).empty(), !neon);
        // The text, outside the bar, is opaque.
        EXPECT_GT(verticesOf("Bars", opaque).size(), onBar(opaque).size());
    }
}

// The value text ends inside the window whatever its length, in narrow and wide windows alike: its last
// glyph stops short of the window's clip rectangle by more than rounding could bridge.
TEST_F(BarStyles, NeonValueTextEndsInsideTheWindow)
{
    const StyleInfo& neon = kStyles[4];
    ASSERT_EQ(neon.kind, Kind::Neon);
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {-12.34f, "-12.34"}, {-999.99f, "-999.99"}, {123456.78f, "123456.78"}, {1.0f, "1.00"}};
    for (const float width : {300.0f, 600.0f, 1000.0f})
    {
        windowWidth = width;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "window " << width << ", value " << c.text);
            draw(neon, c.value, -1000.0f, 1000.0f);
            const std::vector<std::string> texts = textsOf(ui, "Bars");
            ASSERT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
            EXPECT_EQ(texts[1], c.text);

            // The value's glyphs: those after the label's.
            const std::vector<UiHarness::Glyph> glyphs = ui.glyphsOf(*drawListOf("Bars"));
            ASSERT_GE(glyphs.size(), std::string(c.text).size());
            std::vector<ImVec2> corners;
            for (size_t k = glyphs.size() - std::string(c.text).size(); k < glyphs.size(); ++k)
                corners.insert(corners.end(), {glyphs[k].min, glyphs[k].max});
            const Box text = boxOf(corners);
            const ImRect clip = ImGui::FindWindowByName("Bars")->ClipRect;
            EXPECT_LT(text.max.x, clip.Max.x - testsupport::kEdgeMargin) << "clip " << clip.Max.x;
            EXPECT_GT(text.min.x, bar().max.x + testsupport::kEdgeMargin); // and right of the bar
        }
    }
}

} // namespace
