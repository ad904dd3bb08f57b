// 3D Model Viewer: the viewer object, its state file, the off-screen render, the IMU rotation, model
// loading and framing. The window with its controls is in viewer3DWindow.cpp. Main thread only, with
// the GL context current.
//
// Index of this file:
// [SECTION] Off-screen target with depth
// [SECTION] Construction and destruction
// [SECTION] State file
// [SECTION] Frame
// [SECTION] Model, framing and lighting
#include "viewer3D.h"

#include "glErrors.h"
#include "imuChannelAccess.h"
#include "lineWriter.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>

namespace nui
{

static const char* const kViewerStatePath = "viewer3d_state.txt";
static const char* const kDefaultModelPath = "application/3D Models/IMU/Model/Adafruit_9DOF.obj";
static const char* const kDefaultMTLPath = "application/3D Models/IMU/Model/Adafruit_9DOF.mtl";

//-----------------------------------------------------------------------------
// [SECTION] Off-screen target with depth
//-----------------------------------------------------------------------------

namespace
{

// The viewer's colour target plus a depth renderbuffer, so that near faces of the model hide the ones
// behind them. 24 bits first: the near plane stays at 0.01 while the camera is within two model sizes, so
// 16 bits at a framed board 38 mm away resolve only about 2 mm of depth, and a chip on the board fights
// with the board under it. GL_DEPTH_COMPONENT24 is core in OpenGL ES 3.0, which the shaders need anyway;
// 16 bits (core in ES 2.0) remain for a driver that refuses it, and one that refuses both gets the plain
// colour target's line. One line says what this target did.
class DepthTestedFrameBuffer : public nrender::OpenGLFrameBuffer
{
protected:
    void attachDepthBuffer() override
    {
        for (const GLenum format : {GLenum{GL_DEPTH_COMPONENT24}, GLenum{GL_DEPTH_COMPONENT16}})
            if (attachDepth(format))
                break;
        if (depthRenderbufferId == 0)
        {
            nrender::OpenGLFrameBuffer::attachDepthBuffer();
            return;
        }
        nrender::drainGLErrors("OpenGL error after depth buffer creation: 0x");
        writeLine(std::cout,
                  "Attached depth buffer (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }

private:
    // Attaches a depth renderbuffer of `format` to the bound target; false, with nothing left attached,
    // when the target is not complete with it.
    bool attachDepth(GLenum format)
    {
        glGenRenderbuffers(1, &depthRenderbufferId);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbufferId);
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbufferId);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            return true;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &depthRenderbufferId);
        depthRenderbufferId = 0;
        return false;
    }
};

} // namespace

// The largest side of a box, or 1 when that is not a finite positive length (a model of one point, or
// one with a coordinate at infinity), so that framing and clipping planes always get a usable size.
static float prv_extent(const glm::vec3& min, const glm::vec3& max)
{
    const glm::vec3 size = max - min;
    const float extent = std::max(size.x, std::max(size.y, size.z));
    return (std::isfinite(extent) && extent > 0.0f) ? extent : 1.0f;
}

static bool prv_isFinite(const glm::mat4& matrix)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(matrix[column][row]))
                return false;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Construction and destruction
//-----------------------------------------------------------------------------

Viewer3D::Viewer3D()
    : fileBrowser(ImGuiFileBrowserFlags_EnterNewFilename | ImGuiFileBrowserFlags_CreateNewDir)
{
    frameBuffer = std::make_unique<DepthTestedFrameBuffer>();
    if (!frameBuffer)
    {
        writeLine(std::cerr, "Error: Failed to create framebuffer object");
        return;
    }
    frameBuffer->createBuffers(static_cast<int>(viewportSize.x), static_cast<int>(viewportSize.y));

    shader = std::make_unique<nshaders::Shader>();
    if (!shader)
    {
        writeLine(std::cerr, "Error: Failed to create main shader object");
        return;
    }
    if (!shader->load("shader/3dvs.shader", "shader/3dfs.shader"))
        writeLine(std::cerr, "Error: Failed to load 3D model shaders");

    axesShader = std::make_unique<nshaders::Shader>();
    if (!axesShader)
    {
        writeLine(std::cerr, "Error: Failed to create axes shader object");
        return;
    }
    if (!axesShader->load("shader/axes_vs.shader", "shader/axes_fs.shader"))
        writeLine(std::cerr, "Error: Failed to load coordinate axes shaders");

    model = std::make_unique<ncomponents::Model3D>();
    camera = std::make_unique<ncomponents::Camera3D>();
    axes = std::make_unique<ncomponents::CoordinateAxes>();
    if (!model || !camera || !axes)
    {
        writeLine(std::cerr, "Error: Failed to create 3D components");
        return;
    }

    initializeDefaults();
    loadState();

    fileBrowser.SetTitle("Select 3D Model");
    fileBrowser.SetFileFilters({".obj"});
    fileBrowser.SetPwd("application/3D Models");

    if (!hasSavedState)
    {
        pendingModelPath = kDefaultModelPath;
        pendingMTLPath = kDefaultMTLPath;
    }
}

