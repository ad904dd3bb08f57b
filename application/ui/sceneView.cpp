// The scene view: keeps its off-screen target at the window's size and holds the scene's shader program.
// Main thread only, with the window's GL context current.
#include "sceneView.h"

namespace nui
{

SceneView::SceneView()
{
    frameBuffer = std::make_unique<nrender::OpenGLFrameBuffer>();
    frameBuffer->createBuffers(static_cast<int>(viewportSize.x), static_cast<int>(viewportSize.y));

    // A missing or broken pair is already reported by the loader; the view runs on without a program.
    shader = std::make_unique<nshaders::Shader>();
    shader->load("trivs.shader", "trifs.shader");
}

SceneView::~SceneView()
{
    shader->unload();
    // The target's framebuffer and texture (a window-sized image) would otherwise stay allocated for
    // as long as the GL context lives.
    frameBuffer->deleteBuffers();
}

void SceneView::render() {}

void SceneView::resize(int width, int height)
{
    viewportSize = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    frameBuffer->createBuffers(static_cast<int>(viewportSize.x), static_cast<int>(viewportSize.y));
}

void SceneView::onMouseMove(double, double, ncomponents::EInputButton) {}

void SceneView::onMouseWheel(double) {}

} // namespace nui
