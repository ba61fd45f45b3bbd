/*
 * Checks the follow camera's quarter turns and its easing by feeding keys and swipes through the
 * engine's input. The fixture loads a fresh ball and camera for each test; a test queues input,
 * runs a frame so that the motor reads it, then compares the motor's offset. The offset takes its
 * new value within that frame, while the camera's position catches up over later physics steps.
 * That is why the turn tests read the offset and the last test reads the position.
 */
#include <gtest/gtest.h>

#include "control/cameramotor.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Equals the camera's position in the scene, not its distance from the ball. A left turn maps x, z
// to z, -x, so {0, -5} goes to {-5, 0}, {0, 5}, {5, 0} and back.
constexpr Vec3 kStart{0, 3.5f, -5};

class CameramotorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.loadJson(R"({"objects": [
      {"name": "Ball", "position": [4, 0.5, 2]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.5, -5],
       "components": [{"type": "Cameramotor", "lookAt": "Ball"}]}]})");
    game.frames(1);
    motor = game.find("Main Camera").getComponent<Cameramotor>();
  }
  // Press, move and release each get a frame of their own, so the motor sees the drag as separate
  // steps.
  void swipe(float fromX, float toX, float y = 300, int button = 0) {
    game->input().pressPointer({fromX, y}, button);
    game.frames(1);
    game->input().movePointer({(fromX + toX) / 2, y});
    game.frames(1);
    game->input().releasePointer({toX, y}, button);
    game.frames(1);
  }
  void expectOffset(Vec3 expected) {
    EXPECT_NEAR(glm::length(motor->offset() - expected), 0, 1e-4f)
        << motor->offset().x << ", " << motor->offset().y << ", " << motor->offset().z;
  }
  test::TestEngine game;
  Cameramotor* motor = nullptr;
};

TEST_F(CameramotorTest, LeftKeyTurnsOffsetAndFourTurnsReturn) {
  expectOffset(kStart);
  game->input().pressKey(Key::Left);
  game.frames(1);
  expectOffset({-5, 3.5f, 0});
  game->input().releaseKey(Key::Left);
  game.frames(1);
  expectOffset({-5, 3.5f, 0});  // a held key turns once
  for (int i = 0; i < 3; ++i) {
    game->input().pressKey(Key::Left);
    game.frames(1);
    game->input().releaseKey(Key::Left);
    game.frames(1);
  }
  expectOffset(kStart);
}

TEST_F(CameramotorTest, RightKeyTurnsTheOtherWay) {
  game->input().pressKey(Key::Right);
  game.frames(1);
  expectOffset({5, 3.5f, 0});
}

TEST_F(CameramotorTest, SwipeTurnsOnlyWhenLongerThanResistance) {
  struct Case {
    float dx;
    Vec3 expected;
  };
  const Case cases[] = {
      {200, kStart},                               // exactly the resistance: no turn
      {-200, kStart},       {201, {-5, 3.5f, 0}},  // ending to the right turns left
      {-201, {5, 3.5f, 0}}, {300, {-5, 3.5f, 0}},
  };
  for (const Case& c : cases) {
    // Reloads the scene so that each case starts from kStart; otherwise the turns would add up.
    SetUp();
    swipe(500, 500 + c.dx);
    SCOPED_TRACE(c.dx);
    expectOffset(c.expected);
  }
}

TEST_F(CameramotorTest, VerticalSwipeDoesNotTurnButSecondButtonDoes) {
  game->input().pressPointer({500, 100});
  game.frames(1);
  game->input().releasePointer({500, 700});
  game.frames(1);
  expectOffset(kStart);
  swipe(600, 300, 300, 1);
  expectOffset({5, 3.5f, 0});
}

// Both inputs turn left, the swipe by ending 300 to the right, so {0, -5} passes {-5, 0} and ends
// at {0, 5}.
TEST_F(CameramotorTest, KeyAndSwipeInOneFrameTurnTwice) {
  game->input().pressPointer({100, 300});
  game.frames(1);
  game->input().pressKey(Key::Left);
  game->input().releasePointer({400, 300});
  game.frames(1);
  expectOffset({0, 3.5f, 5});
}

TEST_F(CameramotorTest, EasesBySevenTimesTheStepAndLooksAboveTheBall) {
  Object& camera = game.find("Main Camera");
  const Vec3 ball{4, 0.5f, 2};
  const Vec3 before = camera.position();
  const Vec3 target = ball + kStart;
  game.frames(1, Time::kFixedStep);  // exactly one physics step
  // Seven times the 0.02 s step is 0.14, the share of the remaining way covered in one step.
  EXPECT_NEAR(glm::length(camera.position() - (before + (target - before) * 0.14f)), 0, 1e-4f);
  const Vec3 toBall = glm::normalize(ball + kUp - camera.position());
  EXPECT_NEAR(glm::dot(camera.forward(), toBall), 1, 1e-5f);
  EXPECT_NEAR(glm::dot(camera.transformDirection(kRight), kUp), 0, 1e-5f);  // no roll

  game->input().pressKey(Key::Left);
  game.seconds(3);
  EXPECT_NEAR(glm::length(camera.position() - (ball + Vec3{-5, 3.5f, 0})), 0, 1e-3f);
}

}  // namespace
}  // namespace mz
