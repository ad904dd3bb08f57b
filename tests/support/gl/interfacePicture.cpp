// The interface drawn into the shared off-screen target (see interfacePicture.h).
#include "gl/interfacePicture.h"

#include "headlessImGui.h"

#include <imgui_impl_opengl3.h>

namespace testsupport
{

InterfacePicture::InterfacePicture(int width, int height) : pictureWidth(width), pictureHeight(height)
{
    // When there is no shared target, no Dear ImGui context is made, so the destructor returns at
    // once.
    offscreenTarget = sharedOffscreenTarget(width, height);
    if (offscreenTarget == nullptr)
    {
        failureText =
            "no window with an OpenGL ES 3 context and a complete off-screen target of this size (is "
            "DISPLAY set?)";
        return;
    }
    // No atlas built here: the renderer builds it, and gives it its texture.
    imguiContext = createHeadlessContext(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    ImGui::StyleColorsDark();
    // rendererStarted is kept so the destructor shuts down only a renderer that actually started.
    rendererStarted = ImGui_ImplOpenGL3_Init("#version 300 es");
    if (!rendererStarted)
        failureText = "the interface's OpenGL ES 3 renderer does not start";
}

InterfacePicture::~InterfacePicture()
{
    if (imguiContext == nullptr)
        return;
    // This context is made current first, because another context, such as a plotting one, may be
    // current at this point.
    ImGui::SetCurrentContext(imguiContext);
    if (rendererStarted)
        ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(imguiContext);
}

void InterfacePicture::newFrame()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

void InterfacePicture::render()
{
    ImGui::Render();
    // The target is bound and the viewport set before clearing, in case other code bound another
    // framebuffer or viewport in between.
    offscreenTarget->bind();
    glViewport(0, 0, pictureWidth, pictureHeight);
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
    // This reads the bound read framebuffer, which render() left as the shared target.
    return readPixelsTopDown(pictureWidth, pictureHeight);
}

} // namespace testsupport
