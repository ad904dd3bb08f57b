// CPU time of one whole dashboard frame, headless, as the UI context calls it: the snapshot of 3 channels
// of N rows, the serial terminal, the "Live View" with its combined plot, the three individual plot
// windows, the statistics window and both dual cursors, with the mouse resting on cursor 1 so its tooltip
// is built too. N = 1,000 (the default history), 10,000 (the largest) and 100,000 (to show what grows with
// the history), on smooth data (sines) and on noise (uniform in -1..1), with the interface 1280 and 3840 px
// wide (the windows laid out in proportion). The frame includes Dear ImGui's own NewFrame and Render.
// Counters give the vertices of each window's draw list.
//
// BM_DashboardFrameStreaming draws the same frames while rows arrive: before each frame the reader's 40 rows
// (4,000 rows a second at 100 frames a second) are appended and the oldest trimmed, as a reader pass does, so
// that the statistics and the snapshot see a changing store.
//
// The settings are switched on through the Live View Settings section, as a user would.
#include "acquisitionState.h"
#include "channelStore.h"
#include "dashboard.h"
#include "dataReceptionSettings.h"
#include "headlessImGui.h"
#include "viewerSettings.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <implot.h>
#include <implot_internal.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace
{
const char* const kLiveView = "\xef\x88\x81 Live View";
const char* const kWindows[] = {kLiveView,
                                "Channel 1 - Individual View",
                                "Channel 2 - Individual View",
                                "Channel 3 - Individual View",
                                "Channel Statistics",
                                "Serial Terminal"};
const char* const kCounterNames[] = {"vtx_live_view", "vtx_channel_1",  "vtx_channel_2",
                                     "vtx_channel_3", "vtx_statistics", "vtx_terminal"};

ImVec2 mouse(-FLT_MAX, -FLT_MAX);
bool leftDown = false;
} // namespace

// A place laid out for a 1920 x 1080 interface, scaled to the display.
static void prv_place(const char* name, ImVec2 pos, ImVec2 size)
{
    if (ImGui::FindWindowByName(name) != nullptr)
    {
        const ImVec2 scale(ImGui::GetIO().DisplaySize.x / 1920.0f, ImGui::GetIO().DisplaySize.y / 1080.0f);
        ImGui::SetWindowPos(name, ImVec2(pos.x * scale.x, pos.y * scale.y));
        ImGui::SetWindowSize(name, ImVec2(size.x * scale.x, size.y * scale.y));
    }
}

static void prv_frame(bool settings)
{
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = leftDown;
    ImGui::NewFrame();
    if (settings)
    {
        ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 400, 0));
        ImGui::SetNextWindowSize(ImVec2(400, io.DisplaySize.y));
        ImGui::Begin("Settings");
        viewerSettings();
        ImGui::End();
    }
    prv_place(kLiveView, ImVec2(0, 0), ImVec2(760, 540));
    prv_place("Channel 1 - Individual View", ImVec2(760, 0), ImVec2(380, 270));
    prv_place("Channel 2 - Individual View", ImVec2(1140, 0), ImVec2(380, 270));
    prv_place("Channel 3 - Individual View", ImVec2(760, 270), ImVec2(380, 270));
    prv_place("Channel Statistics", ImVec2(0, 560), ImVec2(980, 300));
    prv_place("Serial Terminal", ImVec2(990, 560), ImVec2(530, 500));
    plot();
    ImGui::Render();
}

// Vertices of a window's draw list and of its child windows (a scrolling table is one), -1 when not shown.
static double prv_verticesOf(const char* name)
{
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (window == nullptr || !window->Active)
        return -1;
    int vertices = 0;
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->RootWindow == window && w->Active)
            vertices += w->DrawList->VtxBuffer.Size;
    return vertices;
}

static void prv_toggle(const char* label)
{
    ImGui::ActivateItem(ImHashStr(label, 0, ImGui::FindWindowByName("Settings")->ID));
    prv_frame(true);
}

// Every view on: the three windows, statistics, dual cursors with dots. The settings outlive a run, so each
// switch is only flipped when it is off.
static void prv_switchEverythingOn()
{
    prv_frame(true);
    std::vector<bool> visible;
    getChannelVisibility(visible);
    for (int i = 0; i < 3; ++i)
        if (!visible[(size_t)i])
            prv_toggle(("Show Individual Plot##Visible" + std::to_string(i)).c_str());
    if (!isChannelStatisticsEnabled())
        prv_toggle("Show Channel Statistics");
    bool on = false, dual = false, dots = false;
    getCursorSettings(on, dual, dots);
    if (!on)
        prv_toggle("Enable Cursors");
    if (!dots)
        prv_toggle("Show Intersection Dots");
    if (!dual)
    {
        prv_toggle("Cursor Mode"); // opens the list
        const int index = 1;
        const ImGuiID row = ImHashData(&index, sizeof(index), ImGui::FindWindowByName("##Combo_00")->ID);
        ImGui::ActivateItem(ImHashStr("Dual Cursors", 0, row));
        prv_frame(true);
    }
}

