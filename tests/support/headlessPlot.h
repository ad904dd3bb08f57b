// A headless Dear ImGui frame with one plot, for the plotting layer's tests: no window system, no GL. Mouse
// state is set before each frame; draw lists can be read inside the plot (GetPlotDrawList) or after the
// frame.
#pragma once

#include "headlessImGui.h"
#include "implot_internal.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class HeadlessPlot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        imgui = testsupport::createHeadlessContext(ImVec2(1280, 720));
        testsupport::buildHeadlessFontAtlas();
        implot = ImPlot::CreateContext();
    }

    // As the program shuts down: the plotting context goes after Dear ImGui's.
    void TearDown() override
    {
        ImGui::DestroyContext(imgui);
        ImPlot::DestroyContext(implot);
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
        if (ImPlot::BeginPlot("Plot", ImVec2(-1, -1), plotFlags))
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

    // The vertices and indices (relative to the first vertex) that draw() adds to the plot's draw list, the
    // vertices moved by the test nudge as the frame's end would move them (drawNudge.h).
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
        for (ImDrawVert& v : m.vtx)
            v.pos = testsupport::nudged(v.pos);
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

    // The glyphs drawn last frame whose top left corner lies in `area`, top to bottom and left to right,
    // without spaces (a space draws nothing).
    static std::string TextIn(const ImRect& area) { return Glyphs(area, nullptr); }
    // The box round those glyphs.
    static ImRect TextBox(const ImRect& area)
    {
        ImRect box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        Glyphs(area, &box);
        return box;
    }

    ImPlotFlags plotFlags = 0;
    ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX);
    bool leftDown = false;
    bool rightDown = false;
    float wheel = 0;
    ImVec2 windowSize = ImVec2(800, 600);
    ImRect plotRect;

private:
    // Text quads are four vertices with a glyph's corners as texture coordinates.
    static std::string Glyphs(const ImRect& area, ImRect* box)
    {
        struct Found
        {
            ImVec2 pos;
            char c;
        };
        std::vector<Found> found;
        const ImFont* font = ImGui::GetFont();
        const ImDrawData* dd = ImGui::GetDrawData();
        for (int l = 0; dd && l < dd->CmdListsCount; ++l)
        {
            const ImVector<ImDrawVert>& vtx = dd->CmdLists[l]->VtxBuffer;
            for (int i = 0; i + 3 < vtx.Size; ++i)
            {
                if (!area.Contains(vtx[i].pos))
                    continue;
                for (const ImFontGlyph& g : font->Glyphs)
                {
                    if (!g.Visible || g.Codepoint > 127 || vtx[i].uv.x != g.U0 || vtx[i].uv.y != g.V0 ||
                        vtx[i + 2].uv.x != g.U1 || vtx[i + 2].uv.y != g.V1)
                        continue;
                    found.push_back({vtx[i].pos, (char)g.Codepoint});
                    if (box)
                        box->Add(ImRect(vtx[i].pos, vtx[i + 2].pos));
                    break;
                }
            }
        }
        // Rows first (the glyphs of one row start less than a line apart), then left to right.
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.pos.y < b.pos.y; });
        std::vector<std::pair<int, Found>> rows;
        int row = 0;
        for (size_t i = 0; i < found.size(); ++i)
        {
            if (i > 0 && found[i].pos.y - found[i - 1].pos.y >= ImGui::GetFontSize())
                ++row;
            rows.push_back({row, found[i]});
        }
        std::sort(rows.begin(), rows.end(),
                  [](const std::pair<int, Found>& a, const std::pair<int, Found>& b)
                  { return a.first != b.first ? a.first < b.first : a.second.pos.x < b.second.pos.x; });
        std::string text;
        for (const auto& r : rows)
            text += r.second.c;
        return text;
    }

    ImGuiContext* imgui = nullptr;
    ImPlotContext* implot = nullptr;
};
