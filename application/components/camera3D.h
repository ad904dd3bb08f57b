// The orbit camera of the model viewer: it circles `target` at `distance`, turned by `yaw` about the
// world Z axis and raised by `pitch`, with Z pointing up. Left drags orbit, right drags pan the target
// along the world X and Y axes, the wheel zooms. A plain value class.
#pragma once

#include "input.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace ncomponents
{

class Camera3D
{
public:
    static constexpr float MIN_DISTANCE = 0.1f;

    Camera3D() = default;

    // One cursor sample (pixels, y down) with the button held: the first left or right sample of a
    // drag only arms it, any other button ends it.
    void onMouseMove(double x, double y, EInputButton button);
    // Positive steps (wheel forwards) move the eye closer, within [MIN_DISTANCE, maxDistance].
    void onMouseWheel(double delta);
    // Back to the default view; the zoom limit and sensitivity stay.
    void reset();

    glm::vec3 getPosition() const;
    glm::mat4 getViewMatrix() const;
    // A 45-degree vertical field of view.
    glm::mat4 getProjectionMatrix(float aspect, float nearPlane, float farPlane) const;

    // Plain stores and loads: nothing here is clamped until the next drag or wheel step.
    void setTarget(const glm::vec3& value) { target = value; }
    glm::vec3 getTarget() const { return target; }
    void setDistance(float value) { distance = value; }
    float getDistance() const { return distance; }
    void setYaw(float value) { yaw = value; }
    float getYaw() const { return yaw; }
    void setPitch(float value) { pitch = value; }
    float getPitch() const { return pitch; }
    void setMaxDistance(float value) { maxDistance = value; }
    float getMaxDistance() const { return maxDistance; }
    void setZoomSensitivity(float value) { zoomSensitivity = value; }

private:
    glm::vec3 target{0.0f};
    float distance = 10.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float maxDistance = 1000.0f;
    float zoomSensitivity = 1.0f;
    bool dragging = false;
    double lastMouseX = 0.0;
    double lastMouseY = 0.0;
};

} // namespace ncomponents
