// The window's scene view: an off-screen colour target kept at the window's size, and the scene's
// shader program ("trivs.shader", "trifs.shader" in the working directory). It draws nothing yet and
// ignores the input it is given; no image of its target is shown.
//
// Main thread only, with the window's GL context current from construction to destruction.
#pragma once

#include "input.h"
#include "openGLFrameBuffer.h"
#include "shader.h"

#include <glm/vec2.hpp>
#include <memory>

namespace nui
{

class SceneView
{
public:
    // Builds a 595 by 842 target and loads the program; failures are reported and leave the view
    // without a target or without a program, which nothing else notices.
    SceneView();
    // Releases the program and the target, so the GL context must still be current.
    ~SceneView();

    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    void render();
    // Rebuilds the target at the window's new size; a size the target refuses keeps the old target.
    void resize(int width, int height);
    void onMouseMove(double x, double y, ncomponents::EInputButton button);
    void onMouseWheel(double delta);

    // Read-only views for the owner and the tests: the last size asked for, the target and the program.
    const glm::vec2& getViewportSize() const { return viewportSize; }
    const nrender::OpenGLFrameBuffer* getFrameBuffer() const { return frameBuffer.get(); }
    const nshaders::Shader* getShader() const { return shader.get(); }

private:
    std::unique_ptr<nrender::OpenGLFrameBuffer> frameBuffer;
    std::unique_ptr<nshaders::Shader> shader;
    glm::vec2 viewportSize{595.0f, 842.0f};
};

} // namespace nui
