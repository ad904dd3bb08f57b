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
#include "regularFile.h"
#include "wholeFile.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

namespace nui
{

static const char* const kViewerStatePath = "viewer3d_state.txt";
static const char* const kDefaultModelPath = "application/3D Models/IMU/Model/Adafruit_9DOF.obj";
static const char* const kDefaultMTLPath = "application/3D Models/IMU/Model/Adafruit_9DOF.mtl";

// The state file is one line of twelve numbers, under 200 bytes: a file near this size is not one.
static constexpr std::size_t kMaxStateFileBytes = 4096;

// The largest model side that framing takes as it is. The loader takes coordinates up to the largest
// float, so a side can be as long as 3.4e38; framed at 1.5 times that, the camera's distance would
// overflow, and the view matrix squares the distance, which overflows from 1.8e19 on. Longer sides are
// framed as this one (a side that overflows between two such corners is taken as 1, as a side of no
// length is).
static constexpr float kLargestFramedExtent = 1e18f;
// The farthest this program's camera gets: the zoom limit that framing gives the largest framed model (the
// camera's own limit at construction is far below it). A saved distance beyond it is no view of this
// program's.
static constexpr float kFarthestDistance = 2.0f * kLargestFramedExtent;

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
// one whose side overflows), held to kLargestFramedExtent, so that framing and clipping planes always get
// a usable size.
static float prv_extent(const glm::vec3& min, const glm::vec3& max)
{
    const glm::vec3 size = max - min;
    const float extent = std::max(size.x, std::max(size.y, size.z));
    return (std::isfinite(extent) && extent > 0.0f) ? std::min(extent, kLargestFramedExtent) : 1.0f;
}

// The box's centre, each corner halved before they are added: a box near the largest float still has one.
static glm::vec3 prv_centre(const glm::vec3& min, const glm::vec3& max)
{
    return min * 0.5f + max * 0.5f;
}

// The clipping planes around a model of `extent` seen from `distance`: from twice its size in front of the
// target (no nearer than 0.01) to three times its size behind it. A far camera whose distance swallows the
// model's size still gets a depth range.
static std::pair<float, float> prv_clippingPlanes(float distance, float extent)
{
    const float nearPlane = std::max(0.01f, distance - 2.0f * extent);
    float farPlane = distance + 3.0f * extent;
    if (!(farPlane > nearPlane))
        farPlane = nearPlane * 2.0f;
    return {nearPlane, farPlane};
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

// A state file that is there but not used: the view starts from the defaults and the default model is
// queued. A file of this program's kind that it cannot use (too large, malformed, a view the camera cannot
// give) is set aside first, so that the save at the end does not destroy it; anything else in the file's
// place (a FIFO, a folder, a file that cannot be read) is left alone and not written over.
void Viewer3D::reportUnusedState(const std::string& why, bool setAside)
{
    std::string line = std::string("Warning: 3D viewer state file ") + kViewerStatePath + ": " + why +
                       "; the view starts from its defaults";
    std::string keptAs, reason;
    if (!setAside)
        stateWritable = false;
    else if (setFileAside(kViewerStatePath, keptAs, reason))
        line += "; the file is kept as " + keptAs;
    else
    {
        stateWritable = false;
        line += "; the file is left as it is (" + reason + ") and not written over";
    }
    writeLine(std::cerr, line);
}

// One line: camera target x y z, distance, yaw, pitch, model position x y z, axes and IMU switches (1 or 0),
// the axis mapping and the zoom limit. Floats in the general notation with as many significant digits as
// bring every float back exactly (nine). A file that cannot be written is skipped without a word; the old
// one is then left as it was (replaceFileWhole).
void Viewer3D::saveState() const
{
    if (!camera || !stateWritable)
        return;
    const glm::vec3 target = camera->getTarget();
    std::ostringstream line;
    line << std::setprecision(std::numeric_limits<float>::max_digits10) << target.x << ' ' << target.y << ' '
         << target.z << ' ' << camera->getDistance() << ' ' << camera->getYaw() << ' ' << camera->getPitch()
         << ' ' << modelPosition.x << ' ' << modelPosition.y << ' ' << modelPosition.z << ' '
         << (showAxes ? 1 : 0) << ' ' << (imuEnabled ? 1 : 0) << ' ' << axisMapping << ' '
         << camera->getMaxDistance() << '\n';
    std::string reason;
    replaceFileWhole(kViewerStatePath, line.str(), reason);
}

void Viewer3D::loadState()
{
    hasSavedState = false;
    // Read through the named-file reader: a FIFO or a device in the file's place is refused without being
    // waited on, and nothing beyond a few kilobytes is read. Only a missing file (the first run) says
    // nothing.
    std::string text, reason;
    const FileRead result = readRegularFile(kViewerStatePath, kMaxStateFileBytes, text, reason);
    if (result == FileRead::Missing)
        return;
    if (result == FileRead::Refused)
    {
        reportUnusedState(reason, reason.rfind("larger than ", 0) == 0);
        return;
    }
    std::istringstream file(text);

    float fields[9] = {};
    int switches[2] = {};
    for (float& field : fields)
        file >> field;
    for (int& value : switches)
        file >> value;
    if (!file || (switches[0] != 0 && switches[0] != 1) || (switches[1] != 0 && switches[1] != 1))
    {
        reportUnusedState("malformed", true);
        return;
    }

    // A view no camera of this program gives makes the file as unusable as a malformed one: anything not
    // finite, a distance outside the widest zoom range the camera ever gets, a pitch that looks straight
    // along the up axis (the view's sideways direction is then undefined), or a camera whose matrices would
    // not be finite (a target so far out that the eye and the target fall on one float). Framing sets the
    // zoom limit from the model, so a saved distance beyond the camera's limit at construction is a view
    // this program gave all the same.
    // Files written before the zoom limit was kept end at the mapping, or before it: the limit is then at
    // least the saved distance, so the wheel reaches the saved view again. A saved limit is one framing gave,
    // so it lies between the distance and the farthest limit.
    int mapping = 0;
    const bool hasMapping = static_cast<bool>(file >> mapping);
    float zoomLimit = 0.0f;
    const bool hasZoomLimit = hasMapping && static_cast<bool>(file >> zoomLimit);
    const float distance = fields[3], pitch = fields[5];
    bool usable =
        std::all_of(std::begin(fields), std::end(fields), [](float field) { return std::isfinite(field); }) &&
        distance >= ncomponents::Camera3D::MIN_DISTANCE && distance <= kFarthestDistance &&
        std::abs(std::cos(glm::radians(static_cast<double>(pitch)))) >= 1e-6 &&
        (!hasZoomLimit || (zoomLimit >= distance && zoomLimit <= kFarthestDistance));
    if (usable)
    {
        ncomponents::Camera3D restored = *camera;
        restored.setTarget(glm::vec3(fields[0], fields[1], fields[2]));
        restored.setDistance(distance);
        restored.setYaw(fields[4]);
        restored.setPitch(pitch);
        const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
        const glm::vec3 eye = restored.getPosition();
        const auto [nearPlane, farPlane] = prv_clippingPlanes(distance, 1.0f);
        usable = std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z) &&
                 prv_isFinite(restored.getViewMatrix()) &&
                 prv_isFinite(restored.getProjectionMatrix(aspect, nearPlane, farPlane));
    }
    if (!usable)
    {
        reportUnusedState("holds a view the camera cannot give", true);
        return;
    }

    camera->setTarget(glm::vec3(fields[0], fields[1], fields[2]));
    camera->setDistance(distance);
    camera->setYaw(fields[4]);
    camera->setPitch(pitch);
    // The zoom limit comes back with the view: the file keeps no model to take it from.
    camera->setMaxDistance(hasZoomLimit ? zoomLimit : std::max(camera->getMaxDistance(), distance));
    modelPosition = glm::vec3(fields[6], fields[7], fields[8]);
    showAxes = switches[0] == 1;
    imuEnabled = switches[1] == 1;
    axisMapping = hasMapping ? mapping : 0;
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
    const glm::vec3 centre = prv_centre(min, max);
    const float extent = prv_extent(min, max);

    const glm::mat4 identity(1.0f);
    const glm::mat4 placed = glm::translate(identity, modelPosition) * glm::translate(identity, centre);
    const glm::mat4 modelMatrix = placed * modelRotation * glm::translate(identity, -centre);
    const glm::mat4 view = camera->getViewMatrix();

    const auto [nearPlane, farPlane] = prv_clippingPlanes(camera->getDistance(), extent);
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
    modelPosition = -prv_centre(min, max);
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
