#include <gtest/gtest.h>

#include <cmath>

#include "control/motor.h"
#include "control/virtual_jostick.h"
#include "platform/physics/physics.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// A floating ball without gravity or drag: the force the motor adds shows as the velocity
// gained over one physics step.
class MotorTest : public ::testing::Test {
 protected:
  void load(float cameraPitch) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
      {"name": "Ball", "position": [0, 20, 0], "components": [
        {"type": "Rigidbody", "mass": 2, "useGravity": false}, {"type": "SphereCollider", "radius": 0.5},
        {"type": "Motor", "drag": 0, "moveJostick": "Stick"}]},
      {"name": "Stick", "components": [{"type": "VirtualJostick"}], "children": [{"name": "Knob"}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    scene["objects"][2]["rotation"] = {cameraPitch, 0, 0};
    game.loadJson(scene);
    game.frames(1, Time::kFixedStep);
    stick = game.find("Stick").getComponent<VirtualJostick>();
    body = game.find("Ball").getComponent<Rigidbody>();
  }
  // The force added per frame, measured over one frame of exactly one physics step.
  Vec3 forcePerFrame() {
    game.frames(1, Time::kFixedStep);  // the motor pushes in this frame's update…
    const Vec3 before = body->velocity();
    game.frames(1, Time::kFixedStep);  // …and the next frame's step integrates it
    return (body->velocity() - before) * 2.0f / Time::kFixedStep;
  }
  void expectForce(Vec3 expected) {
    const Vec3 f = forcePerFrame();
    EXPECT_NEAR(glm::length(f - expected), 0, 1e-2f) << f.x << ", " << f.y << ", " << f.z;
  }

  test::TestEngine game;
  VirtualJostick* stick = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(MotorTest, StickUpPushesAlongTheCameraWithItsPitch) {
  const float s3 = std::sqrt(3.0f);
  struct Case {
    float pitch;
    Vec3 stick;
    Vec3 force;
  };
  const Case cases[] = {
      {0, {0, 0, 1}, {0, 0, 15}},
      {30, {0, 0, 1}, {0, -7.5f, 7.5f * s3}},  // partly into the floor
      {30, {1, 0, 0}, {15, 0, 0}},             // sideways keeps its full length
      {0, {0.3f, 0, -0.4f}, {4.5f, 0, -6}},    // a partial deflection scales the force
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    load(c.pitch);
    stick->setInputDirection(c.stick);
    expectForce(c.force);
  }
}

TEST_F(MotorTest, AxesAreNormalisedAndTheHeldStickReplacesThem) {
  load(0);
  game->input().pressKey(Key::D);
  game->input().pressKey(Key::Up);
  const float d = 15 / std::sqrt(2.0f);
  expectForce({d, 0, d});
  stick->setInputDirection({-0.2f, 0, 0});  // any deflection wins over the keys
  expectForce({-3, 0, 0});
  stick->setInputDirection({0, 0, 0});
  game->input().releaseKey(Key::D);
  game->input().releaseKey(Key::Up);
  expectForce({0, 0, 0});
}

TEST_F(MotorTest, PushesOncePerRenderedFrame) {
  load(0);
  stick->setInputDirection({0, 0, 1});
  game.frames(2, Time::kFixedStep / 2);
  const Vec3 before = body->velocity();
  game.frames(2, Time::kFixedStep / 2);  // two frames, one physics step
  EXPECT_NEAR((body->velocity() - before).z * 2.0f / Time::kFixedStep, 30, 1e-2f);
}

TEST_F(MotorTest, SetsDragAndAngularLimitOnTheBodyAtStart) {
  game.loadJson(R"({"objects": [
    {"name": "Ball", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"},
                                    {"type": "Motor", "moveJostick": "Stick"}]},
    {"name": "Stick", "components": [{"type": "VirtualJostick"}], "children": [{"name": "Knob"}]}]})");
  game.frames(1);
  auto* rb = game.find("Ball").getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->drag, 0.5f);
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity, 25);
}

}  // namespace
}  // namespace mz
