// Bar gauge windows and settings.
//
// Index of this file:
// [SECTION] Settings records
// [SECTION] Values from the store
// [SECTION] Entry points
// [SECTION] Settings window
#include "barGaugeWindows.h"

#include "barStyles.h"
#include "channelStatistics.h"
#include "channelStore.h"
#include "dataReceptionSettings.h"
#include "viewerSettings.h"

#include <imgui_internal.h>

#include <mutex>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Settings records
//-----------------------------------------------------------------------------

namespace
{
// One per channel; record 0 also serves the all-channels window and the single-bar content.
BarWidgetSetting barWidgetSettings[3];
bool showBarWidget = false;

const char* const kBarTypeNames[] = {"Vertical", "Horizontal", "Battery", "Battery Horizontal", "Neon"};
const ImVec4 kOrange(1.0f, 0.5f, 0.0f, 1.0f);
const ImVec4 kHintGrey(0.7f, 0.7f, 0.7f, 1.0f);
const char* const kNoData = "No data available. Connect to serial device to see live data.";
} // namespace

static bool prv_isRecord(int index)
{
    return index >= 0 && index < 3;
}

// A right click on the window being drawn opens the settings window of `record`.
static void prv_openSettingsOnRightClick(int record)
{
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right))
        barWidgetSettings[record].showSettings = true;
}

namespace
{
using BarStyle = void (*)(int, const std::string&, float, float, float, const ImVec4&, bool);

// By BarType; a record's barType outside it draws no bar.
const BarStyle kBarStyles[] = {renderVerticalBar, renderHorizontalBar, renderBatteryBar,
                               renderBatteryHorizontalBar, renderNeonBar};
} // namespace

static void prv_drawBar(const BarWidgetSetting& s, int index, const std::string& label, float value,
                        const ImVec4& colour)
{
    if (s.barType < 0 || s.barType >= static_cast<int>(IM_ARRAYSIZE(kBarStyles)))
        return;
    kBarStyles[s.barType](index, label, value, s.minValue, s.maxValue, colour, s.useChannelColor);
}

//-----------------------------------------------------------------------------
// [SECTION] Values from the store
//-----------------------------------------------------------------------------

namespace
{
// What the gauges need of the store, copied out under bufferMutex so nothing is drawn while it is held.
struct StoreValues
{
    bool hasData = false;      // at least one channel vector and one time stamp
    std::vector<bool> empty;   // per channel vector
    std::vector<float> newest; // the last element of each non-empty channel vector
};
} // namespace

static StoreValues prv_readStore()
{
    StoreValues v;
    std::lock_guard<std::mutex> lock(bufferMutex);
    v.hasData = !channelsData.empty() && !xValues.empty();
    for (const std::vector<float>& channel : channelsData)
    {
        v.empty.push_back(channel.empty());
        v.newest.push_back(channel.empty() ? 0.0f : channel.back());
    }
    return v;
}

static std::string prv_demoLabel(int channel)
{
    return "Channel " + std::to_string(channel + 1);
}

// The display label of a channel, or "Channel N" while the label list has no entry for it.
static std::string prv_label(const std::vector<std::string>& labels, int channel)
{
    const size_t i = static_cast<size_t>(channel);
    return i < labels.size() ? labels[i] : prv_demoLabel(channel);
}

static std::vector<std::string> prv_labels()
{
    std::vector<std::string> labels;
    getDataLabels(labels);
    return labels;
}

//-----------------------------------------------------------------------------
// [SECTION] Entry points
//-----------------------------------------------------------------------------

void renderBarWidget(const char* title, const ImVec2& size)
{
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
    if (ImGui::Begin(title, nullptr, 0))
    {
        prv_openSettingsOnRightClick(0);
        const std::vector<std::string> labels = prv_labels();
        const StoreValues store = prv_readStore();

        std::vector<float> values;
        std::vector<std::string> names;
        if (store.hasData)
        {
            // Empty channels are left out, so the ones after them move up.
            for (size_t i = 0; i < store.empty.size(); ++i)
            {
                if (store.empty[i])
                    continue;
                values.push_back(store.newest[i]);
                names.push_back(prv_label(labels, static_cast<int>(i)));
            }
        }
        else
        {
            values = {2.5f, -1.8f, 4.2f, 0.0f, -3.1f};
            for (int j = 0; j < 5; ++j)
                names.push_back(prv_demoLabel(j));
        }

        for (size_t i = 0; i < values.size() && i < names.size(); ++i)
            prv_drawBar(barWidgetSettings[0], static_cast<int>(i), names[i], values[i],
                        getChannelColor(static_cast<int>(i % 10)));
        if (values.empty())
            ImGui::Text("%s", kNoData);
    }
    ImGui::End();
    renderBarSettingsMenu(0);
}

