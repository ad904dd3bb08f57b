// A plot of known lines rendered by the OpenGL ES 3 backend in a real GLFW context (needs an X display),
// saved as plot_picture.png in the working directory, and checked pixel by pixel: each line's colour must be
// found where its data says.
#include "implot.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <cmath>
#include <gtest/gtest.h>
#include <imgui_impl_opengl3.h>
#include <stb/stb_image_write.h>
#include <vector>

namespace
{

const int kWidth = 800;
const int kHeight = 600;

struct Rgba
{
    unsigned char r, g, b, a;
};

// Top-down RGBA pixels of the bound framebuffer.
std::vector<Rgba> ReadPixels()
{
    std::vector<Rgba> bottomUp(kWidth * kHeight), topDown(kWidth * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            topDown[y * kWidth + x] = bottomUp[(kHeight - 1 - y) * kWidth + x];
    return topDown;
}

class PlotPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(kWidth, kHeight, "plot picture", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        glfwMakeContextCurrent(window_);
        // An off-screen target of our own: a hidden window's framebuffer contents are not defined.
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &rbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);

        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2((float)kWidth, (float)kHeight);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::StyleColorsDark();
        ImPlot::CreateContext();
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 300 es"));
        backend_ = true;
    }

    void TearDown() override
    {
        if (backend_)
            ImGui_ImplOpenGL3_Shutdown();
        if (ImGui::GetCurrentContext())
            ImGui::DestroyContext();
        ImPlot::DestroyContext();
        if (fbo_)
            glDeleteFramebuffers(1, &fbo_);
        if (rbo_)
            glDeleteRenderbuffers(1, &rbo_);
        if (window_)
            glfwDestroyWindow(window_);
        glfwTerminate();
    }

    GLFWwindow* window_ = nullptr;
    GLuint fbo_ = 0, rbo_ = 0;
    bool backend_ = false;
};

} // namespace

// Renders the known lines (anti-aliased or, as the live view draws them, not), saves the picture and checks
// it.
static void RenderAndCheck(GLuint fbo, bool antiAliased, const char* file)
{
    const std::vector<float> flatX = {0.0f, 1.0f};
    const std::vector<float> low = {0.25f, 0.25f}, high = {0.75f, 0.75f};
    const int n = 10000;
    std::vector<float> xs(n), wave(n);
    for (int i = 0; i < n; ++i)
    {
        xs[i] = (float)i / (n - 1);
        wave[i] = 0.5f + 0.15f * std::sin(6.2831853f * 3.0f * xs[i]);
    }
    const double probes[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    ImVec2 lowAt[5], highAt[5], waveAt[5], emptyAt[5];

    for (int frame = 0; frame < 3; ++frame)
    {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2((float)kWidth, (float)kHeight));
        ImGui::Begin("picture", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // Padding round the fitted data keeps the flat lines off the plot's edges.
        ImPlot::PushStyleVar(ImPlotStyleVar_FitPadding, ImVec2(0.02f, 0.25f));
        if (ImPlot::BeginPlot("Known lines", ImVec2(-1, -1)))
        {
            ImPlot::StyleColorsDark();
            if (!antiAliased)
                ImPlot::GetPlotDrawList()->Flags &=
                    ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill);
            ImPlot::SetupAxes("Time (s)", "Value", ImPlotAxisFlags_AutoFit, ImPlotAxisFlags_AutoFit);
            ImPlot::PushStyleVar(ImPlotStyleVar_LineWeight, 3.0f);
            ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(0, 0, 1, 1));
            ImPlot::PlotLine("wave", xs.data(), wave.data(), n);
            ImPlot::PopStyleColor();
            ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(1, 0, 0, 1));
            ImPlot::PlotLine("low", flatX.data(), low.data(), 2);
            ImPlot::PopStyleColor();
            ImPlot::PushStyleColor(ImPlotCol_Line, ImVec4(0, 1, 0, 1));
            ImPlot::PlotLine("high", flatX.data(), high.data(), 2);
            ImPlot::PopStyleColor();
            ImPlot::PopStyleVar();
            for (int k = 0; k < 5; ++k)
            {
                const double x = probes[k];
                lowAt[k] = ImPlot::PlotToPixels(x, 0.25);
                highAt[k] = ImPlot::PlotToPixels(x, 0.75);
                waveAt[k] = ImPlot::PlotToPixels(x, 0.5 + 0.15 * std::sin(6.2831853 * 3.0 * x));
                emptyAt[k] = ImPlot::PlotToPixels(x, 0.85);
            }
            ImPlot::EndPlot();
        }
        ImPlot::PopStyleVar();
        ImGui::End();
        ImGui::Render();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    const std::vector<Rgba> px = ReadPixels();
    ASSERT_TRUE(stbi_write_png(file, kWidth, kHeight, 4, px.data(), kWidth * 4));

    auto at = [&](ImVec2 p)
    {
        const int x = (int)p.x, y = (int)p.y;
        return (x >= 0 && x < kWidth && y >= 0 && y < kHeight) ? px[y * kWidth + x] : Rgba{0, 0, 0, 0};
    };
    auto isRed = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto isGreen = [](Rgba c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    auto isBlue = [](Rgba c) { return c.b > 200 && c.r < 60 && c.g < 60; };
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(probes[k]);
        EXPECT_TRUE(isRed(at(lowAt[k])));
        EXPECT_TRUE(isGreen(at(highAt[k])));
        // The wave is steep in places: look for it in a few pixels round its expected position.
        bool found = false;
        for (int dy = -3; dy <= 3 && !found; ++dy)
            found = isBlue(at(ImVec2(waveAt[k].x, waveAt[k].y + (float)dy)));
        EXPECT_TRUE(found);
        const Rgba empty = at(emptyAt[k]);
        EXPECT_FALSE(isRed(empty) || isGreen(empty) || isBlue(empty));
    }
}

TEST_F(PlotPicture, LineColoursAppearWhereTheDataSays)
{
    RenderAndCheck(fbo_, true, "plot_picture.png");
}

TEST_F(PlotPicture, LineColoursAppearWhereTheDataSaysWithoutAntiAliasing)
{
    RenderAndCheck(fbo_, false, "plot_picture_no_aa.png");
}
