// The 3D model viewer: an OBJ model with its MTL materials rendered off-screen with a lighting shader and
// coordinate axes, turned by the IMU angles of the incoming data, and shown in an interface window with
// its controls and a file dialog. The view (camera, model position, switches, axis mapping) is kept in
// "viewer3d_state.txt" between runs; the model is not.
//
// A component: no tab places it. A host creates it on the main thread once the GL context and the
// interface context exist, calls `render()` once per frame inside the interface frame, and destroys it
// while the GL context is still current. viewer3D.cpp holds the viewer, viewer3DWindow.cpp its window.
#pragma once

#include "camera3D.h"
#include "coordinateAxes.h"
#include "model3D.h"
#include "openGLFrameBuffer.h"
#include "shader.h"

#include <imgui.h>

#include <imfilebrowser.h>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace nui
{

class Viewer3D
{
public:
    // Needs a current GL context. Without "viewer3d_state.txt" (or with one that cannot be used, which
    // says why on the error stream) the default model is queued for the first frame.
    Viewer3D();
    // Releases the model program and writes the state file.
    ~Viewer3D();

    Viewer3D(const Viewer3D&) = delete;
    Viewer3D& operator=(const Viewer3D&) = delete;

    // One frame: a queued model is loaded, the window drawn, then the scene rendered off-screen.
    void render();
    void resize(int width, int height);
    void onMouseMove(double x, double y, ncomponents::EInputButton button);
    void onMouseWheel(double delta);
    // False, and nothing changed here, when the model cannot be loaded.
    bool loadModel(const std::string& objPath, const std::string& mtlPath);
    void resetCamera();

    // Read-only views for a host and the tests.
    bool isModelLoaded() const { return modelLoaded; }
    bool hasSavedViewState() const { return hasSavedState; }
    const std::string& getLoadedModelPath() const { return loadedModelPath; }
    const glm::vec2& getViewportSize() const { return viewportSize; }
    const glm::vec3& getModelPosition() const { return modelPosition; }
    const glm::mat4& getModelRotation() const { return modelRotation; }
    int getAxisMapping() const { return axisMapping; }
    bool isAxesShown() const { return showAxes; }
    bool isIMUEnabled() const { return imuEnabled; }
    const nrender::OpenGLFrameBuffer* getFrameBuffer() const { return frameBuffer.get(); }
    const nshaders::Shader* getShader() const { return shader.get(); }
    const ncomponents::Model3D* getModel() const { return model.get(); }
    ncomponents::Camera3D* getCamera() { return camera.get(); }

private:
    void renderUI();
    void renderControls();
    void renderViewport();
    void handleMouseOnImage();
    void loadSelectedModel();
    void renderModel();
    void updateModelRotationFromIMU();
    void initializeDefaults();
    void loadState();
    void saveState() const;
    void reportUnusedState(const std::string& why, bool setAside);
    void frameModelToViewport();
    void updateLightingForModel();

    std::unique_ptr<nrender::OpenGLFrameBuffer> frameBuffer;
    std::unique_ptr<nshaders::Shader> shader;
    std::unique_ptr<nshaders::Shader> axesShader;
    std::unique_ptr<ncomponents::Model3D> model;
    std::unique_ptr<ncomponents::Camera3D> camera;
    std::unique_ptr<ncomponents::CoordinateAxes> axes;
    glm::vec2 viewportSize{800.0f, 600.0f};
    glm::vec3 lightPos{0.0f, 0.0f, 5.0f};
    glm::vec3 lightColor{2.0f, 2.0f, 2.0f};
    glm::vec3 objectColor{0.8f, 0.8f, 0.8f};
    glm::vec3 modelPosition{0.0f};
    glm::mat4 modelRotation{1.0f};
    bool modelLoaded = false;
    bool showWireframe = false;
    bool depthTest = true;
    bool showAxes = true;
    bool imuEnabled = true;
    int axisMapping = 0;
    bool hasSavedState = false;
    // False when the state file's place holds something that must not be written over.
    bool stateWritable = true;
    std::string pendingModelPath;
    std::string pendingMTLPath;
    ImGui::FileBrowser fileBrowser;
    std::string loadedModelPath;
};

} // namespace nui
