// Channel Statistics.
//
// The figures of each channel are kept from frame to frame: rows that arrive are added and rows the history
// drops are taken out again, exactly (see ExactSum), so that a long history costs little more per frame than
// a short one. Main thread only.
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

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <utility>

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
// The exact sum of float values: each value is added as an integer multiple of the smallest float step,
// 2^-149, in 32-bit digits that are carried only now and then. Adding and taking out are exact, so a sum
// kept over a sliding window never drifts: a huge reading that leaves takes all of itself with it.
class ExactSum
{
public:
    void add(float value, int sign)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        const uint32_t exponent = (bits >> 23) & 0xffu;
        uint64_t mantissa = bits & 0x7fffffu;
        uint32_t shift = 0; // of the mantissa above 2^-149
        if (exponent != 0)
        {
            mantissa |= 0x800000u;
            shift = exponent - 1;
        }
        const int64_t s = (bits >> 31) != 0 ? -sign : sign;
        const uint64_t scaled = mantissa << (shift % 32);
        digits[shift / 32] += s * static_cast<int64_t>(scaled & 0xffffffffu);
        digits[shift / 32 + 1] += s * static_cast<int64_t>(scaled >> 32);
        // Each step moves a digit by less than 2^32: carried long before a digit could overflow.
        if (++uncarried == (1u << 30))
            carry();
    }

    double value() const
    {
        ExactSum s = *this;
        s.carry();
        const bool negative = s.digits[kDigits - 1] < 0;
        if (negative)
        {
            for (int64_t& d : s.digits)
                d = -d;
            s.carry();
        }
        int top = kDigits - 1;
        while (top > 0 && s.digits[top] == 0)
            --top;
        // Three digits hold more than a double's 53 bits; the carried digits are unique, so equal sums give
        // equal doubles.
        double v = 0.0;
        const int low = std::max(top - 2, 0);
        for (int i = top; i >= low; --i)
            v = v * 4294967296.0 + static_cast<double>(s.digits[i]);
        v = std::ldexp(v, 32 * low - 149);
        return negative ? -v : v;
    }

private:
    static constexpr int kDigits = 10; // 2^-149 up to far beyond 2^128 times any count of rows

    // Every digit but the top one into 0..2^32-1.
    void carry()
    {
        int64_t c = 0;
        for (int i = 0; i < kDigits - 1; ++i)
        {
            const int64_t t = digits[i] + c;
            c = t >> 32; // arithmetic: a negative digit borrows from the next
            digits[i] = t - c * 4294967296;
        }
        digits[kDigits - 1] += c;
        uncarried = 0;
    }

    int64_t digits[kDigits] = {};
    uint32_t uncarried = 0;
};
} // namespace

// A copy of one vector of the snapshot (oldest at `head`) with the running figures of its values: the exact
// sum, counts of values the sum cannot hold, and the candidates for minimum and maximum. `lows` holds rising
// values, each the smallest from its row to the newest; its front is the minimum, and a row that leaves takes
// out only the front. `highs` likewise for the maximum.
struct ChannelStatisticsTracker::Window
{
    std::vector<float> rows;
    size_t head = 0;
    uint64_t first = 0; // running number of the row at `head`
    ExactSum sum;
    size_t notNumbers = 0, positiveInfinities = 0, negativeInfinities = 0;
    std::deque<std::pair<uint64_t, float>> lows, highs;

    size_t size() const { return rows.size() - head; }
    const float* data() const { return rows.data() + head; }

    void clear() { *this = Window(); }

    void append(const float* values, size_t count)
    {
        for (size_t k = 0; k < count; ++k)
        {
            const float v = values[k];
            const uint64_t index = first + size();
            rows.push_back(v);
            if (std::isnan(v))
            {
                ++notNumbers;
                continue;
            }
            if (std::isinf(v))
                ++(v > 0 ? positiveInfinities : negativeInfinities);
            else
                sum.add(v, 1);
            while (!lows.empty() && lows.back().second >= v)
                lows.pop_back();
            lows.emplace_back(index, v);
            while (!highs.empty() && highs.back().second <= v)
                highs.pop_back();
            highs.emplace_back(index, v);
        }
    }