Viewer3D::~Viewer3D()
{
    if (shader)
        shader->unload();
    saveState();
    // The axes program and the target (a viewport-sized image and its depth buffer) would otherwise stay
    // allocated for as long as the GL context lives.
    if (axesShader)
        axesShader->unload();
    if (frameBuffer)
        frameBuffer->deleteBuffers();
}

void Viewer3D::initializeDefaults()
{
    lightPos = glm::vec3(0.0f, 0.0f, 5.0f);
    lightColor = glm::vec3(2.0f, 2.0f, 2.0f);
    objectColor = glm::vec3(0.8f, 0.8f, 0.8f);
    modelPosition = glm::vec3(0.0f);
    modelRotation = glm::mat4(1.0f);
    axisMapping = 0;
    camera->setTarget(glm::vec3(0.0f));
    camera->setDistance(10.0f);
}

//-----------------------------------------------------------------------------
// [SECTION] State file
//-----------------------------------------------------------------------------

// One line: camera target x y z, distance, yaw, pitch, model position x y z, axes and IMU switches (1 or 0)
// and the axis mapping. The stream's default float format is the general notation with six significant
// digits that the file uses.
void Viewer3D::saveState() const
{
    if (!camera)
        return;
    std::ofstream file(kViewerStatePath, std::ios::out | std::ios::trunc);
    if (!file)
        return;
    const glm::vec3 target = camera->getTarget();
    file << target.x << ' ' << target.y << ' ' << target.z << ' ' << camera->getDistance() << ' '
         << camera->getYaw() << ' ' << camera->getPitch() << ' ' << modelPosition.x << ' ' << modelPosition.y
         << ' ' << modelPosition.z << ' ' << (showAxes ? 1 : 0) << ' ' << (imuEnabled ? 1 : 0) << ' '
         << axisMapping << '\n';
    file.flush();
}

void Viewer3D::loadState()
{
    hasSavedState = false;
    std::ifstream file(kViewerStatePath);
    if (!file)
        return;

    float fields[9] = {};
    int switches[2] = {};
    for (float& field : fields)
        file >> field;
    for (int& value : switches)
        file >> value;
    if (!file || (switches[0] != 0 && switches[0] != 1) || (switches[1] != 0 && switches[1] != 1))
        return;

    // A view the camera cannot give makes the file as unusable as a malformed one: anything not finite, a
    // distance outside the camera's zoom range, a pitch that looks straight along the up axis (the view's
    // sideways direction is then undefined), or a camera whose matrices would not be finite (a target so
    // far out that the eye and the target fall on one float).
    for (const float field : fields)
        if (!std::isfinite(field))
            return;
    const float distance = fields[3], pitch = fields[5];
    if (!(distance >= ncomponents::Camera3D::MIN_DISTANCE && distance <= camera->getMaxDistance()) ||
        std::abs(std::cos(glm::radians(static_cast<double>(pitch)))) < 1e-6)
        return;
    ncomponents::Camera3D restored = *camera;
    restored.setTarget(glm::vec3(fields[0], fields[1], fields[2]));
    restored.setDistance(distance);
    restored.setYaw(fields[4]);
    restored.setPitch(pitch);
    const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
    const glm::vec3 eye = restored.getPosition();
    if (!std::isfinite(eye.x) || !std::isfinite(eye.y) || !std::isfinite(eye.z) ||
        !prv_isFinite(restored.getViewMatrix()) ||
        !prv_isFinite(restored.getProjectionMatrix(aspect, std::max(0.01f, distance - 2.0f), distance + 3.0f)))
        return;

    camera->setTarget(glm::vec3(fields[0], fields[1], fields[2]));
    camera->setDistance(distance);
    camera->setYaw(fields[4]);
    camera->setPitch(pitch);
    modelPosition = glm::vec3(fields[6], fields[7], fields[8]);
    showAxes = switches[0] == 1;
    imuEnabled = switches[1] == 1;

    int mapping = 0;
    axisMapping = (file >> mapping) ? mapping : 0;
    hasSavedState = true;
}

//-----------------------------------------------------------------------------
// [SECTION] Frame
//-----------------------------------------------------------------------------

void Viewer3D::render()
{
    // A construction that stopped early has said so; there is nothing to draw with.
    if (!frameBuffer || !shader || !axesShader || !model || !camera || !axes)
        return;

    if (!modelLoaded && !pendingModelPath.empty())
    {
        loadModel(pendingModelPath, pendingMTLPath);
        pendingModelPath.clear();
        pendingMTLPath.clear();
    }

    renderUI();

    if (modelLoaded)
        renderModel();
}

