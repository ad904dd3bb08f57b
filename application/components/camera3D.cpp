// The orbit camera: dragging, zooming and the matrices it gives. A plain value class, any thread on its
// own copy.
#include "camera3D.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace ncomponents
{

static constexpr float kDegreesPerPixel = 0.5f;
static constexpr float kPanPerPixel = 0.1f;
static constexpr float kMaxPitch = 89.0f;

void Camera3D::onMouseMove(double x, double y, EInputButton button)
{
    if (button != EInputButton::Left && button != EInputButton::Right)
    {
        dragging = false;
        return;
    }
    // The first sample of a drag has nothing to move from.
    if (!dragging)
    {
        dragging = true;
        lastMouseX = x;
        lastMouseY = y;
        return;
    }

    const double dx = x - lastMouseX;
    const double dy = y - lastMouseY;
    if (button == EInputButton::Left)
    {
        // Moving the cursor up (dy < 0) raises the eye.
        yaw += static_cast<float>(dx * kDegreesPerPixel);
        pitch += static_cast<float>(-dy * kDegreesPerPixel);
        pitch = std::max(-kMaxPitch, std::min(kMaxPitch, pitch));
    }
    else
    {
        // Along the world axes whatever the view: right is +X, up is +Y.
        target.x += static_cast<float>(dx * kPanPerPixel);
        target.y += static_cast<float>(-dy * kPanPerPixel);
    }
    lastMouseX = x;
    lastMouseY = y;
}

void Camera3D::onMouseWheel(double delta)
{
    distance = static_cast<float>(distance - zoomSensitivity * delta);
    distance = std::max(MIN_DISTANCE, std::min(maxDistance, distance));
}

void Camera3D::reset()
{
    target = glm::vec3(0.0f);
    distance = 10.0f;
    yaw = 0.0f;
    pitch = 0.0f;
    dragging = false;
}

glm::vec3 Camera3D::getPosition() const
{
    const float yawRad = glm::radians(yaw);
    const float pitchRad = glm::radians(pitch);
    const double d = distance;
    const glm::vec3 offset(static_cast<float>(d * std::cos(double{pitchRad}) * std::cos(double{yawRad})),
                           static_cast<float>(d * std::cos(double{pitchRad}) * std::sin(double{yawRad})),
                           static_cast<float>(d * std::sin(double{pitchRad})));
    return target + offset;
}

glm::mat4 Camera3D::getViewMatrix() const
{
    return glm::lookAt(getPosition(), target, glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::mat4 Camera3D::getProjectionMatrix(float aspect, float nearPlane, float farPlane) const
{
    return glm::perspective(glm::radians(45.0f), aspect, nearPlane, farPlane);
}

} // namespace ncomponents
