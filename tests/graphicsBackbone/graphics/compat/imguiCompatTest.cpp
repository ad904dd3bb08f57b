// The newer Dear ImGui names on 1.86, in headless frames: a bordered child through the child flags, and
// SeparatorText read back from the window's draw list.
#include "headlessImGui.h"

#include <imgui.h>
#include <imguiCompat.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

class ImguiCompat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = testsupport::createHeadlessContext();
        testsupport::buildHeadlessFontAtlas();
        ImGui::GetStyle().WindowBorderSize = 0.0f; // the default border has the separator's colour
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    // One frame with `content` in the window "W" at (0, 0), 400 by 300, without a title bar.
    void frame(const std::function<void()>& content)
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("W", nullptr, ImGuiWindowFlags_NoTitleBar);
        content();
        ImGui::End();
        ImGui::Render();
    }
    static ImGuiWindow* window() { return ImGui::FindWindowByName("W"); }

    // The separator's lines: vertices of its colour, as horizontal extents at one height.
    static std::vector<ImVec2> separatorVertices()
    {
        std::vector<ImVec2> out;
        const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Separator);
        for (const ImDrawVert& v : window()->DrawList->VtxBuffer)
            if (v.col == colour)
                out.push_back(v.pos);
        return out;
    }

    ImGuiContext* context = nullptr;
};

TEST_F(ImguiCompat, ChildFlagsChooseTheBorderAsTheBoolOfOldDid)
{
    struct Case
    {
        const char* name;
        std::function<bool()> begin;
        bool border;
    };
    const Case cases[] = {
        {"Borders", [] { return ImGui::BeginChild("c", ImVec2(100, 100), ImGuiChildFlags_Borders, 0); },
         true},
        {"None", [] { return ImGui::BeginChild("c", ImVec2(100, 100), ImGuiChildFlags_None); }, false},
        {"1.86's bool", [] { return ImGui::BeginChild("c", ImVec2(100, 100), true); }, true},
        {"by id",
         [] { return ImGui::BeginChild(ImGui::GetID("c"), ImVec2(100, 100), ImGuiChildFlags_Borders); },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImGuiWindow* child = nullptr;
        frame(
            [&]
            {
                EXPECT_TRUE(c.begin());
                child = ImGui::GetCurrentWindow();
                ImGui::EndChild();
            });
        ASSERT_NE(child, window());
        EXPECT_EQ(child->WindowBorderSize > 0.0f, c.border);
        EXPECT_EQ(child->SizeFull.x, 100.0f);
    }
}

TEST_F(ImguiCompat, SeparatorTextPutsItsLabelInALineAcrossTheWindow)
{
    ImVec2 start, after, textSize;
    frame(
        [&]
        {
            start = ImGui::GetCursorScreenPos();
            textSize = ImGui::CalcTextSize("Model");
            ImGui::SeparatorText("Model##hidden");
            after = ImGui::GetCursorScreenPos();
        });
    const float right = window()->WorkRect.Max.x;
    const float middle = start.y + 3.0f + textSize.y * 0.5f;
    const float textLeft = start.x + 20.0f;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;

    // Left of the label and right of it, at its middle, 3 px thick; nothing where the label is.
    float leftEnd = -1, rightStart = 1e9f, top = 1e9f, bottom = -1e9f, leftmost = 1e9f, rightmost = -1;
    for (const ImVec2& v : separatorVertices())
    {
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
        leftmost = std::min(leftmost, v.x);
        rightmost = std::max(rightmost, v.x);
        if (v.x < textLeft)
            leftEnd = std::max(leftEnd, v.x);
        else
            rightStart = std::min(rightStart, v.x);
    }
    EXPECT_NEAR(leftmost, start.x, 1.0f);
    EXPECT_NEAR(leftEnd, textLeft - spacing, 1.0f);
    EXPECT_NEAR(rightStart, textLeft + textSize.x + spacing, 1.0f);
    EXPECT_NEAR(rightmost, right, 1.0f);
    // Exactly half a pixel off today: the margin keeps rounding from deciding.
    EXPECT_NEAR((top + bottom) * 0.5f, middle, 0.5f + testsupport::kEdgeMargin);
    EXPECT_GE(bottom - top, 3.0f); // with the antialiased edge
    EXPECT_LE(bottom - top, 5.5f);

    // One item, as tall as the label with 3 px above and below; the "##" part is not drawn.
    EXPECT_NEAR(after.y - start.y, textSize.y + 6.0f + ImGui::GetStyle().ItemSpacing.y, 0.5f);
    auto quadsOf = [](char c)
    {
        const ImFontGlyph* g = ImGui::GetFont()->FindGlyph(static_cast<ImWchar>(c));
        int n = 0;
        for (const ImDrawVert& v : window()->DrawList->VtxBuffer)
            n += (v.uv.x == g->U0 && v.uv.y == g->V0) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(quadsOf('M'), 1);
    EXPECT_EQ(quadsOf('h'), 0);
    // It does not widen the window's content to the line's length.
    EXPECT_LE(window()->ContentSize.x, textSize.x + 40.0f + 0.5f);
}

TEST_F(ImguiCompat, SeparatorTextWithoutALabelIsOneLineAcross)
{
    ImVec2 start;
    frame(
        [&]
        {
            start = ImGui::GetCursorScreenPos();
            ImGui::SeparatorText("##only an id");
        });
    float left = 1e9f, right = -1;
    for (const ImVec2& v : separatorVertices())
    {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
    }
    EXPECT_NEAR(left, start.x, 1.0f);
    EXPECT_NEAR(right, window()->WorkRect.Max.x, 1.0f);
}

} // namespace
