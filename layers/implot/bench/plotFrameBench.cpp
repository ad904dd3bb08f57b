// CPU time and vertices of one headless frame holding one plot like the dashboard's combined view: three
// lines of N points (auto-fitted, pushed colours and weights), a legend and the two cursor lines, in a
// window as wide as the display. Run for N = 1,000 (the default history) and 10,000 (the largest), at 1280
// and 3840 px, on smooth data (sines) and on noise (uniform in -1..1, the hardest case for the per-column
// reduction), with anti-aliasing off (the live view); and with it on (the individual plot windows) at
// 1280 px. The frame includes Dear ImGui's own NewFrame and Render.
#include "headlessImGui.h"
#include "implot.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

static void BM_PlotFrame(benchmark::State& state)
{
    const int n = (int)state.range(0);
    const float width = (float)state.range(1);
    const bool noisy = state.range(2) != 0;
    const bool antiAliased = state.range(3) != 0;

    ImGuiContext* imgui = testsupport::createHeadlessContext(ImVec2(width, width * 9.0f / 16.0f));
    testsupport::buildHeadlessFontAtlas();
    ImGuiIO& io = ImGui::GetIO();
    ImPlotContext* implot = ImPlot::CreateContext();

    // Time stamps 10 ms apart, three channels: sines, or noise.
    std::vector<float> xs(n);
    std::vector<std::vector<float>> ys(3, std::vector<float>(n));
    unsigned seed = 7;
    for (int i = 0; i < n; ++i)
    {
        xs[i] = i * 0.01f;
        for (int c = 0; c < 3; ++c)
        {
            seed = seed * 1664525u + 1013904223u;
            ys[c][i] =
                noisy ? (float)(seed >> 8) / (float)(1u << 23) - 1.0f : std::sin(xs[i] * (c + 1)) * 10.0f;
        }
    }
    const ImVec4 colours[3] = {ImVec4(0, 0.4f, 0.8f, 1), ImVec4(0.2f, 0.7f, 0.3f, 1),
                               ImVec4(0.6f, 0.2f, 0.8f, 1)};
    const char* labels[3] = {"Temp", "Volt", "Current"};
    const double cursor1 = xs[n / 3], cursor2 = xs[2 * n / 3];

    auto frame = [&]
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("Live View", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        if (ImPlot::BeginPlot("Combined View", ImGui::GetContentRegionAvail()))
        {
            ImPlot::StyleColorsDark();
            if (!antiAliased)
                ImPlot::GetPlotDrawList()->Flags &=
                    ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);
            ImPlot::SetupAxes("Time (s)", "Value", ImPlotAxisFlags_AutoFit, ImPlotAxisFlags_AutoFit);
            for (int c = 0; c < 3; ++c)
            {
                ImPlot::PushStyleColor(ImPlotCol_Line, colours[c]);
                ImPlot::PushStyleVar(ImPlotStyleVar_LineWeight, 1.0f);
                ImPlot::PlotLine(labels[c], xs.data(), ys[c].data(), n);
                ImPlot::PopStyleVar();
                ImPlot::PopStyleColor();
            }
            ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(1, 0, 0, 0.8f));
            ImPlot::PlotInfLines("##cursor1", &cursor1, 1);
            ImPlot::PopStyleColor();
            ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(0, 0.541f, 0.902f, 1));
            ImPlot::PlotInfLines("##cursor2", &cursor2, 1);
            ImPlot::PopStyleColor();
            ImPlot::EndPlot();
        }
        ImGui::End();
        ImGui::Render();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.counters["vertices"] = (double)ImGui::GetDrawData()->TotalVtxCount;
    state.counters["points_per_line"] = n;

    ImGui::DestroyContext(imgui);
    ImPlot::DestroyContext(implot);
}

BENCHMARK(BM_PlotFrame)
    ->ArgNames({"points", "width", "noise", "aa"})
    ->ArgsProduct({{1000, 10000}, {1280, 3840}, {0, 1}, {0}})
    ->ArgsProduct({{10000}, {1280}, {0, 1}, {1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
