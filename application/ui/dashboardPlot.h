// Dashboard plot: what every plot of the dashboard shares, the Live View's combined plot and each channel's
// own plot alike: how it begins (over the rest of its window, in the theme's preset, with axes that follow
// the data while there is some and can be panned and zoomed while there is none), which cursor it shows,
// and the cursors' dot and number helpers.
#pragma once

#include "viewerSettings.h"

#include <imgui.h>
#include <implot.h>

#include <string>

// Begins the plot `title` with the axis labels "Time (s)" and `yLabel`. On true the caller ends it with
// ImPlot::EndPlot; on false (a collapsed or clipped window) there is nothing to end.
bool beginDashboardPlot(const char* title, const char* yLabel, bool hasData);

// Runs the cursor the settings ask for: dual(dots) for dual cursors, single(dots) for the single cursor
// while the plot is hovered, nothing while cursors are off. Between BeginPlot and EndPlot, after the lines.
template <class TDual, class TSingle> void renderDashboardCursor(TDual dual, TSingle single)
{
    bool cursorsOn = false, dualCursors = false, intersectionDots = false;
    getCursorSettings(cursorsOn, dualCursors, intersectionDots);
    if (cursorsOn && dualCursors)
        dual(intersectionDots);
    else if (cursorsOn && ImPlot::IsPlotHovered())
        single(intersectionDots);
}

// A cursor's dot where it meets a line, at a pixel of the plot.
void drawIntersectionDot(const ImVec2& at, ImU32 fill, ImU32 outline);

// Appends a number as the cursors' tooltips write it ("%f").
void appendFixed(std::string& text, double value);
