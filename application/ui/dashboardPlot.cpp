// The plot set-up the live view and the channel windows share: the plot filling its window, the theme's
// plot colours, the time axis and auto-fit while there is data. Main thread only, inside a frame.
#include "dashboardPlot.h"

#include "generalSettings.h"

#include <cstdio>

bool beginDashboardPlot(const char* title, const char* yLabel, bool hasData)
{
    if (!ImPlot::BeginPlot(title, ImGui::GetContentRegionAvail()))
        return false;
    if (isThemeDarkSelected())
        ImPlot::StyleColorsDark();
    else
        ImPlot::StyleColorsLight();
    // Without data the empty plot can be panned and zoomed.
    const ImPlotAxisFlags axisFlags = hasData ? ImPlotAxisFlags_AutoFit : ImPlotAxisFlags_None;
    ImPlot::SetupAxes("Time (s)", yLabel, axisFlags, axisFlags);
    return true;
}

void drawIntersectionDot(const ImVec2& at, ImU32 fill, ImU32 outline)
{
    ImDrawList* drawList = ImPlot::GetPlotDrawList();
    drawList->AddCircleFilled(at, 4.0f, fill, 8);
    drawList->AddCircle(at, 4.0f, outline, 8, 2.0f);
}

void appendFixed(std::string& text, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    text += buffer;
}
