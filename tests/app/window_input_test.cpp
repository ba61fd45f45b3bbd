// Keys as a person presses them: SDL key events pushed into the window's own event queue,
// read by Window::pumpEvents into the engine, as the game's window loop does every frame.

#include <SDL.h>
#include <gtest/gtest.h>

#include "control/cameramotor.h"
#include "level/level_flags.h"
#include "maze/maze_spawner.h"
#include "platform/physics/physics.h"
#include "platform/window/window.h"
#include "support/test_engine.h"

namespace mz {
namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  WindowInputTest() : window(offscreen()) {
    LevelFlags::select(1);
    game.load("level1");
    game.seconds(2.0f);  // past the level's first 1.5 s, in which it holds the ball
  }
  ~WindowInputTest() override { LevelFlags::reset(); }
  static WindowOptions offscreen() {
    WindowOptions o;
    o.offscreen = true;
    return o;
  }
  void push(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.windowID = 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Frames as the window loop runs them: events first, then the engine's frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      window.pumpEvents(*game);
      game.frames(1);
    }
  }
  Vec3 ballVelocity() { return game.find("Player").getComponent<Rigidbody>()->velocity(); }

  test::TestEngine game;
  Window window;
};

TEST_F(WindowInputTest, HoldingLeftTurnsTheViewAndLeavesTheBallAlone) {
  Cameramotor* camera = game.scene().mainCamera()->getComponent<Cameramotor>();
  const Vec3 before = camera->offset();
  const Vec3 velocity = ballVelocity();
  push(SDL_KEYDOWN, SDLK_LEFT);
  frames(40);
  EXPECT_NEAR(glm::length(camera->offset() - Vec3(before.z, before.y, -before.x)), 0, 1e-3f)
      << "one quarter turn for one press held";
  EXPECT_NEAR(glm::length(ballVelocity() - velocity), 0, 1e-3f) << "the arrow steered the ball";
  push(SDL_KEYUP, SDLK_LEFT);
  frames(2);
}

TEST_F(WindowInputTest, HoldingAMovesTheBall) {
  // The start cell opens to the north or the east. Facing east (one turn left) puts the north
  // on the view's left; facing south (two turns) puts the east there.
  const Maze& maze = *game.find("Maze").getComponent<MazeSpawner>()->maze;
  const bool northOpen = !maze.cell(0, 1).WallBottom;
  for (int turn = 0; turn < (northOpen ? 1 : 2); ++turn) {
    push(SDL_KEYDOWN, SDLK_LEFT);
    push(SDL_KEYUP, SDLK_LEFT);
    frames(2);
  }
  game.seconds(1.0f);  // the camera eases round
  const Vec3 start = game.find("Player").position();
  push(SDL_KEYDOWN, SDLK_a);
  frames(40);
  EXPECT_GT(glm::length(ballVelocity()), 0.5f);
  const Vec3 moved = game.find("Player").position() - start;
  EXPECT_GT(northOpen ? moved.z : moved.x, 0.3f) << "A rolls the ball to the left of the view";
  push(SDL_KEYUP, SDLK_a);
  frames(2);
}

}  // namespace
}  // namespace mz
