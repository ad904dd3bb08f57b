// Bar styles.
//
// Index of this file:
// [SECTION] Colour rules
// [SECTION] Layout shared by the styles
// [SECTION] Styles
#include "barStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

const ImVec4 kTrackColour(0.2f, 0.2f, 0.2f, 0.5f);
const ImVec4 kSegmentOutline(0.1f, 0.1f, 0.1f, 1.0f);
const ImVec4 kNeonTrack(0.05f, 0.05f, 0.06f, 1.0f);
const float kValueFontSize = 20.0f;
const int kSegments = 20;
const float kSegmentGap = 2.0f;
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Colour rules
//-----------------------------------------------------------------------------

// Where value lies between the two, clamped to 0..1. Not a number (0/0: minimum, maximum and value all
// equal) becomes 0 here, before anything converts or compares it; an infinite quotient (minimum equal to
// maximum, value beyond them) clamps to an empty or a full bar.
static float prv_fillFraction(float value, float minValue, float maxValue)
{
    const float t = (value - minValue) / (maxValue - minValue);
    if (std::isnan(t))
        return 0.0f;
    return std::clamp(t, 0.0f, 1.0f);
}

static ImU32 prv_withAlpha(ImU32 colour, float alpha)
{
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
    c.w = alpha;
    return ImGui::GetColorU32(c);
}

//-----------------------------------------------------------------------------
// [SECTION] Layout shared by the styles
//-----------------------------------------------------------------------------

namespace
{
// What one call has laid out: the bar's top-left corner and size.
struct Bar
{
    ImVec2 p;
    float w = 0.0f, h = 0.0f;
};
} // namespace

// Centres the gauge vertically in the available height when it leaves room: `factor` of the spare height
// as an empty item first.
static void prv_centreVertically(float available, float needed, float factor)
{
    const float spare = (available - needed) * factor;
    if (spare > 0.0f)
        ImGui::Dummy(ImVec2(0.0f, spare));
}

static void prv_label(const std::string& label)
{
    ImGui::SetWindowFontScale(1.3f);
    ImGui::Text("%s", label.c_str());
    ImGui::SetWindowFontScale(1.0f);
}

// The label line's height at the label's scale.
static float prv_labelLineHeight()
{
    return ImGui::GetTextLineHeight() * 1.3f;
}

// Moves right by half of what the bar leaves of the available width.
static void prv_centreHorizontally(float available, float width)
{
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - width) * 0.5f);
}

// Reserves the bar's item and returns where it starts.
static ImVec2 prv_reserve(ImVec2 item)
{
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(item);
    return p;
}

namespace
{
// The value as every style writes it.
struct ValueText
{
    char text[64];
    explicit ValueText(float value) { std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value)); }
};
} // namespace

// The value centred under a vertical bar, 8 px below it, at size 20; centred by its width at the current
// font.
static void prv_valueBelow(ImDrawList* drawList, const Bar& bar, float value, ImU32 colour)
{
    const ValueText v(value);
    const float w = ImGui::CalcTextSize(v.text).x;
    drawList->AddText(ImGui::GetFont(), kValueFontSize,
                      ImVec2(bar.p.x + bar.w * 0.5f - w * 0.5f, bar.p.y + bar.h + 8.0f), colour, v.text);
}

// The value 8 px right of `length`, vertically centred on a horizontal bar, at size 20.
static void prv_valueBeside(ImDrawList* drawList, const Bar& bar, float length, float value, ImU32 colour)
{
    const ValueText v(value);
    drawList->AddText(ImGui::GetFont(), kValueFontSize,
                      ImVec2(bar.p.x + length + 8.0f, bar.p.y + bar.h * 0.5f - 10.0f), colour, v.text);
}

// The room the horizontal styles keep right of the bar for the value.
static float prv_valueRoom(float extra)
{
    return ImGui::CalcTextSize("-999.99").x + extra;
}

// Twenty segments with 2 px gaps that fill exactly `length` (at least 1 px each), the first `lit` in the
// fill colour; counted from the bottom (vertical) or from the left.
static void prv_segments(ImDrawList* drawList, const Bar& bar, bool vertical, float t, ImU32 fill)
{
    const float length = vertical ? bar.h : bar.w;
    const float s = std::max(1.0f, (length - kSegmentGap * (kSegments - 1)) / kSegments);
    const int lit = static_cast<int>(t * kSegments);
    const ImU32 unlit = ImGui::GetColorU32(kTrackColour);
    const ImU32 outline = ImGui::GetColorU32(kSegmentOutline);
    for (int i = 0; i < kSegments; ++i)
    {
        ImVec2 min, max;
        if (vertical)
        {
            min = ImVec2(bar.p.x, bar.p.y + static_cast<float>(kSegments - 1 - i) * (s + kSegmentGap));
            max = ImVec2(bar.p.x + bar.w, min.y + s);
        }
        else
        {
            min = ImVec2(bar.p.x + static_cast<float>(i) * (s + kSegmentGap), bar.p.y);
            max = ImVec2(min.x + s, bar.p.y + bar.h);
        }
        drawList->AddRectFilled(min, max, i < lit ? fill : unlit, 3.0f);
        drawList->AddRect(min, max, outline, 3.0f, 0, 1.0f);
    }
}

