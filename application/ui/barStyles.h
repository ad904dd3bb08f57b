// Bar styles: the five painters that draw one bar gauge each, and the colour rules they share.
//
// A bar shows one value between a minimum and a maximum: its label above (at 1.3 × the font size), a
// background, a fill in proportion to where the value lies in the range, and the value as text ("%.2f").
// Each call lays out its own items in the current window and paints with the window's draw list; `index`
// is pushed as the identifier scope of the call.
//
// The fill fraction is (value - minValue) / (maxValue - minValue) clamped to 0..1; where that is not a
// number (minimum equal to maximum, and the value equal to both) the bar is empty. A value below the
// range shows an empty bar and one above a full one, also when minimum and maximum are equal.
//
// Main thread, between Begin and End of a window.
#pragma once

#include <imgui.h>

#include <string>

// Fills from the bottom; the value text centred under the bar.
void renderVerticalBar(int index, const std::string& label, float value, float minValue, float maxValue,
                       const ImVec4& channelColor, bool useChannelColor);
// Fills from the left; the value text right of the bar.
void renderHorizontalBar(int index, const std::string& label, float value, float minValue, float maxValue,
                         const ImVec4& channelColor, bool useChannelColor);
// Twenty segments stacked upward, exactly as tall as the bar; a segment lights per whole 1/20 of the fill.
void renderBatteryBar(int index, const std::string& label, float value, float minValue, float maxValue,
                      const ImVec4& channelColor, bool useChannelColor);
// Twenty segments from left to right, exactly as wide as the bar.
void renderBatteryHorizontalBar(int index, const std::string& label, float value, float minValue,
                                float maxValue, const ImVec4& channelColor, bool useChannelColor);
// A pill-shaped track with a glowing fill from the left, always opaque.
void renderNeonBar(int index, const std::string& label, float value, float minValue, float maxValue,
                   const ImVec4& channelColor, bool useChannelColor);

// The value gradient by fill fraction t: dark red (0.6, 0, 0) over orange up to t < 0.33, yellow (0.6,
// 0.6, 0) at 0.33 fading to green (0, 0.6, 0) at 0.66 and green above; alpha 1.
ImVec4 getBarColor(float value, float minValue, float maxValue);
// The colour of a bar's fill (noFade false) or of its value text (noFade true): the value gradient unless
// useChannelColor; else the channel colour, for the fill with the fill fraction as alpha, at least 0.1.
ImVec4 getChannelColorWithFade(float value, float minValue, float maxValue, const ImVec4& channelColor,
                               bool noFade, bool useChannelColor);
