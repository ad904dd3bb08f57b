// Dual cursors.
//
// Each plot that shows the cursors runs the same input steps on the shared state, then draws both cursors
// from it, so a cursor placed in one plot shows at the same time value in all of them from the same frame
// on (for plots drawn later in the frame) or the next. Main thread only.
//
// The time stamps are taken as the store keeps them: oldest first, never decreasing. The nearest sample is
// then found by halving the time vector, and the stretch the samples cover lies between its two ends.
//
// Index of this file:
// [SECTION] Nearest sample
// [SECTION] Cursor state and input
// [SECTION] Drawing helpers
// [SECTION] Combined plot
// [SECTION] Individual plot
#include "dualCursors.h"

#include "dashboardPlot.h"

#include <implot.h>
#include <implot_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

//-----------------------------------------------------------------------------
// [SECTION] Nearest sample
//-----------------------------------------------------------------------------

// The distance rule every cursor uses: computed in double, then rounded to a float, so that samples whose
// times differ by less than a float step of the distance tie and the older one keeps them.
static float prv_distance(float time, double x)
{
    return static_cast<float>(std::fabs(static_cast<double>(time) - x));
}

int findNearestSampleIndex(const std::vector<float>& times, double x)
{
    if (times.empty() || std::isnan(x))
        return -1;
    // The distance falls towards x and rises after it, and rounding keeps it so: the nearest samples are
    // the last one before x or the first one from x on, and the older end of their run of equal distances.
    const auto from = std::lower_bound(times.begin(), times.end(), x,
                                       [](float t, double v) { return static_cast<double>(t) < v; });
    const float before = from != times.begin() ? prv_distance(*(from - 1), x) : FLT_MAX;
    const float after = from != times.end() ? prv_distance(*from, x) : FLT_MAX;
    const float best = std::min(before, after);
    if (!(best < FLT_MAX)) // a distance past the float range is no distance
        return -1;
    if (after < before)
        return static_cast<int>(from - times.begin());
    const auto first =
        std::partition_point(times.begin(), from, [&](float t) { return prv_distance(t, x) > best; });
    return static_cast<int>(first - times.begin());
}

// The sample a cursor stands on: the nearest one, as long as the cursor lies within half a sample step of
// the stretch of time the samples cover (half a unit around a lone time, as the fitted axis shows it).
// Streaming data scrolls under cursors that stay at their time; once the history has left a cursor behind,
// the oldest sample must not wear its dot and lend it a value measured at another time.
static int prv_sampleAtCursor(const std::vector<float>& times, double x)
{
    const int nearest = findNearestSampleIndex(times, x);
    if (nearest < 0)
        return -1;
    const double first = times.front(), last = times.back();
    const double halfStep =
        last > first ? (last - first) / (2.0 * static_cast<double>(times.size() - 1)) : 0.5;
    return x >= first - halfStep && x <= last + halfStep ? nearest : -1;
}

//-----------------------------------------------------------------------------
// [SECTION] Cursor state and input
//-----------------------------------------------------------------------------
// Main thread only. Nothing resets it but the right click: it survives mode, tab and switch changes.

static DualCursorState cursors;
// The plot in which the current drag began. Only that plot moves a dragged cursor: the same mouse position
// means another time in a plot with other axes, and the plots are drawn one after the other.
static ImGuiID dragPlotId = 0;

DualCursorState getDualCursorState()
{
    return cursors;
}

