// Headless dashboard frames for the dashboard's tests: a Dear ImGui and a plotting context, no window system
// and no GL. Each frame draws the Live View Settings section (in a window "Settings") and the General
// Settings section beside the dashboard, so the tests change the viewer settings the way a user does: by
// activating the section's checkboxes and combo items.
//
// What is on screen is read back from the draw lists: text through the interface harness (uiHarness.h), in
// Open Sans with the Greek range as the program loads it for "ΔT", lines and dots from vertex colours.
// The plots' own state (rectangles, axes, legend) comes from the plotting layer's internal header.
#pragma once

#include "acquisitionState.h"
#include "channelStore.h"
#include "dashboard.h"
#include "dataReceptionSettings.h"
#include "drawnVertices.h"
#include "generalSettings.h"
#include "uiHarness.h"
#include "viewerSettings.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <implot.h>
#include <implot_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace dashboard_test
{

const char* const kLiveView = "\xef\x88\x81 Live View";
const char* const kFontFile = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";

using testsupport::verticesOf;

// One line (or entry) of text on screen and where it was drawn.
using TextLine = UiHarness::Run;

// Some vertex of the list lies within `radius` pixels of p (in both directions).
inline bool Near(const std::vector<ImVec2>& vertices, ImVec2 p, float radius = 2.5f)
{
    return std::any_of(vertices.begin(), vertices.end(),
                       [&](ImVec2 v)
                       { return std::fabs(v.x - p.x) <= radius && std::fabs(v.y - p.y) <= radius; });
}

class DashboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0};
        UiHarness::Options options;
        options.displaySize = ImVec2(2000, 1100);
        options.fontFile = kFontFile;
        options.fontSize = 16.0f;
        options.glyphRanges = ranges;
        options.iconFont = false;
        ui = std::make_unique<UiHarness>([this] { draw(); }, options);
        plotContext = ImPlot::CreateContext();

        // Every test starts from the program's start-up settings, whatever ran before it in this process.
        testsupport::setStore({});
        setNumberOfChannels(3);
        frame(); // the settings window and its three channel rows exist from here on
        for (int i = 0; i < 3; ++i)
            setVisibility(i, false);
        setCursors(false, false, true);
        setStatistics(false);
        setDarkTheme(true);
        setNumberOfChannels(0);
        frame();
    }

    void TearDown() override
    {
        ui.reset();
        ImPlot::DestroyContext(plotContext);
        testsupport::setStore({});
        setNumberOfChannels(0);
    }

    // One frame with the mouse as the test left it.
    void frame()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = leftDown;
        io.MouseDown[1] = rightDown;
        ui->frame();
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // ---- viewer settings, through the section's own widgets

    static ImGuiID settingsId(const char* label) { return UiHarness::itemId("Settings", label); }
    void activate(ImGuiID id) { ui->activate(id); }

    // What a frame submits: the settings sections, then the dashboard, each window at a fixed place.
    void draw()
    {
        ImGui::SetNextWindowPos(ImVec2(1600, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 1000));
        ImGui::Begin("Settings");
        generalSettings();
        if (drawViewerSettings)
            viewerSettings();
        ImGui::End();
        place(kLiveView, ImVec2(0, 0), liveViewSize);
        place("Serial Terminal", ImVec2(1000, 620), ImVec2(600, 380));
        place("Channel Statistics", ImVec2(0, 620), ImVec2(1000, 380));
        place("Channel 1 - Individual View", ImVec2(800, 0), ImVec2(400, 300));
        place("Channel 2 - Individual View", ImVec2(1200, 0), ImVec2(400, 300));
        place("Channel 3 - Individual View", ImVec2(1200, 300), ImVec2(400, 300));
        plot();
    }

    void setCheckbox(const char* label, bool current, bool wanted)
    {
        if (current != wanted)
            activate(settingsId(label));
    }
    // Channel count n and the labels the section gives channels it has not been told a name for.
    void configureChannels(int n)
    {
        setNumberOfChannels(n);
        frame();
    }
    // Types `text` into the label field of a channel (0-based), as a user types it.
    void typeLabel(int channel, const std::string& text)
    {
        ui->clickLeftOf("Data " + std::to_string(channel + 1), 100.0f);
        ui->replaceText(text);
    }
    void setVisibility(int channel, bool on)
    {
        std::vector<bool> v;
        getChannelVisibility(v);
        setCheckbox(("Show Individual Plot##Visible" + std::to_string(channel)).c_str(), v[channel], on);
    }
    void setCursors(bool enabled, bool dual, bool dots)
    {
        bool e = false, d = false, s = false;
        getCursorSettings(e, d, s);
        setCheckbox("Enable Cursors", e, true); // the mode and dot switches show while cursors are on
        getCursorSettings(e, d, s);
        setCheckbox("Show Intersection Dots", s, dots);
        if (d != dual)
        {
            activate(settingsId("Cursor Mode")); // opens the combo's list
            ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
            ASSERT_NE(list, nullptr);
            const int index = dual ? 1 : 0; // the list's rows are scoped by their index
            const ImGuiID row = ImHashData(&index, sizeof(index), list->ID);
            activate(ImHashStr(dual ? "Dual Cursors" : "Single Cursor", 0, row));
        }
        getCursorSettings(e, d, s);
        setCheckbox("Enable Cursors", e, enabled);
        getCursorSettings(e, d, s);
        ASSERT_EQ(e, enabled);
        if (enabled)
        {
            ASSERT_EQ(d, dual);
            ASSERT_EQ(s, dots);
        }
    }
    void setStatistics(bool on) { setCheckbox("Show Channel Statistics", isChannelStatisticsEnabled(), on); }
    void setDarkTheme(bool dark)
    {
        if (dark != isThemeDarkSelected())
            activate(settingsId(dark ? "\xef\x86\x86 Dark Theme" : "\xef\x86\x85 Light Theme"));
    }

    // ---- plots and mouse

    static ImPlotPlot* findPlot(const char* window, const char* plotTitle)
    {
        ImGuiWindow* w = ImGui::FindWindowByName(window);
        if (w == nullptr)
            return nullptr;
        return ImPlot::GetCurrentContext()->Plots.GetByKey(ImHashStr(plotTitle, 0, w->ID));
    }
    static ImPlotPlot* combined() { return findPlot(kLiveView, "Combined View"); }
    static ImPlotPlot* individual(int channel)
    {
        const std::string name = "Channel " + std::to_string(channel + 1);
        return findPlot((name + " - Individual View").c_str(), name.c_str());
    }
    // The pixel of plot time x, half-way down the plot area (below the legend).
    static ImVec2 at(const ImPlotPlot* p, double x)
    {
        return ImVec2(p->Axes[ImAxis_X1].PlotToPixels(x),
                      (p->PlotRect.Min.y + p->PlotRect.Max.y) * 0.5f + 40.0f);
    }
    // Clicks (down in one frame, up in the next) at a pixel.
    void click(ImVec2 pos, int button = 0)
    {
        mouse = pos;
        (button == 0 ? leftDown : rightDown) = true;
        frame();
        (button == 0 ? leftDown : rightDown) = false;
        frame();
    }
    void clearCursors() { click(at(combined(), 0.0), 1); }

    // ---- what is on screen

    // Lines of text; with `runs`, stretches of a line two spaces or more apart are entries of their own.
    std::vector<TextLine> windowText(ImGuiWindow* window, bool runs = false) const
    {
        return ui->textOf(*window, runs);
    }
    std::vector<TextLine> windowText(const char* name, bool runs = false) const
    {
        return ui->textOf(name, runs);
    }
    static std::string joined(const std::vector<TextLine>& lines)
    {
        std::string s;
        for (const TextLine& l : lines)
            s += l.text + "\n";
        return s;
    }
    // The tooltip shown this frame (the last one requested), lines ended by "\n"; "" when there is none.
    std::string tooltip() const
    {
        ImGuiWindow* shown = nullptr;
        for (ImGuiWindow* w : GImGui->Windows)
            if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active &&
                (shown == nullptr || strcmp(w->Name, shown->Name) > 0))
                shown = w;
        return shown != nullptr ? joined(windowText(shown)) : "";
    }
    static bool hasText(const std::vector<TextLine>& lines, const std::string& text)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const TextLine& l) { return l.text == text; });
    }

    static bool shown(const char* window)
    {
        ImGuiWindow* w = ImGui::FindWindowByName(window);
        return w != nullptr && w->Active;
    }

    ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX);
    bool leftDown = false, rightDown = false;
    // Off: the label list keeps its length whatever the channel count (the section sizes it when drawn).
    bool drawViewerSettings = true;
    ImVec2 liveViewSize = ImVec2(800, 500);

private:
    static void place(const char* name, ImVec2 pos, ImVec2 size)
    {
        if (ImGui::FindWindowByName(name) != nullptr)
        {
            ImGui::SetWindowPos(name, pos);
            ImGui::SetWindowSize(name, size);
        }
    }

    std::unique_ptr<UiHarness> ui;
    ImPlotContext* plotContext = nullptr;
};

} // namespace dashboard_test
