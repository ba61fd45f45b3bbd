// A person's road: press the on-screen stick, drag, let go — the ball rolls the way the stick
// and the camera say, and stops being pushed on release.

#include <gtest/gtest.h>

#include "control/cameramotor.h"
#include "control/virtual_jostick.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "support/test_engine.h"

namespace mz {
namespace {

Vec2 flat(Vec3 v) { return {v.x, v.z}; }

class BallDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    game->setScreenSize({1280, 720});
    game.load("level1");
    game.seconds(1.7f);  // a level holds the ball sideways for its first 1.5 s
    ball = game.find("Player").getComponent<Rigidbody>();
    stick = game.find("ControlsCanvas/Joystick").getComponent<VirtualJostick>();
    area = game.find("ControlsCanvas/Joystick").getComponent<RectTransform>()->screenRect();
  }
  // Presses the stick's centre, drags to `edge` (a fraction of its half size from the centre),
  // holds for `seconds`, and returns the ball's horizontal velocity then.
  Vec2 drive(Vec2 edge, float seconds) {
    const Vec2 centre = area.center();
    game->input().pressPointer(centre);
    game.frames(1);
    game->input().movePointer(centre + edge * area.size * 0.5f);
    game.frames(1);
    game.seconds(seconds);
    return flat(ball->velocity());
  }
  test::TestEngine game;
  Rigidbody* ball = nullptr;
  VirtualJostick* stick = nullptr;
  Rect area;
};

TEST_F(BallDrive, StickUpRollsAwayFromTheCameraAndReleaseStopsThePush) {
  const Vec2 v = drive({0, 1}, 0.15f);
  EXPECT_NEAR(glm::length(stick->InputDirection() - Vec3{0, 0, 1}), 0, 1e-4f);
  ASSERT_GT(glm::length(v), 0.3f);
  EXPECT_GT(glm::normalize(v).y, 0.98f);  // +z: where the start camera looks

  game->input().releasePointer(area.center() + Vec2{0, area.size.y * 0.5f});
  game.frames(1);
  EXPECT_EQ(stick->InputDirection(), Vec3(0));
  const float released = glm::length(flat(ball->velocity()));
  game.seconds(0.2f);
  EXPECT_LT(glm::length(flat(ball->velocity())), released);  // only drag and friction now
}

TEST_F(BallDrive, StickRightRollsToTheCameraRight) {
  const Vec2 v = drive({1, 0}, 0.15f);
  ASSERT_GT(glm::length(v), 0.3f);
  EXPECT_GT(glm::normalize(v).x, 0.98f);
}

TEST_F(BallDrive, AfterATurnStickUpFollowsTheNewView) {
  game->input().pressKey(Key::Left);  // the camera swings to the ball's west side
  game.frames(1);
  game->input().releaseKey(Key::Left);
  game.seconds(1.5f);
  EXPECT_NEAR(glm::length(game.find("Main Camera").getComponent<Cameramotor>()->offset() - Vec3{-5, 3.5f, 0}),
              0, 1e-4f);
  const Vec2 v = drive({0, 1}, 0.15f);
  ASSERT_GT(glm::length(v), 0.3f);
  EXPECT_GT(glm::normalize(v).x, 0.95f);
}

// Short presses of the forward key, the ball at rest in the first cell: each frame the key is
// down adds one full push, so a tap that comes and goes between two frames still gives one.
TEST(ShortPress, EveryFrameAKeyIsDownMovesTheBall) {
  struct Case {
    float fps;
    int frames;     // the key is down in this many frames; 0: pressed and let go between two
    float atLeast;  // distance rolled, in units (the ball is 1 across)
  };
  for (const Case& c : {Case{60, 0, 0.07f}, Case{60, 6, 0.35f}, Case{20, 0, 0.07f}, Case{20, 2, 0.15f}}) {
    test::TestEngine game;
    game->setScreenSize({1280, 720});
    game.load("level1");
    game.seconds(3);  // past the sideways hold, the ball settled
    Object& ball = game.find("Player");
    const Vec3 start = ball.position();
    game->input().pressKey(Key::W);
    if (c.frames == 0) game->input().releaseKey(Key::W);
    game.frames(std::max(c.frames, 1), 1 / c.fps);
    game->input().releaseKey(Key::W);
    game.frames(int(2 * c.fps), 1 / c.fps);
    EXPECT_GT(glm::length(ball.position() - start), c.atLeast) << c.fps << " fps, " << c.frames << " frames";
  }
}

}  // namespace
}  // namespace mz
