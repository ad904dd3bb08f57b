// 3D Model Viewer window: model loading, view options and IMU sections, the off-screen image with the
// mouse handling that drives the orbit camera and moves the model, the camera read-out, and the model file
// dialog. The viewer object itself is in viewer3D.cpp.
#include "viewer3D.h"

#include "dockSpaceId.h"
#include "iconGlyphs.h"

#include <imguiCompat.h>
#include <imgui_dock.h>
#include <imgui_internal.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace nui
{

// A drag seen in the last frame in which the image was hovered, shared by every viewer: the mouse is one.
static bool wasLeftDragging = false;
static bool wasRightDragging = false;

static const char* const kAxisMappingLabels[6] = {"XYZ (identity)", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};

static const char* const kIMUModelPath = "../3D Models/IMU/Model/Adafruit_9DOF.obj";
static const char* const kIMUMTLPath = "../3D Models/IMU/Model/Adafruit_9DOF.mtl";

// Space kept under the image for the camera read-out.
static constexpr float kControlsHeight = 200.0f;

void Viewer3D::renderUI()
{
    ImGui::SetNextWindowDockID(getDockSpaceId(), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(ICON_FA_CUBE " 3D Model Viewer"))
    {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12, 12));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 4));

        if (ImGui::CollapsingHeader(ICON_FA_FOLDER_OPEN " Model Loading", ImGuiTreeNodeFlags_DefaultOpen))
        {
            ImGui::Indent();
            if (ImGui::Button(ICON_FA_FOLDER_OPEN " Browse OBJ Model"))
                fileBrowser.Open();
            ImGui::SameLine();
            if (ImGui::Button(ICON_FA_CUBE " Load IMU Model"))
                loadModel(kIMUModelPath, kIMUMTLPath);
            ImGui::SameLine();
            if (ImGui::Button(ICON_FA_UNDO " Reset Camera"))
                resetCamera();
            if (modelLoaded && !loadedModelPath.empty())
                ImGui::Text("Loaded: %s", std::filesystem::path(loadedModelPath).filename().string().c_str());
            else
                ImGui::Text("No model loaded");
            ImGui::Unindent();
        }

        ImGui::Spacing();
        if (ImGui::CollapsingHeader(ICON_FA_EYE " View Options", ImGuiTreeNodeFlags_DefaultOpen))
        {
            ImGui::Indent();
            ImGui::Checkbox("Show Wireframe", &showWireframe);
            ImGui::SameLine();
            ImGui::Checkbox("Enable Depth Test", &depthTest);
            ImGui::SameLine();
            ImGui::Checkbox("Show Coordinate Axes", &showAxes);
            ImGui::Unindent();
        }

        ImGui::Spacing();
        if (ImGui::CollapsingHeader(ICON_FA_COMPASS " IMU Integration", ImGuiTreeNodeFlags_DefaultOpen))
        {
            ImGui::Indent();
            ImGui::Checkbox("Enable IMU Integration", &imuEnabled);
            if (imuEnabled)
            {
                ImGui::TextColored(ImVec4(0.5f, 1.0f, 0.5f, 1.0f), "IMU Integration Enabled");
                ImGui::Text("IMU data is displayed in the Artificial Horizon tab");
            }

            ImGui::SeparatorText("Axis Mapping");
            // Any stored integer names one of the six mappings, negative ones (from a state file) too.
            const int current = ((axisMapping % 6) + 6) % 6;
            ImGui::Text("Current: %s", kAxisMappingLabels[current]);
            ImGui::SameLine();
            if (ImGui::Button("Cycle Mapping"))
            {
                axisMapping = (current + 1) % 6;
                if (model && modelLoaded)
                {
                    model->remapAxes(axisMapping);
                    frameModelToViewport();
                }
            }

            ImGui::SeparatorText("3D Viewport");
            renderViewport();
            renderControls();
            ImGui::Unindent();
        }

        fileBrowser.Display();
        loadSelectedModel();

        ImGui::PopStyleVar(2);
    }
    ImGui::End();
}