void renderBarWidgetContent()
{
    prv_openSettingsOnRightClick(0);
    const std::vector<std::string> labels = prv_labels();
    const int n = getNumberOfChannels();
    const StoreValues store = prv_readStore();

    std::vector<float> values;
    std::vector<std::string> names;
    if (store.hasData && n >= 1)
    {
        for (int i = 0; i < n && static_cast<size_t>(i) < store.empty.size(); ++i)
        {
            if (store.empty[static_cast<size_t>(i)])
                continue;
            values.push_back(store.newest[static_cast<size_t>(i)]);
            names.push_back(prv_label(labels, i));
        }
    }
    else
    {
        for (int j = 0; j < n; ++j)
        {
            values.push_back(2.5f + 0.5f * static_cast<float>(j));
            names.push_back(prv_demoLabel(j));
        }
    }

    // One bar: the first entry.
    if (!values.empty() && !names.empty())
        prv_drawBar(barWidgetSettings[0], 0, names[0], values[0], getChannelColor(0));

    if (n == 0)
    {
        ImGui::TextColored(kOrange,
                           "No channels configured. Set number of channels in Data Reception Settings.");
    }
    else if (values.empty())
    {
        ImGui::Text("%s", kNoData);
        ImGui::Text("Configured for %d channels", n);
    }
    renderBarSettingsMenu(0);
}

void renderIndividualChannelBarWidget(int channel)
{
    if (!prv_isRecord(channel))
        return;
    const BarWidgetSetting& s = barWidgetSettings[channel];
    prv_openSettingsOnRightClick(channel);

    const std::vector<std::string> labels = prv_labels();
    const int n = getNumberOfChannels();
    const StoreValues store = prv_readStore();
    const size_t c = static_cast<size_t>(channel);
    if (channel >= n || c >= store.empty.size())
    {
        ImGui::TextColored(kOrange, "Channel %d not available", channel + 1);
        return;
    }

    const bool live = store.hasData && !store.empty[c];
    const float value = live ? store.newest[c] : 2.5f + 0.5f * static_cast<float>(channel);
    const std::string label = live ? prv_label(labels, channel) : prv_demoLabel(channel);
    prv_drawBar(s, channel, label, value, getChannelColor(channel));
    if (store.empty[c])
        ImGui::Text("No data available for Channel %d", channel + 1);

    renderBarSettingsMenu(channel);
}

//-----------------------------------------------------------------------------
// [SECTION] Settings window
//-----------------------------------------------------------------------------

void renderBarSettingsMenu(int index)
{
    if (!prv_isRecord(index) || !barWidgetSettings[index].showSettings)
        return;
    BarWidgetSetting& s = barWidgetSettings[index];
    const std::string title = "Bar Chart " + std::to_string(index + 1) + " Settings";
    // Record 0's window can be asked for by several gauges in one frame; a second Begin would append a
    // second set of the same widgets to it.
    const ImGuiWindow* existing = ImGui::FindWindowByName(title.c_str());
    if (existing != nullptr && existing->LastFrameActive == ImGui::GetFrameCount())
        return;

    ImGui::SetNextWindowSize(ImVec2(250, 200), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(title.c_str(), &s.showSettings, 0))
    {
        int type = s.barType;
        if (ImGui::Combo("Bar Type", &type, kBarTypeNames, IM_ARRAYSIZE(kBarTypeNames)))
            s.barType = type;
        ImGui::Separator();
        ImGui::SliderFloat("Min Value", &s.minValue, -100.0f, 0.0f, "%.1f");
        ImGui::SliderFloat("Max Value", &s.maxValue, 0.0f, 100.0f, "%.1f");
        ImGui::Separator();
        ImGui::Checkbox("Use Channel Color", &s.useChannelColor);
        if (s.useChannelColor)
            ImGui::TextColored(kHintGrey, "Color fades based on distance from max");
        ImGui::Separator();
        if (ImGui::Button("Close"))
            s.showSettings = false;
    }
    ImGui::End();
}

void renderBarSettingsMenu() {}

void showBarWidgetWindow(bool visible)
{
    showBarWidget = visible;
}

bool isBarWidgetVisible()
{
    return showBarWidget;
}

BarWidgetSetting getBarWidgetSetting(int index)
{
    return prv_isRecord(index) ? barWidgetSettings[index] : BarWidgetSetting{};
}

void resetBarWidgetSettings()
{
    for (BarWidgetSetting& s : barWidgetSettings)
        s = BarWidgetSetting{};
    showBarWidget = false;
}
