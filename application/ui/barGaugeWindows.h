// Bar gauge windows and settings: the newest value of each channel as a bar gauge (barStyles.h) between a
// configurable minimum and maximum, with a settings record and window per channel.
//
// Three entry points gather the values from the channel store and the labels from the viewer settings:
// a window with one bar per channel, the content of one bar for an open window, and the bar of one chosen
// channel with its own settings window. While the store holds no data they show demonstration values
// instead of an empty gauge. No tab places them; a host calls them once per frame.
//
// A right click on the window of any of them opens the settings window of the record it draws with:
// record `channel` for a single channel's bar, record 0 for the all-channels window and the single-bar
// content.
//
// Main thread only, inside the interface frame; bufferMutex must not be held (the values are copied out
// under it).
#pragma once

#include <imgui.h>

// The bar styles, in the order of the "Bar Type" list; a record stores one as an int.
enum class BarType
{
    Vertical = 0,
    Horizontal = 1,
    Battery = 2,
    BatteryHorizontal = 3,
    Neon = 4,
};

// One bar's settings. The records start from these values at every run and are never saved.
struct BarWidgetSetting
{
    int barType = static_cast<int>(BarType::Vertical);
    float minValue = -10.0f;
    float maxValue = 10.0f;
    bool useChannelColor = false; // the channel colour, faded by the fill, instead of the value gradient
    bool showSettings = false;    // the record's settings window is open
};

// Its own window, `size` on first use, with one bar per non-empty channel in record 0's settings; the
// demonstration values 2.5, -1.8, 4.2, 0.0 and -3.1 while the store is empty.
void renderBarWidget(const char* title, const ImVec2& size);
// One bar inside the open window: the first configured channel that has values, or the demonstration
// value 2.5 while the store is empty, with messages for no channels and no data.
void renderBarWidgetContent();
// The bar of `channel` (0..2; others draw nothing) inside the open window in that channel's record, then
// the record's settings window while it is open.
void renderIndividualChannelBarWidget(int channel);
// The settings window "Bar Chart <index + 1> Settings" of record `index` (0..2) while it is open; drawn at
// most once per frame however many gauges ask for it.
void renderBarSettingsMenu(int index);
void renderBarSettingsMenu();

// Whether a host should show the all-channels window; nothing here reads it.
void showBarWidgetWindow(bool visible);
bool isBarWidgetVisible();

// A copy of record `index` (0..2; the defaults for any other).
BarWidgetSetting getBarWidgetSetting(int index);
// All three records and the visibility flag back to their start-up values.
void resetBarWidgetSettings();
