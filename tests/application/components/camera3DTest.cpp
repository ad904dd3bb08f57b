// The orbit camera: how drags and wheel steps move it, and where its eye and matrices end up.
#include "camera3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

using ncomponents::Camera3D;
using ncomponents::EInputButton;

namespace
{
// One mouse sample: the cursor position and the button held at that moment, where N means no
// button.
struct Sample
{
    double x, y;
    EInputButton button;
};

// One row of the table: the optional prepare step runs on a fresh camera, then every sample goes
// to onMouseMove in order, then every wheel step goes to onMouseWheel, and the four expected
// values are compared after all of that.
struct CameraCase
{
    std::string name;
    std::function<void(Camera3D&)> prepare;
    std::vector<Sample> samples;
    std::vector<double> wheel;
    float yaw, pitch, distance;
    glm::vec3 target;
};

// Lets gtest print a case by its name alone in failure messages, since the std::function member
// has no readable form.
void PrintTo(const CameraCase& c, std::ostream* os)
{
    *os << c.name;
}

class CameraInput : public ::testing::TestWithParam<CameraCase>
{
};

constexpr EInputButton L = EInputButton::Left;
constexpr EInputButton R = EInputButton::Right;
constexpr EInputButton M = EInputButton::Middle;
constexpr EInputButton N = EInputButton::None;

const glm::vec3 kOrigin(0.0f);

// Mouse samples always run before wheel steps, so no case here tests how the two interleave.
TEST_P(CameraInput, MovesAsTheUserExpects)
{
    const CameraCase& c = GetParam();
    Camera3D camera;
    if (c.prepare)
        c.prepare(camera);
    for (const Sample& s : c.samples)
        camera.onMouseMove(s.x, s.y, s.button);
    for (double step : c.wheel)
        camera.onMouseWheel(step);

    EXPECT_FLOAT_EQ(camera.getYaw(), c.yaw);
    EXPECT_FLOAT_EQ(camera.getPitch(), c.pitch);
    EXPECT_FLOAT_EQ(camera.getDistance(), c.distance);
    EXPECT_EQ(camera.getTarget(), c.target);
}

// The name lambda makes each case's name its test name, so names must stay unique and use only
// letters, digits and underscores. The rows fix the rates: 10 pixels of left drag turn 5 degrees,
// 10 pixels of right drag pan 1 unit, and one wheel step moves 1 unit from the default distance of
// 10. For example, arming at y 1000 and moving to 0 would raise pitch 500 degrees, which clamps to
// 89. With sensitivity 2, three steps of -1 would reach 16, which clamps to the limit of 15.
INSTANTIATE_TEST_SUITE_P(
    Camera3D, CameraInput,
    ::testing::Values(
        CameraCase{"FirstSampleOnlyArms", nullptr, {{50, 50, L}}, {}, 0, 0, 10, kOrigin},
        CameraCase{"ArmsAgainAfterNone", nullptr, {{0, 0, L}, {5, 5, N}, {100, 100, L}}, {}, 0, 0, 10, kOrigin},
        CameraCase{"MiddleEndsTheDrag", nullptr, {{0, 0, L}, {0, 0, M}, {40, 0, L}}, {}, 0, 0, 10, kOrigin},
        CameraCase{"LeftTenRightTurnsYawFive", nullptr, {{0, 0, L}, {10, 0, L}}, {}, 5, 0, 10, kOrigin},
        CameraCase{"LeftTenUpRaisesPitchFive", nullptr, {{0, 0, L}, {0, -10, L}}, {}, 0, 5, 10, kOrigin},
        CameraCase{"PitchStopsAt89Up", nullptr, {{0, 1000, L}, {0, 0, L}}, {}, 0, 89, 10, kOrigin},
        CameraCase{"PitchStopsAtMinus89Down", nullptr, {{0, 0, L}, {0, 1000, L}}, {}, 0, -89, 10, kOrigin},
        CameraCase{"RightTenRightPansXByOne", nullptr, {{0, 0, R}, {10, 0, R}}, {}, 0, 0, 10, {1, 0, 0}},
        CameraCase{"RightTenDownPansYByMinusOne", nullptr, {{0, 0, R}, {0, 10, R}}, {}, 0, 0, 10, {0, -1, 0}},
        CameraCase{"PanIgnoresTheView", [](Camera3D& c) { c.setYaw(90); c.setPitch(45); },
                   {{0, 0, R}, {10, -10, R}}, {}, 90, 45, 10, {1, 1, 0}},
        CameraCase{"SwitchingButtonsContinuesFromTheLastSample", nullptr,
                   {{0, 0, L}, {10, 0, L}, {30, 0, R}}, {}, 5, 0, 10, {2, 0, 0}},
        CameraCase{"WheelOneStepCloser", nullptr, {}, {1}, 0, 0, 9, kOrigin},
        CameraCase{"WheelStopsAtMinimum", nullptr, {}, {100}, 0, 0, 0.1f, kOrigin},
        CameraCase{"WheelStopsAtMaximum", nullptr, {}, {-2000}, 0, 0, 1000, kOrigin},
        CameraCase{"WheelUsesSensitivityAndLimit",
                   [](Camera3D& c) { c.setZoomSensitivity(2); c.setMaxDistance(15); }, {}, {-1, -1, -1}, 0, 0,
                   15, kOrigin},
        CameraCase{"AccessorsDoNotClamp", [](Camera3D& c) { c.setPitch(120); c.setDistance(5000); }, {}, {}, 0,
                   120, 5000, kOrigin},
        CameraCase{"PanKeepsAnUnclampedPitch", [](Camera3D& c) { c.setPitch(120); },
                   {{0, 0, R}, {0, 0, R}}, {}, 0, 120, 10, kOrigin},
        CameraCase{"ArmingSampleKeepsAnUnclampedPitch", [](Camera3D& c) { c.setPitch(120); }, {{0, 0, L}}, {},
                   0, 120, 10, kOrigin},
        CameraCase{"FirstMovingSampleClampsPitch", [](Camera3D& c) { c.setPitch(120); },
                   {{0, 0, L}, {0, 0, L}}, {}, 0, 89, 10, kOrigin},
        CameraCase{"LoweringTheLimitLeavesTheEye", [](Camera3D& c) { c.setMaxDistance(5); }, {}, {}, 0, 0, 10,
                   kOrigin}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

// A default camera sits at distance 10 along +X. For yaw 90, pitch 30 and distance 4 about (1, 2,
// 3), the eye stays at x 1, rises 4·cos30 in y and 4·sin30 = 2 in z.
TEST(Camera3D, EyeAndMatricesFollowTheAngles)
{
    Camera3D camera;
    EXPECT_EQ(camera.getPosition(), glm::vec3(10, 0, 0));

    camera.setTarget({1, 2, 3});
    camera.setYaw(90);
    camera.setPitch(30);
    camera.setDistance(4);
    const glm::vec3 eye = camera.getPosition();
    EXPECT_NEAR(eye.x, 1.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 2.0f + 4.0f * std::cos(glm::radians(30.0f)), 1e-5f);
    EXPECT_NEAR(eye.z, 3.0f + 2.0f, 1e-5f);

    // Z stays up on screen; the eye looks at the target.
    EXPECT_EQ(camera.getViewMatrix(), glm::lookAt(eye, glm::vec3(1, 2, 3), glm::vec3(0, 0, 1)));
    // The projection always uses a 45 degree field of view; only the aspect ratio and the clip
    // planes come from the arguments.
    EXPECT_EQ(camera.getProjectionMatrix(1.5f, 0.1f, 100.0f),
              glm::perspective(glm::radians(45.0f), 1.5f, 0.1f, 100.0f));
}

// Before the reset, the drag leaves yaw at 15 and pitch at -20, the pan moves the target by 2, and
// the wheel sets the distance to 8. The reset must clear all of these while keeping the limit and
// the sensitivity.
TEST(Camera3D, ResetKeepsTheLimitsAndEndsTheDrag)
{
    Camera3D camera;
    camera.setMaxDistance(20);
    camera.setZoomSensitivity(2);
    camera.onMouseMove(0, 0, L);
    camera.onMouseMove(30, 40, L);
    camera.onMouseMove(30, 40, R);
    camera.onMouseMove(50, 40, R);
    camera.onMouseWheel(1);

    camera.reset();
    EXPECT_EQ(camera.getTarget(), glm::vec3(0.0f));
    EXPECT_EQ(camera.getYaw(), 0.0f);
    EXPECT_EQ(camera.getPitch(), 0.0f);
    EXPECT_EQ(camera.getDistance(), 10.0f);

    // The limits stay: -6 steps of 2 would reach 22, but 20 is the most.
    camera.onMouseWheel(-6);
    EXPECT_EQ(camera.getDistance(), 20.0f);
    // The drag ended: the next sample arms again instead of turning by the distance from (50, 40).
    camera.onMouseMove(500, 500, L);
    EXPECT_EQ(camera.getYaw(), 0.0f);
}

} // namespace
