// A headless Dear ImGui frame with one plot, for the plotting layer's tests: no window system, no GL. Mouse
// state is set before each frame; draw lists can be read inside the plot (GetPlotDrawList) or after the
// frame.
#pragma once

#include "implot_internal.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

class HeadlessPlot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        imgui_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        io.Fonts->SetTexID((ImTextureID)1);
        implot_ = ImPlot::CreateContext();
    }

    // As the program shuts down: the plotting context goes after Dear ImGui's.
    void TearDown() override
    {
        ImGui::DestroyContext(imgui_);
        ImPlot::DestroyContext(implot_);
    }

    // One frame: a borderless host window of windowSize at the origin holding the plot "Plot" at its full
    // size, axes set up with the given flags, then body.
    void Frame(const std::function<void()>& body, ImPlotAxisFlags xFlags = 0, ImPlotAxisFlags yFlags = 0)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = leftDown;
        io.MouseDown[1] = rightDown;
        io.MouseWheel = wheel;
        wheel = 0;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(windowSize);
        ImGui::Begin("host", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings);
        if (ImPlot::BeginPlot("Plot", ImVec2(-1, -1)))
        {
            ImPlot::SetupAxes("x", "y", xFlags, yFlags);
            if (body)
                body();
            ImPlot::SetupLock(); // lays the plot out when the body did not
            plotRect = ImPlot::GetCurrentPlot()->PlotRect;
            ImPlot::EndPlot();
        }
        ImGui::End();
        ImGui::Render();
    }

    // The vertices and indices (relative to the first vertex) that draw() adds to the plot's draw list.
    struct Mesh
    {
        std::vector<ImDrawVert> vtx;
        std::vector<unsigned> idx;
    };
    static Mesh Capture(const std::function<void()>& draw)
    {
        ImPlot::SetupLock(); // the plot's background is not part of what draw() adds
        ImDrawList* dl = ImPlot::GetPlotDrawList();
        const int v0 = dl->VtxBuffer.Size;
        const int i0 = dl->IdxBuffer.Size;
        const unsigned base = dl->_VtxCurrentIdx;
        draw();
        Mesh m;
        m.vtx.assign(dl->VtxBuffer.Data + v0, dl->VtxBuffer.Data + dl->VtxBuffer.Size);
        for (int i = i0; i < dl->IdxBuffer.Size; ++i)
            m.idx.push_back((unsigned)dl->IdxBuffer[i] - base);
        return m;
    }

    ImPlotRect Limits()
    {
        ImPlotRect r;
        Frame([&] { r = ImPlot::GetPlotLimits(); });
        return r;
    }

    ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX);
    bool leftDown = false;
    bool rightDown = false;
    float wheel = 0;
    ImVec2 windowSize = ImVec2(800, 600);
    ImRect plotRect;

private:
    ImGuiContext* imgui_ = nullptr;
    ImPlotContext* implot_ = nullptr;
};