static void prv_handleInput()
{
    const ImGuiID plotId = ImPlot::GetCurrentPlot()->ID;
    const bool hovered = ImPlot::IsPlotHovered();

    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false))
    {
        const double x = ImPlot::GetPlotMousePos().x;
        if (!cursors.cursor1Active)
        {
            cursors.cursor1X = x;
            cursors.cursor1Active = true;
            cursors.cursor1Dragging = true;
        }
        else if (!cursors.cursor2Active)
        {
            cursors.cursor2X = x;
            cursors.cursor2Active = true;
            cursors.cursor2Dragging = true;
        }
        else if (std::fabs(x - cursors.cursor1X) < std::fabs(x - cursors.cursor2X))
        {
            cursors.cursor1X = x;
            cursors.cursor1Dragging = true;
        }
        else // half-way goes to cursor 2
        {
            cursors.cursor2X = x;
            cursors.cursor2Dragging = true;
        }
        dragPlotId = plotId;
    }

    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right))
    {
        // The positions stay stored; the next left click places cursor 1 afresh.
        cursors.cursor1Active = cursors.cursor2Active = false;
        cursors.cursor1Dragging = cursors.cursor2Dragging = false;
    }

    if (ImGui::IsMouseDown(ImGuiMouseButton_Left))
    {
        // Also while the mouse is outside the plot: a drag may leave it. While the interface has no mouse
        // position (the window lost the pointer) the cursor stays where it is instead of leaping away.
        if ((cursors.cursor1Dragging || cursors.cursor2Dragging) && dragPlotId == plotId &&
            ImGui::IsMousePosValid())
        {
            const double x = ImPlot::GetPlotMousePos().x;
            if (cursors.cursor1Dragging)
                cursors.cursor1X = x;
            if (cursors.cursor2Dragging)
                cursors.cursor2X = x;
        }
    }
    else
    {
        cursors.cursor1Dragging = cursors.cursor2Dragging = false;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing helpers
//-----------------------------------------------------------------------------

namespace
{
struct CursorLook
{
    const char* itemName;
    ImVec4 line;
    ImU32 marker;
    ImU32 dotFill;
    const char* tooltipHead;
};

const CursorLook kCursorLook[2] = {
    {"##cursor1", ImVec4(1.0f, 0.0f, 0.0f, 0.8f), IM_COL32(255, 0, 0, 200), IM_COL32(255, 0, 0, 255),
     "Cursor 1 - Time: "},
    {"##cursor2", ImVec4(0.0f, 0.541f, 0.902f, 1.0f), IM_COL32(0, 138, 230, 200), IM_COL32(0, 138, 230, 255),
     "Cursor 2 - Time: "},
};

const ImU32 kDotOutlineCombined = IM_COL32(255, 255, 255, 255);
const ImU32 kDotOutlineIndividual = IM_COL32(0, 0, 0, 255);
const char* const kDelta = "\xce\x94"; // U+0394 GREEK CAPITAL LETTER DELTA
} // namespace

// A channel's value at a sample index, when its vector reaches that far.
static bool prv_valueAt(const std::vector<std::vector<float>>& channels, int channel, int index, float& value)
{
    if (index < 0 || channel < 0 || static_cast<size_t>(channel) >= channels.size())
        return false;
    const std::vector<float>& values = channels[static_cast<size_t>(channel)];
    if (static_cast<size_t>(index) >= values.size())
        return false;
    value = values[static_cast<size_t>(index)];
    return true;
}

// The line, then a tab just above and just below the plot area. The line takes no part in fitting: a
// cursor left outside the data (dragged past the edge, or from before a reset) must not stretch the
// auto-fitted time axis.
static void prv_drawCursor(const CursorLook& look, double x)
{
    ImPlot::PushStyleColor(ImPlotCol_Line, look.line);
    ImPlot::PlotInfLines(look.itemName, &x, 1, ImPlotItemFlags_NoFit);
    ImPlot::PopStyleColor();

    const ImPlotRect limits = ImPlot::GetPlotLimits();
    const ImVec2 top = ImPlot::PlotToPixels(x, limits.Y.Max);
    const ImVec2 bottom = ImPlot::PlotToPixels(x, limits.Y.Min);
    ImDrawList* drawList = ImPlot::GetPlotDrawList();
    drawList->AddRectFilled(ImVec2(top.x - 4, top.y - 12), ImVec2(top.x + 4, top.y), look.marker, 2.0f);
    drawList->AddRectFilled(ImVec2(bottom.x - 4, bottom.y), ImVec2(bottom.x + 4, bottom.y + 12), look.marker,
                            2.0f);
}

static void prv_drawDot(const std::vector<float>& times, int index, float value, ImU32 fill, ImU32 outline)
{
    drawIntersectionDot(ImPlot::PlotToPixels(times[static_cast<size_t>(index)], value), fill, outline);
}

//-----------------------------------------------------------------------------
// [SECTION] Combined plot
//-----------------------------------------------------------------------------

void renderDualCursors(bool enabled, const std::vector<std::string>& labels, int channelCount,
                       bool intersectionDots, const std::vector<float>& times,
                       const std::vector<std::vector<float>>& channels)
{
    if (!enabled)
        return;
    prv_handleInput();

    const bool active[2] = {cursors.cursor1Active, cursors.cursor2Active};
    const double xs[2] = {cursors.cursor1X, cursors.cursor2X};
    const int nearest[2] = {active[0] ? prv_sampleAtCursor(times, xs[0]) : -1,
                            active[1] ? prv_sampleAtCursor(times, xs[1]) : -1};
    int shown = channelCount;
    if (static_cast<size_t>(shown) > labels.size())
        shown = static_cast<int>(labels.size());
    if (static_cast<size_t>(shown) > channels.size())
        shown = static_cast<int>(channels.size());

    const bool hovered = ImPlot::IsPlotHovered();
    const double mouseX = ImPlot::GetPlotMousePos().x;
    for (int c = 0; c < 2; ++c)
    {
        if (!active[c])
            continue;
        const CursorLook& look = kCursorLook[c];
        prv_drawCursor(look, xs[c]);

        if (intersectionDots)
        {
            for (int i = 0; i < shown; ++i)
            {
                float value = 0.0f;
                if (prv_valueAt(channels, i, nearest[c], value))
                    prv_drawDot(times, nearest[c], value, look.dotFill, kDotOutlineCombined);
            }
        }

        if (hovered && std::fabs(mouseX - xs[c]) < 0.1)
        {
            const int other = 1 - c;
            std::string text = look.tooltipHead;
            appendFixed(text, xs[c]);
            text += "s\n";
            if (active[other])
            {
                text += kDelta;
                text += "T: ";
                appendFixed(text, std::fabs(cursors.cursor2X - cursors.cursor1X));
                text += "s\n";
            }
            text += "---\n";
            for (int i = 0; i < shown; ++i)
            {
                float value = 0.0f;
                if (!prv_valueAt(channels, i, nearest[c], value))
                    continue;
                text += labels[static_cast<size_t>(i)];
                text += ": ";
                appendFixed(text, value);
                float value1 = 0.0f, value2 = 0.0f;
                if (active[other] && prv_valueAt(channels, i, nearest[0], value1) &&
                    prv_valueAt(channels, i, nearest[1], value2))
                {
                    text += " (";
                    text += kDelta;
                    text += ": ";
                    appendFixed(text, value2 - value1);
                    text += ")";
                }
                text += "\n";
            }
            // With both cursors in reach, cursor 2's tooltip comes last and replaces cursor 1's.
            ImGui::SetTooltip("%s", text.c_str());
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Individual plot
//-----------------------------------------------------------------------------

void renderDualCursorsForIndividualPlot(int channel, const std::string& name, bool intersectionDots,
                                        const std::vector<float>& times,
                                        const std::vector<std::vector<float>>& channels)
{
    prv_handleInput();

    const bool active[2] = {cursors.cursor1Active, cursors.cursor2Active};
    const double xs[2] = {cursors.cursor1X, cursors.cursor2X};
    const int nearest[2] = {active[0] ? prv_sampleAtCursor(times, xs[0]) : -1,
                            active[1] ? prv_sampleAtCursor(times, xs[1]) : -1};
    for (int c = 0; c < 2; ++c)
    {
        if (!active[c])
            continue;
        prv_drawCursor(kCursorLook[c], xs[c]);
        float value = 0.0f;
        if (intersectionDots && prv_valueAt(channels, channel, nearest[c], value))
            prv_drawDot(times, nearest[c], value, kCursorLook[c].dotFill, kDotOutlineIndividual);
    }

    if (active[0] && ImPlot::IsPlotHovered())
    {
        std::string text = "Time: ";
        appendFixed(text, xs[0]);
        text += "s\n";
        float value1 = 0.0f, value2 = 0.0f;
        if (prv_valueAt(channels, channel, nearest[0], value1))
        {
            text += name;
            text += ": ";
            appendFixed(text, value1);
            if (active[1] && prv_valueAt(channels, channel, nearest[1], value2))
            {
                text += " (";
                text += kDelta;
                text += ": ";
                appendFixed(text, value2 - value1);
                text += ")";
            }
        }
        ImGui::SetTooltip("%s", text.c_str());
    }
}
