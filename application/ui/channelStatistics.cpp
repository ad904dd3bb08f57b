// Channel Statistics.
//
// Index of this file:
// [SECTION] Channel colours
// [SECTION] Statistics
// [SECTION] Window
#include "channelStatistics.h"

#include "dataReceptionSettings.h"
#include "dockSpaceId.h"
#include "viewerSettings.h"

#include <imgui_dock.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

//-----------------------------------------------------------------------------
// [SECTION] Channel colours
//-----------------------------------------------------------------------------

const ImVec4 CHANNEL_COLORS[10] = {
    ImVec4(0.0f, 0.4f, 0.8f, 1.0f),    ImVec4(0.2f, 0.7f, 0.3f, 1.0f),     ImVec4(0.6f, 0.2f, 0.8f, 1.0f),
    ImVec4(0.8f, 0.8f, 0.0f, 1.0f),    ImVec4(0.0f, 0.447f, 0.698f, 1.0f), ImVec4(0.902f, 0.624f, 0.0f, 1.0f),
    ImVec4(0.0f, 0.62f, 0.451f, 1.0f), ImVec4(0.835f, 0.369f, 0.0f, 1.0f), ImVec4(0.5f, 0.5f, 0.5f, 1.0f),
    ImVec4(0.0f, 0.6f, 0.8f, 1.0f),
};

ImVec4 getChannelColor(int channel)
{
    if (channel < 0 || channel >= 10)
        return ImVec4(0.5f, 0.5f, 0.5f, 1.0f);
    return CHANNEL_COLORS[channel];
}

//-----------------------------------------------------------------------------
// [SECTION] Statistics
//-----------------------------------------------------------------------------

std::string formatValue(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.3f", static_cast<double>(value));
    return buffer;
}

namespace
{
struct ChannelSummary
{
    float minimum = 0.0f, maximum = 0.0f, mean = 0.0f, timeSpan = 0.0f;
    double range = 0.0;
};

// One pass over a non-empty channel; the sum runs in storage order. Sum and range are taken in double: a
// float sum of a thousand steady readings drifts in the second decimal (the average of 1000 times 12345.678
// came out as 12345.729, above the maximum), and readings near the float limit overflow it to "inf".
ChannelSummary prv_summarise(const std::vector<float>& values, const std::vector<float>& times)
{
    ChannelSummary s;
    float minimum = values.front(), maximum = values.front();
    double sum = 0.0;
    for (const float v : values)
    {
        minimum = v < minimum ? v : minimum;
        maximum = v > maximum ? v : maximum;
        sum += v;
    }
    s.minimum = minimum;
    s.maximum = maximum;
    s.mean = static_cast<float>(sum / static_cast<double>(values.size()));
    s.range = static_cast<double>(maximum) - static_cast<double>(minimum);
    // Only time stamps that correspond to the values one by one give their span.
    if (!times.empty() && times.size() == values.size())
        s.timeSpan = times.back() - times.front();
    return s;
}

// A short thick line in a channel's colour, vertically centred on the current text line, starting `from`
// pixels right of (x, y).
void prv_colourMark(float x, float y, float from, float to, int channel)
{
    const float ym = y + std::floor((ImGui::GetTextLineHeight() - 3.0f) * 0.5f) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x + from, ym), ImVec2(x + to, ym),
                                        ImGui::GetColorU32(getChannelColor(channel)), 3.0f);
}
} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Window
//-----------------------------------------------------------------------------

static const float kTableWidth = 800.0f; // the seven fixed columns

