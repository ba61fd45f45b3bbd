/*
 * Checks the numbers behind several camera components: angles, limits, easing and travel. Each
 * test builds a small scene from JSON, sets a stick, key or clock, runs frames and compares the
 * result with values worked out by hand. The two stick-driven cameras share an on-screen stick
 * canvas that is loaded ahead of their own objects. Where a component works in the physics step,
 * frames are exactly one step long, so that the number of frames is also the number of steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "control/camjos.h"
#include "control/freecamera.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"
#include "support/expect_near.h"
#include "support/test_engine.h"

namespace mz {
namespace {

const char* const kStickCanvas = R"({"name": "UI",
  "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [{"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "OnScreenStick"}]}]})";

// Puts the stick canvas first in the object list. `objects` holds one or more JSON objects
// separated by commas, without the enclosing brackets; an empty string would leave a trailing
// comma and invalid JSON.
Scene& loadWith(test::TestEngine& game, const std::string& objects) {
  return game.loadJson(R"({"objects": [)" + std::string(kStickCanvas) + "," + objects + "]}");
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  test::expectNear(actual, expected, tolerance);
}

TEST(Camjos, FirstFrameClampsPitchThenTurnsWithinLimits) {
  test::TestEngine game;
  // The yaw is static and outlives a scene. 30 lies inside the limits of -40 and 40 seen below, so
  // reading 1 after the first frame shows a reset, not a clamp.
  camjos::_rotationY = 30;  // left over from an earlier scene
  loadWith(game, R"({"name": "Rig", "components": [{"type": "camjos", "thumbPad": "UI/Stick"}]})");
  auto& stick = *game.find("UI/Stick").getComponent<OnScreenStick>();
  auto& rig = *game.find("Rig").getComponent<camjos>();
  game.frames(1);
  EXPECT_FLOAT_EQ(rig.rotationX(), 45);
  EXPECT_FLOAT_EQ(camjos::_rotationY, 1);
  expectNear(game.find("Rig").forward(), eulerToQuat({45, 1, 0}) * kForward);

  stick.setValue({1, 0});
  game.frames(1);
  // Full deflection adds 4 per frame: 1 + 4 = 5. Twenty more frames would give 85, which is held
  // at 40.
  EXPECT_FLOAT_EQ(camjos::_rotationY, 5);
  game.frames(20);
  EXPECT_FLOAT_EQ(camjos::_rotationY, 40);

  stick.setValue({-0.6f, 0.8f});  // up lowers the pitch
  game.frames(1);
  // Pitch is 45 - 0.8 * 4 = 41.8 and yaw is 40 - 0.6 * 4 = 37.6. The 45 frames that follow would
  // carry both past their lower limits, so they stop at 10 and -40.
  EXPECT_FLOAT_EQ(rig.rotationX(), 41.8f);
  EXPECT_FLOAT_EQ(camjos::_rotationY, 37.6f);
  game.frames(45);
  EXPECT_FLOAT_EQ(rig.rotationX(), 10);
  EXPECT_FLOAT_EQ(camjos::_rotationY, -40);
}

TEST(Freecamera, OrbitsAtHeightFourteenWithinTiltBounds) {
  test::TestEngine game;
  loadWith(game, R"({"name": "Ball", "position": [3, 0.5, -2]},
    {"name": "Orbit", "components": [{"type": "freecamera", "cameraJostick": "UI/Stick", "lookAt": "Ball",
                                      "cam": "Lens"}]},
    {"name": "Lens"})");
  auto& stick = *game.find("UI/Stick").getComponent<OnScreenStick>();
  auto& orbit = *game.find("Orbit").getComponent<freecamera>();
  Object& o = game.find("Orbit");
  const Vec3 ball{3, 0.5f, -2};
  game.frames(1, Time::kFixedStep);
  expectNear(game.find("Lens").forward(), {0, -1, 0});  // turned by 90° of pitch once
  const float r1 = glm::radians(1.0f);
  // The tilt starts at 1 degree on a radius of 11. Height is measured down from 14 whatever the
  // ball's own height is, while x and z are taken from the ball.
  expectNear(o.position(), {3, 14 - 11 * std::sin(r1), -2 - 11 * std::cos(r1)});
  EXPECT_NEAR(glm::dot(o.forward(), glm::normalize(ball - o.position())), 1, 1e-5f);

  stick.setValue({0, 1});  // up: the tilt falls to 0 and the camera rises to 14
  // Two frames are needed: the first reads the stick after its step has placed the camera, and the
  // second places it with the new tilt.
  game.frames(2, Time::kFixedStep);
  EXPECT_FLOAT_EQ(orbit.currentZ(), 0);
  expectNear(o.position(), {3, 14, -13});

  stick.setValue({0, -1});
  game.frames(13, Time::kFixedStep);  // the step places before the frame reads the stick
  EXPECT_FLOAT_EQ(orbit.currentZ(), 55);
  const float r55 = glm::radians(55.0f);
  expectNear(o.position(), {3, 14 - 11 * std::sin(r55), -2 - 11 * std::cos(r55)});

  stick.setValue({1, 0});
  game.frames(120, Time::kFixedStep);
  // 120 frames at 3.3 degrees make 396, so a wrapped angle would read 36 and fail.
  EXPECT_NEAR(orbit.currentX(), 3.3f * 120, 1e-2f);  // past 360 without limit
}

TEST(Camtransform, SkyAngleIsGameTimeTimesFour) {
  test::TestEngine game;
  game.loadJson(R"({"objects": [{"name": "Sky", "components": [
    {"type": "Skybox", "material": "sky"}, {"type": "camtransform", "speedMultiplier": 9}]}]})");
  game.seconds(10);
  const float angle = game.find("Sky").getComponent<Skybox>()->sharedMaterial().getFloat("_Rotation");
  EXPECT_NEAR(angle, 4 * game->time().time, 1e-3);
  // Ten seconds at 4 per second make 40. The margin of 0.07 lets the game clock be 0.0175 s away
  // from ten seconds; the check above uses the clock itself and can be tighter.
  EXPECT_NEAR(angle, 40, 0.07);
}

TEST(Cam, EasesBySmoothedFrameTimesSpeedAndKeepsItsRotation) {
  test::TestEngine game;
  game.loadJson(R"({"objects": [{"name": "Ball", "position": [10, 0, 0]},
    {"name": "Follow", "rotation": [0, 30, 0], "components": [
      {"type": "cam", "followObject": "Ball", "followSpeed": 6, "followOffset": [0, 2, -4]}]}]})");
  game.frames(1);
  Object& follow = game.find("Follow");
  const Vec3 before = follow.position();
  game.frames(1);
  const float t = game->time().smoothDeltaTime * 6;
  // The target is the ball plus the offset in world axes, {10, 0, 0} + {0, 2, -4}; the follower's
  // own 30 degree yaw doesn't turn the offset.
  expectNear(follow.position(), before + (Vec3{10, 2, -4} - before) * t);
  expectNear(follow.forward(), eulerToQuat({0, 30, 0}) * kForward);
}

TEST(CameraMove, ViewsSetRigAndCameraAndSecondViewReversesTravel) {
  test::TestEngine game;
  game.loadJson(R"({"objects": [{"name": "Rig", "position": [1, 1, 1],
    "components": [{"type": "CameraMove", "mainCamera": "Rig/Camera"}],
    "children": [{"name": "Camera", "position": [5, 5, 5]}]}]})");
  Object& rig = game.find("Rig");
  Object& camera = game.find("Rig/Camera");
  game.frames(10, Time::kFixedStep);
  expectNear(rig.position(), {1, 1, 1});  // speed 0: stands still
  // The camera was loaded at {5, 5, 5}, so the zero shows that the component sets the local
  // position itself.
  expectNear(camera.localPosition(), {0, 0, 0});
  expectNear(camera.localRotation() * kForward, eulerToQuat({18, 180, 0}) * kForward);

  game->input().pressKey(Key::S);
  game.frames(1, Time::kFixedStep);
  game->input().releaseKey(Key::S);
  // The rig stands exactly at the view's place when the key's frame ends; travel shows from the
  // next frame on.
  expectNear(rig.position(), {0, 2, 10});
  expectNear(camera.localRotation() * kForward, eulerToQuat({19, 180, 0}) * kForward);
  game.frames(1, Time::kFixedStep);
  const float step = 20 * game->time().smoothDeltaTime;
  expectNear(rig.position(), {0, 2, 10 - step}, 1e-3f);  // backwards along its forward axis

  game->input().pressKey(Key::A);
  game.frames(1, Time::kFixedStep);
  game->input().releaseKey(Key::A);
  // The second view puts the rig back at z = 10, undoing the distance travelled since the first.
  expectNear(rig.position(), {0, 2, 10});
  expectNear(camera.localPosition(), {-8, 2, 0});
  expectNear(camera.localRotation() * kForward, eulerToQuat({14, 90, 0}) * kForward);
  game.frames(1, Time::kFixedStep);
  // Half the earlier step is enough to prove the direction without relying on the smoothed frame
  // time staying the same.
  EXPECT_LT(rig.position().z, 10 - step / 2);  // the speed stays reversed
}

}  // namespace
}  // namespace mz