// The vertical and the battery styles share their layout: centred both ways, the item W by H + 16.
static Bar prv_verticalLayout(const std::string& label, float minHeight)
{
    const ImVec2 a = ImGui::GetContentRegionAvail();
    Bar bar;
    bar.h = std::max(minHeight, 0.7f * a.y);
    bar.w = std::max(80.0f, a.x - 60.0f);
    prv_centreVertically(a.y, 20.0f + (prv_labelLineHeight() + 16.0f + bar.h + 16.0f), 0.3f);
    prv_label(label);
    prv_centreHorizontally(a.x, bar.w);
    bar.p = prv_reserve(ImVec2(bar.w, bar.h + 16.0f));
    return bar;
}

// The horizontal styles: not centred horizontally, the item as wide as the region and H + 20 tall.
static Bar prv_horizontalLayout(const std::string& label, float minHeight, float heightShare, float valueRoom)
{
    const ImVec2 a = ImGui::GetContentRegionAvail();
    Bar bar;
    bar.h = std::max(minHeight, heightShare * a.y);
    bar.w = a.x - prv_valueRoom(valueRoom);
    prv_centreVertically(a.y, 20.0f + prv_labelLineHeight() + 20.0f + bar.h + 20.0f, 0.5f);
    prv_label(label);
    bar.p = prv_reserve(ImVec2(a.x, bar.h + 20.0f));
    return bar;
}

//-----------------------------------------------------------------------------
// [SECTION] Colour rules
//-----------------------------------------------------------------------------

ImVec4 getBarColor(float value, float minValue, float maxValue)
{
    const float t = prv_fillFraction(value, minValue, maxValue);
    if (t < 0.33f)
        return ImVec4(0.6f, 0.4f * t / 0.33f, 0.0f, 1.0f);
    if (t < 0.66f)
    {
        const float u = (t - 0.33f) / 0.33f;
        return ImVec4(0.6f - 0.6f * u, 0.6f, 0.0f, 1.0f);
    }
    return ImVec4(0.0f, 0.6f, 0.0f, 1.0f);
}

ImVec4 getChannelColorWithFade(float value, float minValue, float maxValue, const ImVec4& channelColor,
                               bool noFade, bool useChannelColor)
{
    if (!useChannelColor)
        return getBarColor(value, minValue, maxValue);
    if (noFade)
        return channelColor;
    // The distance from the maximum, as a share of the range; not a number (all three equal) counts as
    // the whole range, the same empty bar the fill fraction gives.
    float d = (maxValue - value) / (maxValue - minValue);
    d = std::isnan(d) ? 1.0f : std::clamp(d, 0.0f, 1.0f);
    const float alpha = std::clamp(1.0f - d, 0.1f, 1.0f);
    return ImVec4(channelColor.x, channelColor.y, channelColor.z, alpha);
}

//-----------------------------------------------------------------------------
// [SECTION] Styles
//-----------------------------------------------------------------------------

namespace
{
// What every style paints with: the fill fraction, the fill colour (faded by the rules above) and the
// value text's colour.
struct Paint
{
    float t = 0.0f;
    ImVec4 fill;
    ImU32 text = 0;
    ImDrawList* drawList = nullptr;
};
} // namespace

// The frame every style shares: `index` as the identifier scope around the style's own layout and
// painting.
template <typename Body>
static void prv_style(int index, float value, float minValue, float maxValue, const ImVec4& channelColor,
                      bool useChannelColor, Body body)
{
    ImGui::PushID(index);
    Paint paint;
    paint.t = prv_fillFraction(value, minValue, maxValue);
    paint.fill = getChannelColorWithFade(value, minValue, maxValue, channelColor, false, useChannelColor);
    paint.text = ImGui::GetColorU32(
        getChannelColorWithFade(value, minValue, maxValue, channelColor, true, useChannelColor));
    paint.drawList = ImGui::GetWindowDrawList();
    body(paint);
    ImGui::PopID();
}

void renderVerticalBar(int index, const std::string& label, float value, float minValue, float maxValue,
                       const ImVec4& channelColor, bool useChannelColor)
{
    prv_style(index, value, minValue, maxValue, channelColor, useChannelColor,
              [&](const Paint& paint)
              {
                  const Bar bar = prv_verticalLayout(label, 50.0f);
                  const ImVec2 end(bar.p.x + bar.w, bar.p.y + bar.h);
                  paint.drawList->AddRectFilled(bar.p, end, ImGui::GetColorU32(kTrackColour), 6.0f);
                  paint.drawList->AddRectFilled(ImVec2(bar.p.x, bar.p.y + bar.h - bar.h * paint.t), end,
                                                ImGui::GetColorU32(paint.fill), 6.0f);
                  prv_valueBelow(paint.drawList, bar, value, paint.text);
              });
}