void Viewer3D::renderViewport()
{
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float width = avail.x;
    const float height = avail.y - kControlsHeight;
    // The target is made at whole pixels: a side below one pixel would give an empty target and an
    // infinite aspect ratio, so such a space shows no image (a height between 200 and 201 included).
    if (!(width >= 1.0f) || !(height >= 1.0f))
        return;
    const int pixelWidth = static_cast<int>(width);
    const int pixelHeight = static_cast<int>(height);
    if (pixelWidth != static_cast<int>(viewportSize.x) || pixelHeight != static_cast<int>(viewportSize.y))
        resize(pixelWidth, pixelHeight);

    // GL textures start at their bottom row: flip so the scene shows upright.
    const auto texture = static_cast<std::uintptr_t>(frameBuffer->getTexture());
    const ImVec2 imageAt = ImGui::GetCursorScreenPos();
    ImGui::Image(reinterpret_cast<ImTextureID>(texture), ImVec2(width, height), ImVec2(0, 1), ImVec2(1, 0));
    // An image takes no mouse input, so a drag on it would also move the window (and take a docked one out
    // of its dock) and the wheel would also scroll it. A button without visuals over the same rectangle
    // takes the buttons and the wheel for the camera; it is the item the handling below asks about.
    ImGui::SetCursorScreenPos(imageAt);
    ImGui::InvisibleButton("##viewport", ImVec2(width, height),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::SetItemUsingMouseWheel();
    if (ImGui::IsItemHovered() && camera)
        handleMouseOnImage();
}

void Viewer3D::handleMouseOnImage()
{
    const ImGuiIO& io = ImGui::GetIO();
    const bool left = ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    const bool right = ImGui::IsMouseDragging(ImGuiMouseButton_Right);

    // A drag that ended (here or outside the image) ends the camera's drag too.
    if ((wasLeftDragging && !left) || (wasRightDragging && !right))
        camera->onMouseMove(0.0, 0.0, ncomponents::EInputButton::None);
    wasLeftDragging = left;
    wasRightDragging = right;

    if (left)
    {
        if (io.KeyShift)
        {
            // Move the model in the view plane: the rows of the view matrix's rotation are the camera's
            // right and up directions in world coordinates.
            const ImVec2 size = ImGui::GetItemRectSize();
            const float nx = size.x != 0.0f ? io.MouseDelta.x / size.x : 0.0f;
            const float ny = size.y != 0.0f ? io.MouseDelta.y / size.y : 0.0f;
            const float distance = camera->getDistance();
            const glm::mat4 view = camera->getViewMatrix();
            const glm::vec3 rightDir(view[0][0], view[1][0], view[2][0]);
            const glm::vec3 upDir(view[0][1], view[1][1], view[2][1]);
            modelPosition += rightDir * (nx * 2.0f * distance);
            modelPosition += upDir * (-ny * 0.5f * distance);
        }
        else
        {
            camera->onMouseMove(io.MousePos.x, io.MousePos.y, ncomponents::EInputButton::Left);
        }
    }
    else if (right)
    {
        camera->onMouseMove(io.MousePos.x, io.MousePos.y, ncomponents::EInputButton::Right);
    }

    if (io.MouseWheel != 0.0f)
        camera->onMouseWheel(io.MouseWheel);
}

// The dialog's choice, with the MTL file of the same name beside it when there is one. The last '.' of the
// whole path is replaced, so a folder's dot counts when the file name has none.
void Viewer3D::loadSelectedModel()
{
    if (!fileBrowser.HasSelected())
        return;
    const std::string path = fileBrowser.GetSelected().string();
    fileBrowser.ClearSelected();

    std::string mtl;
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos)
    {
        const std::string candidate = path.substr(0, dot) + ".mtl";
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec))
            mtl = candidate;
    }
    loadModel(path, mtl);
}

void Viewer3D::renderControls()
{
    ImGui::SeparatorText("Camera Info");
    const glm::vec3 position = camera->getPosition();
    const glm::vec3 target = camera->getTarget();
    ImGui::Text("Position: (%.2f, %.2f, %.2f)", position.x, position.y, position.z);
    ImGui::Text("Target: (%.2f, %.2f, %.2f)", target.x, target.y, target.z);
    ImGui::Text("Distance: %.2f", camera->getDistance());
    ImGui::Text("Controls:");
    ImGui::BulletText("Left Mouse: Rotate camera");
    ImGui::BulletText("Right Mouse: Pan camera");
    ImGui::BulletText("Shift + Left Mouse: Move model");
    ImGui::BulletText("Mouse Wheel: Zoom in/out");
}

} // namespace nui