    void dropOldest(size_t count)
    {
        for (size_t k = head; k < head + count; ++k)
        {
            const float v = rows[k];
            if (std::isnan(v))
                --notNumbers;
            else if (std::isinf(v))
                --(v > 0 ? positiveInfinities : negativeInfinities);
            else
                sum.add(v, -1);
        }
        head += count;
        first += count;
        while (!lows.empty() && lows.front().first < first)
            lows.pop_front();
        while (!highs.empty() && highs.front().first < first)
            highs.pop_front();
        // The copy moves down only once its dead half is as long as the live one: each row is moved at most
        // about once.
        if (head > 4096 && head >= size())
        {
            rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }

    ChannelSummary summary() const
    {
        ChannelSummary s;
        s.count = static_cast<int>(size());
        const float nan = std::numeric_limits<float>::quiet_NaN();
        s.minimum = lows.empty() ? nan : lows.front().second;
        s.maximum = highs.empty() ? nan : highs.front().second;
        if (notNumbers > 0 || (positiveInfinities > 0 && negativeInfinities > 0))
            s.mean = nan;
        else if (positiveInfinities > 0 || negativeInfinities > 0)
            s.mean = positiveInfinities > 0 ? std::numeric_limits<float>::infinity()
                                            : -std::numeric_limits<float>::infinity();
        else
            s.mean = static_cast<float>(sum.value() / static_cast<double>(size()));
        // In double: readings near the float limit would overflow a float range to "inf".
        s.range = static_cast<double>(s.maximum) - static_cast<double>(s.minimum);
        return s;
    }
};

ChannelStatisticsTracker::ChannelStatisticsTracker() = default;
ChannelStatisticsTracker::~ChannelStatisticsTracker() = default;

ChannelSummary summariseChannel(const std::vector<float>& values, const std::vector<float>& times)
{
    ChannelStatisticsTracker tracker;
    tracker.update(times, {values});
    return tracker.summary(0);
}

static bool prv_sameRows(const float* a, const float* b, size_t count)
{
    return count == 0 || std::memcmp(a, b, count * sizeof(float)) == 0;
}

void ChannelStatisticsTracker::update(const std::vector<float>& newTimes,
                                      const std::vector<std::vector<float>>& channels)
{
    if (windows.size() != channels.size() + 1)
    {
        windows.clear();
        windows.resize(channels.size() + 1);
    }
    auto newRows = [&](size_t w) -> const std::vector<float>& { return w == 0 ? newTimes : channels[w - 1]; };

    // Rows that left the old end and rows that arrived at the new end, read from the time stamps: the new
    // snapshot starts at the old one's row `left`, and from there on repeats every row the old one held,
    // bit for bit, in the time stamps and in every channel that kept the time stamps' length. The old time
    // stamps do not decrease, so only a run of equal stamps can hold that row; with no such row the whole
    // snapshot is new.
    const size_t oldCount = windows[0].size(), newCount = newTimes.size();
    size_t left = oldCount;
    if (oldCount > 0 && newCount > 0)
    {
        const float* old = windows[0].data();
        const float* from = std::lower_bound(old, old + oldCount, newTimes.front());
        int tries = 8; // a longer run of equal stamps is summed afresh
        for (size_t d = static_cast<size_t>(from - old); d < oldCount && tries-- > 0; ++d)
        {
            const size_t kept = oldCount - d;
            if (kept > newCount || !prv_sameRows(old + d, newTimes.data(), 1))
                break;
            bool same = true;
            for (size_t w = 0; w < windows.size() && same; ++w)
            {
                if (windows[w].size() == oldCount && newRows(w).size() == newCount)
                    same = prv_sameRows(windows[w].data() + d, newRows(w).data(), kept);
            }
            if (same)
            {
                left = d;
                break;
            }
        }
    }

    for (size_t w = 0; w < windows.size(); ++w)
    {
        Window& window = windows[w];
        const std::vector<float>& rows = newRows(w);
        if (left < oldCount && window.size() == oldCount && rows.size() == newCount)
        {
            window.dropOldest(left);
            const size_t kept = oldCount - left;
            window.append(rows.data() + kept, newCount - kept);
        }
        else if (window.size() != rows.size() || !prv_sameRows(window.data(), rows.data(), rows.size()))
        {
            // A vector that does not keep step with the time stamps (or a snapshot with nothing in common
            // with the last one): summed afresh unless it is unchanged.
            window.clear();
            window.append(rows.data(), rows.size());
        }
    }
}

ChannelSummary ChannelStatisticsTracker::summary(size_t channel) const
{
    const Window& values = windows[channel + 1];
    ChannelSummary s = values.summary();
    const Window& times = windows[0];
    if (times.size() > 0 && times.size() == values.size())
        s.timeSpan = times.data()[times.size() - 1] - times.data()[0];
    return s;
}

// A short thick line in a channel's colour, vertically centred on the current text line, starting `from`
// pixels right of (x, y).
static void prv_colourMark(float x, float y, float from, float to, int channel)
{
    const float ym = y + std::floor((ImGui::GetTextLineHeight() - 3.0f) * 0.5f) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x + from, ym), ImVec2(x + to, ym),
                                        ImGui::GetColorU32(getChannelColor(channel)), 3.0f);
}

//-----------------------------------------------------------------------------
// [SECTION] Window
//-----------------------------------------------------------------------------

static const float kTableWidth = 800.0f; // the seven fixed columns

// What the window has summed so far, carried from frame to frame.
static ChannelStatisticsTracker statistics;

static void prv_statisticsTable(const std::vector<std::vector<float>>& channels,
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
        const ChannelSummary s = statistics.summary(static_cast<size_t>(k));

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
    statistics.update(times, channels);
    prv_statisticsTable(channels, labels, channelCount, rows);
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