static void prv_click(ImVec2 at)
{
    mouse = at;
    leftDown = true;
    prv_frame(false);
    leftDown = false;
    prv_frame(false);
}

static void prv_dashboardFrame(benchmark::State& state, bool streaming)
{
    const int rows = (int)state.range(0);
    const bool noisy = state.range(1) != 0;
    const float width = (float)state.range(2);
    ImGuiContext* imgui = testsupport::createHeadlessContext(ImVec2(width, width * 9.0f / 16.0f));
    testsupport::buildHeadlessFontAtlas();
    ImPlotContext* implot = ImPlot::CreateContext();

    // Rows 10 ms apart, three channels (sines, or noise), as the reader stores them.
    setNumberOfChannels(3);
    {
        std::vector<float> times((size_t)rows);
        std::vector<std::vector<float>> channels(3, std::vector<float>((size_t)rows));
        unsigned seed = 7;
        for (int i = 0; i < rows; ++i)
        {
            times[(size_t)i] = (float)i * 0.01f;
            for (int c = 0; c < 3; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                channels[(size_t)c][(size_t)i] = noisy ? (float)(seed >> 8) / (float)(1u << 23) - 1.0f
                                                       : std::sin(times[(size_t)i] * (float)(c + 1)) * 10.0f;
            }
        }
        testsupport::setStore(channels, times);
    }
    prv_switchEverythingOn();
    for (int i = 0; i < 3; ++i)
        prv_frame(false);
    // Both cursors placed in the combined plot, a third and two thirds along; the mouse then rests on
    // cursor 1.
    const ImPlotPlot* combined = ImPlot::GetCurrentContext()->Plots.GetByKey(
        ImHashStr("Combined View", 0, ImGui::FindWindowByName(kLiveView)->ID));
    const float y = combined->PlotRect.GetCenter().y + 60.0f;
    const float x1 = combined->PlotRect.Min.x + combined->PlotRect.GetWidth() / 3.0f;
    const float x2 = combined->PlotRect.Min.x + combined->PlotRect.GetWidth() * 2.0f / 3.0f;
    prv_click(ImVec2(x1, y));
    prv_click(ImVec2(x2, y));
    mouse = ImVec2(x1, y);
    prv_frame(false);

    if (streaming)
    {
        // The history holds exactly the rows set, so that every pass trims as many as it appends (the
        // program's history is at most 10,000 rows).
        const int history = viewerDataSize();
        setViewerDataSize(rows);
        const int passRows = 40;
        std::vector<float> row(3);
        float time = (float)rows * 0.01f;
        unsigned seed = 11;
        for (auto _ : state)
        {
            {
                std::lock_guard<std::mutex> lock(bufferMutex);
                for (int r = 0; r < passRows; ++r)
                {
                    for (float& v : row)
                    {
                        seed = seed * 1664525u + 1013904223u;
                        v = (float)(seed >> 8) / (float)(1u << 23) - 1.0f;
                    }
                    time += 0.01f;
                    appendRow(row, time);
                }
                trimToHistoryLength();
            }
            prv_frame(false);
        }
        setViewerDataSize(history);
    }
    else
    {
        for (auto _ : state)
            prv_frame(false);
    }

    for (int k = 0; k < 6; ++k)
        state.counters[kCounterNames[k]] = prv_verticesOf(kWindows[k]);
    state.counters["vtx_total"] = (double)ImGui::GetDrawData()->TotalVtxCount;
    state.counters["rows"] = rows;

    ImGui::DestroyContext(imgui);
    ImPlot::DestroyContext(implot);
}

static void BM_DashboardFrame(benchmark::State& state)
{
    prv_dashboardFrame(state, false);
}

static void BM_DashboardFrameStreaming(benchmark::State& state)
{
    prv_dashboardFrame(state, true);
}

BENCHMARK(BM_DashboardFrame)
    ->ArgNames({"rows", "noise", "width"})
    ->ArgsProduct({{1000, 10000}, {0, 1}, {1280, 3840}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DashboardFrame)
    ->ArgNames({"rows", "noise", "width"})
    ->Args({100000, 1, 1280})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DashboardFrameStreaming)
    ->ArgNames({"rows", "noise", "width"})
    ->ArgsProduct({{1000, 10000}, {1}, {1280}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