static void prv_statisticsTable(const std::vector<float>& times,
                                const std::vector<std::vector<float>>& channels,
                                const std::vector<std::string>& labels, int channelCount, int rows)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const float rowHeight = ImGui::GetTextLineHeight() + 2.0f * style.CellPadding.y;
    const float headerHeight = ImGui::GetTextLineHeightWithSpacing();
    const float neededWidth = kTableWidth + 16.0f * style.CellPadding.x;
    const bool fitsWidth = neededWidth <= available.x + 1.0f;
    const float neededHeight = headerHeight + static_cast<float>(rows) * rowHeight;
    const bool tooTall = neededHeight > available.y + 1.0f;

    ImVec2 outerSize;
    outerSize.x = fitsWidth ? 0.0f : neededWidth;
    outerSize.y = tooTall ? available.y : neededHeight + (fitsWidth ? 0.0f : style.ScrollbarSize);
    ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit |
                            ImGuiTableFlags_NoHostExtendX;
    if (!fitsWidth)
        flags |= ImGuiTableFlags_ScrollX;
    if (tooTall)
        flags |= ImGuiTableFlags_ScrollY;

    if (!ImGui::BeginTable("ChannelStats", 7, flags, outerSize, 0.0f))
        return;
    ImGui::TableSetupScrollFreeze(0, 1); // the header stays in view
    ImGui::TableSetupColumn("Channel", ImGuiTableColumnFlags_WidthFixed, 120.0f);
    ImGui::TableSetupColumn("Count", ImGuiTableColumnFlags_WidthFixed, 80.0f);
    ImGui::TableSetupColumn("Min", ImGuiTableColumnFlags_WidthFixed, 100.0f);
    ImGui::TableSetupColumn("Max", ImGuiTableColumnFlags_WidthFixed, 100.0f);
    ImGui::TableSetupColumn("Avg", ImGuiTableColumnFlags_WidthFixed, 100.0f);
    ImGui::TableSetupColumn("Range", ImGuiTableColumnFlags_WidthFixed, 100.0f);
    ImGui::TableSetupColumn("Time Span", ImGuiTableColumnFlags_WidthFixed, 100.0f);
    ImGui::TableHeadersRow();

    for (int k = 0; k < channelCount && static_cast<size_t>(k) < channels.size(); ++k)
    {
        const std::vector<float>& values = channels[static_cast<size_t>(k)];
        if (values.empty())
            continue;
        const bool labelled =
            static_cast<size_t>(k) < labels.size() && !labels[static_cast<size_t>(k)].empty();
        const std::string name =
            labelled ? labels[static_cast<size_t>(k)] : "Channel " + std::to_string(k + 1);
        const ChannelSummary s = prv_summarise(values, times);

        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        const ImVec2 cell = ImGui::GetCursorScreenPos();
        prv_colourMark(cell.x, cell.y, 5.0f, 15.0f, k);
        ImGui::SetCursorScreenPos(ImVec2(cell.x + 20.0f, cell.y));
        ImGui::Text("%s", name.c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%d", static_cast<int>(values.size()));
        ImGui::TableNextColumn();
        ImGui::Text("%s", formatValue(s.minimum).c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%s", formatValue(s.maximum).c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%s", formatValue(s.mean).c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%.3f", s.range); // may exceed the float range
        ImGui::TableNextColumn();
        ImGui::Text("%.3f s", static_cast<double>(s.timeSpan));
    }
    ImGui::EndTable();
}

void renderChannelStatisticsWindow(const std::vector<float>& times,
                                   const std::vector<std::vector<float>>& channels)
{
    ImGui::SetNextWindowDockID(getDockSpaceId(), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(600, 400), ImGuiCond_FirstUseEver);
    // While floating the minimum width wins over the first-use size: the table fits without scrolling.
    ImGui::SetNextWindowSizeConstraints(ImVec2(800, 300), ImVec2(FLT_MAX, FLT_MAX));
    if (!ImGui::Begin("Channel Statistics"))
    {
        ImGui::End();
        return;
    }

    std::vector<std::string> labels;
    getDataLabels(labels);
    const int channelCount = getNumberOfChannels();
    if (channels.empty() || channelCount == 0)
    {
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.0f, 1.0f), "No channel data available");
        ImGui::End();
        return;
    }

    int rows = 0;
    for (int k = 0; k < channelCount && static_cast<size_t>(k) < channels.size(); ++k)
        rows += channels[static_cast<size_t>(k)].empty() ? 0 : 1;

    ImGui::Text("Channel Statistics");
    ImGui::Separator();
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 4));
    prv_statisticsTable(times, channels, labels, channelCount, rows);
    ImGui::PopStyleVar();

    // The legend numbers its entries by position (up to three), as the rows are numbered when unlabelled.
    ImGui::Spacing();
    ImGui::Text("Legend:");
    ImGui::SameLine();
    for (int l = 0; l < rows && l < 3; ++l)
    {
        if (l > 0)
            ImGui::SameLine();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        prv_colourMark(at.x, at.y, 0.0f, 12.0f, l);
        ImGui::SetCursorScreenPos(ImVec2(at.x + 16.0f, at.y));
        ImGui::Text("Channel %d", l + 1);
        ImGui::SetCursorScreenPos(ImVec2(at.x + 80.0f, at.y));
    }
    ImGui::End();
}
