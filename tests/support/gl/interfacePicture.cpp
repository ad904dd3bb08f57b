// The interface drawn into an off-screen target (see interfacePicture.h).
#include "gl/interfacePicture.h"

#include "headlessImGui.h"

#include <imgui_impl_opengl3.h>

namespace testsupport
{

InterfacePicture::InterfacePicture(int width, int height, const char* title)
    : m_width(width), m_height(height)
{
    if (!glfwInit())
    {
        m_failure = "the window system does not start (is DISPLAY set?)";
        return;
    }
    m_window = openHiddenGlesWindow(width, height, 3, title);
    if (m_window == nullptr)
    {
        m_failure = "no window with an OpenGL ES 3 context";
        return;
    }
    // A hidden window's own framebuffer contents are not defined.
    m_target = std::make_unique<OffscreenTarget>(width, height);
    if (m_target->status() != GL_FRAMEBUFFER_COMPLETE)
    {
        m_failure = "the off-screen target is not complete";
        return;
    }
    // No atlas built here: the renderer builds it, and gives it its texture.
    m_context = createHeadlessContext(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    ImGui::StyleColorsDark();
    m_renderer = ImGui_ImplOpenGL3_Init("#version 300 es");
    if (!m_renderer)
        m_failure = "the interface's OpenGL ES 3 renderer does not start";
}

InterfacePicture::~InterfacePicture()
{
    if (m_renderer)
        ImGui_ImplOpenGL3_Shutdown();
    if (m_context != nullptr)
        ImGui::DestroyContext(m_context);
    m_target.reset();
    if (m_window != nullptr)
        glfwDestroyWindow(m_window);
    glfwTerminate();
}

void InterfacePicture::newFrame()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

void InterfacePicture::render()
{
    ImGui::Render();
    m_target->bind();
    glViewport(0, 0, m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::vector<Rgba> InterfacePicture::pixels() const
{
    return readPixelsTopDown(m_width, m_height);
}

} // namespace testsupport