void Viewer3D::renderModel()
{
    frameBuffer->bind();
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    shader->use();
    model->setPosition(modelPosition);

    const glm::vec3 min = model->getAABBMin();
    const glm::vec3 max = model->getAABBMax();
    const glm::vec3 centre = (min + max) * 0.5f;
    const float extent = prv_extent(min, max);

    const glm::mat4 identity(1.0f);
    const glm::mat4 placed = glm::translate(identity, modelPosition) * glm::translate(identity, centre);
    const glm::mat4 modelMatrix = placed * modelRotation * glm::translate(identity, -centre);
    const glm::mat4 view = camera->getViewMatrix();

    const float distance = camera->getDistance();
    const float nearPlane = std::max(0.01f, distance - 2.0f * extent);
    float farPlane = distance + 3.0f * extent;
    if (!(farPlane > nearPlane)) // precision lost on a far camera: the projection needs a depth range
        farPlane = nearPlane * 2.0f;
    const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
    const glm::mat4 projection = camera->getProjectionMatrix(aspect, nearPlane, farPlane);

    shader->setMat4(modelMatrix, "model");
    shader->setMat4(view, "view");
    shader->setMat4(projection, "projection");
    shader->setVec3(lightPos, "lightPos");
    shader->setVec3(lightColor, "lightColor");
    shader->setVec3(objectColor, "objectColor");
    shader->setVec3(camera->getPosition(), "viewPos");

    model->renderByMaterial(modelMatrix, view, projection, shader.get());

    if (modelLoaded && showAxes)
    {
        // Each setter uploads the six vertices again (and says so on the output): only when they change,
        // not in every frame.
        const float axesLength = 0.2f * glm::length(max - min);
        if (axes->getPosition() != glm::vec3(0.0f))
            axes->setPosition(glm::vec3(0.0f));
        if (axes->getScale() != axesLength)
            axes->setScale(axesLength);
        axesShader->use();
        const glm::mat4 axesMatrix = placed * modelRotation;
        axesShader->setMat4(axesMatrix, "model");
        axesShader->setMat4(view, "view");
        axesShader->setMat4(projection, "projection");
        glDisable(GL_DEPTH_TEST);
        axes->render(axesMatrix, view, projection);
        glEnable(GL_DEPTH_TEST);
    }

    frameBuffer->unbind();

    if (modelLoaded)
        updateModelRotationFromIMU();
}

void Viewer3D::updateModelRotationFromIMU()
{
    if (!imuEnabled)
        return;
    float roll = 0.0f, pitch = 0.0f, yaw = 0.0f;
    if (!nui::getIMUDataForComponents(roll, pitch, yaw))
        return;
    const glm::mat4 identity(1.0f);
    const glm::mat4 rz = glm::rotate(identity, glm::radians(yaw), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 ry = glm::rotate(identity, glm::radians(pitch), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 rx = glm::rotate(identity, glm::radians(-roll), glm::vec3(1.0f, 0.0f, 0.0f));
    modelRotation = rz * ry * rx;
}

void Viewer3D::resize(int width, int height)
{
    viewportSize = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    if (frameBuffer)
        frameBuffer->createBuffers(width, height);
}

void Viewer3D::onMouseMove(double x, double y, ncomponents::EInputButton button)
{
    if (camera)
        camera->onMouseMove(x, y, button);
}

void Viewer3D::onMouseWheel(double delta)
{
    if (camera)
        camera->onMouseWheel(delta);
}

//-----------------------------------------------------------------------------
// [SECTION] Model, framing and lighting
//-----------------------------------------------------------------------------

bool Viewer3D::loadModel(const std::string& objPath, const std::string& mtlPath)
{
    if (!model || !model->loadModel(objPath, mtlPath))
        return false;
    modelLoaded = true;
    loadedModelPath = objPath;
    // A view restored from the state file stays in force.
    if (!hasSavedState)
        frameModelToViewport();
    return true;
}

void Viewer3D::frameModelToViewport()
{
    if (!modelLoaded || !model || !camera)
        return;
    const glm::vec3 min = model->getAABBMin();
    const glm::vec3 max = model->getAABBMax();
    const float extent = prv_extent(min, max);
    camera->setTarget(glm::vec3(0.0f));
    camera->setDistance(std::max(1.0f, extent * 1.5f));
    modelPosition = -(min + max) * 0.5f;
    updateLightingForModel();
}

void Viewer3D::updateLightingForModel()
{
    if (!modelLoaded || !model || !camera)
        return;
    const float extent = prv_extent(model->getAABBMin(), model->getAABBMax());
    const float reach = extent * 1.5f;
    lightPos = glm::vec3(reach, reach * 0.5f, reach);
    lightColor = glm::vec3(1.0f);
    camera->setMaxDistance(std::max(20.0f, extent * 2.0f));
    camera->setZoomSensitivity(std::max(0.1f, std::min(10.0f, extent / 10.0f)));
}

void Viewer3D::resetCamera()
{
    if (!camera)
        return;
    camera->reset();
    if (modelLoaded && model)
        frameModelToViewport();
    modelRotation = glm::mat4(1.0f);
}

} // namespace nui