void renderHorizontalBar(int index, const std::string& label, float value, float minValue, float maxValue,
                         const ImVec4& channelColor, bool useChannelColor)
{
    prv_style(index, value, minValue, maxValue, channelColor, useChannelColor,
              [&](const Paint& paint)
              {
                  const Bar bar = prv_horizontalLayout(label, 15.0f, 0.2f, 16.0f);
                  paint.drawList->AddRectFilled(bar.p, ImVec2(bar.p.x + bar.w, bar.p.y + bar.h),
                                                ImGui::GetColorU32(kTrackColour), 6.0f);
                  paint.drawList->AddRectFilled(bar.p, ImVec2(bar.p.x + bar.w * paint.t, bar.p.y + bar.h),
                                                ImGui::GetColorU32(paint.fill), 6.0f);
                  prv_valueBeside(paint.drawList, bar, bar.w, value, paint.text);
              });
}

void renderBatteryBar(int index, const std::string& label, float value, float minValue, float maxValue,
                      const ImVec4& channelColor, bool useChannelColor)
{
    prv_style(index, value, minValue, maxValue, channelColor, useChannelColor,
              [&](const Paint& paint)
              {
                  const Bar bar = prv_verticalLayout(label, 60.0f);
                  prv_segments(paint.drawList, bar, true, paint.t, ImGui::GetColorU32(paint.fill));
                  prv_valueBelow(paint.drawList, bar, value, paint.text);
              });
}

void renderBatteryHorizontalBar(int index, const std::string& label, float value, float minValue,
                                float maxValue, const ImVec4& channelColor, bool useChannelColor)
{
    prv_style(index, value, minValue, maxValue, channelColor, useChannelColor,
              [&](const Paint& paint)
              {
                  const Bar bar = prv_horizontalLayout(label, 25.0f, 0.25f, 32.0f);
                  prv_segments(paint.drawList, bar, false, paint.t, ImGui::GetColorU32(paint.fill));
                  prv_valueBeside(paint.drawList, bar, bar.w, value, paint.text);
              });
}

void renderNeonBar(int index, const std::string& label, float value, float minValue, float maxValue,
                   const ImVec4& channelColor, bool useChannelColor)
{
    prv_style(
        index, value, minValue, maxValue, channelColor, useChannelColor,
        [&](const Paint& paint)
        {
            // The bar is centred, so the room left of it equals the room right of it, where the value
            // goes 8 px after the bar: as wide as the widest of its usual texts, or as this one when it is
            // wider, so that the text ends inside the window.
            const ValueText v(value);
            const float room =
                8.0f + std::max(ImGui::CalcTextSize(v.text).x, ImGui::CalcTextSize("-999.99").x);
            const ImVec2 a = ImGui::GetContentRegionAvail();
            Bar bar;
            bar.h = std::max(50.0f, 0.6f * a.y);
            bar.w = std::max(80.0f, a.x - 2.0f * room);
            prv_centreVertically(a.y, bar.h + prv_labelLineHeight() + 16.0f, 0.3f);
            prv_label(label);
            prv_centreHorizontally(a.x, bar.w);
            bar.p = prv_reserve(ImVec2(bar.w, bar.h + 8.0f));

            // Track and fill are pills; the fill is never faded in this style, and glows in four
            // fading outlines. The value text is drawn in it too, at the current font size.
            ImDrawList* drawList = paint.drawList;
            const float rounding = bar.h * 0.5f;
            const float fillEnd = bar.p.x + bar.w * paint.t;
            const ImU32 opaque = ImGui::GetColorU32(ImVec4(paint.fill.x, paint.fill.y, paint.fill.z, 1.0f));
            drawList->AddRectFilled(bar.p, ImVec2(bar.p.x + bar.w, bar.p.y + bar.h),
                                    ImGui::GetColorU32(kNeonTrack), rounding);
            drawList->AddRectFilled(bar.p, ImVec2(fillEnd, bar.p.y + bar.h), opaque, rounding);
            for (int i = 1; i <= 4; ++i)
            {
                const float g = static_cast<float>(i);
                drawList->AddRect(ImVec2(bar.p.x - g, bar.p.y - g), ImVec2(fillEnd + g, bar.p.y + bar.h + g),
                                  prv_withAlpha(opaque, (1.0f - 0.2f * g) * 0.35f), rounding + g, 0, 2.0f);
            }
            drawList->AddText(
                ImVec2(bar.p.x + bar.w + 8.0f, bar.p.y + bar.h * 0.5f - ImGui::GetTextLineHeight() * 0.5f),
                opaque, v.text);
        });
}
