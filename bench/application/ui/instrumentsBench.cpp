// CPU time of one call of each artificial horizon and of each bar style, headless, and the vertices the
// call adds to the window's draw list. Only the call is timed: the frame around it (NewFrame, the host
// window, Render) is not. The horizons read a banked, pitched attitude from the store (markers shown),
// the bars a value half-way up their range.
#include "acquisitionState.h"
#include "artificialHorizons.h"
#include "barStyles.h"
#include "headlessImGui.h"

#include <imgui.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// Times `call` inside an open 400 by 400 window, one frame per iteration; counts its vertices.
static void prv_timeCall(benchmark::State& state, const std::function<void()>& call)
{
    ImGuiContext* context = testsupport::createHeadlessContext(ImVec2(1024, 720));
    testsupport::buildHeadlessFontAtlas();
    testsupport::setStore({{20.0f}, {10.0f}, {123.0f}}, {1.0f});
    int vertices = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 400));
        ImGui::Begin("Instrument", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        state.ResumeTiming();

        call();

        state.PauseTiming();
        vertices = list->VtxBuffer.Size - before;
        ImGui::End();
        ImGui::Render();
        state.ResumeTiming();
    }
    state.counters["vertices"] = vertices;
    testsupport::setStore({});
    ImGui::DestroyContext(context);
}

namespace
{
using Style = void (*)(int, const std::string&, float, float, float, const ImVec4&, bool);
const Style kStyles[] = {renderVerticalBar, renderHorizontalBar, renderBatteryBar, renderBatteryHorizontalBar,
                         renderNeonBar};
const char* const kStyleNames[] = {"vertical", "horizontal", "battery", "battery_horizontal", "neon"};

} // namespace

static void BM_RoundHorizon(benchmark::State& state)
{
    prv_timeCall(state, [] { nui::renderArtificialHorizon(ImVec2(200, 200), 250.0f); });
}
BENCHMARK(BM_RoundHorizon)->Unit(benchmark::kMicrosecond);

static void BM_SquareHorizon(benchmark::State& state)
{
    prv_timeCall(state, [] { nui::renderSquareArtificialHorizon(ImVec2(200, 200), 250.0f); });
}
BENCHMARK(BM_SquareHorizon)->Unit(benchmark::kMicrosecond);

static void BM_BarStyle(benchmark::State& state)
{
    const Style style = kStyles[state.range(0)];
    state.SetLabel(kStyleNames[state.range(0)]);
    const std::string label = "Channel 1";
    prv_timeCall(state, [&] { style(0, label, 0.0f, -10.0f, 10.0f, ImVec4(0.0f, 0.4f, 0.8f, 1.0f), false); });
}
BENCHMARK(BM_BarStyle)->ArgName("style")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
