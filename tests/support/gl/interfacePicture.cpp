// The interface drawn into the shared off-screen target (see interfacePicture.h).
#include "gl/interfacePicture.h"

#include "headlessImGui.h"

#include <imgui_impl_opengl3.h>

namespace testsupport
{

InterfacePicture::InterfacePicture(int width, int height)
    : m_width(width), m_height(height)
{
    m_target = sharedOffscreenTarget(width, height);
    if (m_target == nullptr)
    {
        m_failure = "no window with an OpenGL ES 3 context and a complete off-screen target of this size (is "
                    "DISPLAY set?)";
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
    if (m_context == nullptr)
        return;
    ImGui::SetCurrentContext(m_context);
    if (m_renderer)
        ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(m_context);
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

void InterfacePicture::frame(const std::function<void()>& body)
{
    newFrame();
    body();
    render();
}

std::vector<Rgba> InterfacePicture::pixels() const
{
    return readPixelsTopDown(m_width, m_height);
}

} // namespace testsupport
