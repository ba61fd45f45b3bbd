// The level clock in a real level: from the first push to the finish, in physics steps, through
// a death, standing still while no physics step runs.

#include <limits>

#include <gtest/gtest.h>

#include "level/level_flags.h"
#include "level/maze_code.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "rules/destroy.h"
#include "rules/finish.h"
#include "rules/ghost_path.h"
#include "rules/hp.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"
#include "rules/score.h"
#include "support/test_engine.h"

namespace mz {
namespace {

TEST(LevelClock, FormatsMinutesSecondsAndTenths) {
  const std::pair<long, const char*> cases[] = {
      {0, "0:00.0"},
      {4, "0:00.0"},
      {5, "0:00.1"},
      {50, "0:01.0"},
      {2999, "0:59.9"},
      {3000, "1:00.0"},
      {30555, "10:11.1"},
      // What a damaged or forged runs table can hold.
      {-7, "0:00.0"},
      {std::numeric_limits<long>::min(), "0:00.0"},
      {std::numeric_limits<long>::max(), "3074457345618258:36.1"},
  };
  for (const auto& [steps, text] : cases) EXPECT_EQ(formatClock(steps), text) << steps;
}

class LevelClockRun : public ::testing::Test {
 protected:
  LevelClockRun() {
    LevelFlags::select(1);
    t.load("level1");
    t.frames(2);
  }
  LevelClock& clock() { return *t.find("LevelClock").getComponent<LevelClock>(); }
  std::string shown() { return t.find("Canvas/ClockText").getComponent<Text>()->text; }

  test::TestEngine t;
};

TEST_F(LevelClockRun, StartsAtTheFirstPushAndCountsPhysicsSteps) {
  t.seconds(2);
  EXPECT_EQ(clock().steps(), 0) << "nothing moved yet";
  EXPECT_EQ(shown(), "0:00.0");
  t->input().pressKey(Key::Up);
  t.frames(1);  // the push of this frame is integrated from the next step on
  // Sixty frames of 1/60 s make one second, which is 50 steps.
  t.frames(60);
  EXPECT_EQ(clock().steps(), 50);
  t.frames(6, 0.0f);  // frames with no physics step, as in a paused game
  EXPECT_EQ(clock().steps(), 50);
  t->input().releaseKey(Key::Up);
  // Two seconds at half the frame rate add 100 steps to the 50, with no key held.
  t.frames(60, 1.0f / 30.0f);
  EXPECT_EQ(clock().steps(), 150) << "the clock counts on once started, at any frame rate";
  EXPECT_EQ(shown(), "0:03.0");
  EXPECT_FALSE(t.find("Canvas/CodeText").getComponent<Text>()->text.empty());
}

TEST_F(LevelClockRun, RunsOnThroughADeathAndStopsAtTheFinish) {
  t->input().pressKey(Key::Up);
  t.frames(11);
  t->input().releaseKey(Key::Up);
  HP::hp = 0;
  t.frames(30);
  ASSERT_TRUE(t.find("Canvas/Pole").activeSelf());
  const long atDeath = clock().steps();
  t.frames(60);
  EXPECT_EQ(clock().steps(), atDeath + 50) << "a death costs time";
  EXPECT_EQ(clock().deaths(), 1);
  t.find("Finish/North").getComponent<finish>()->onTriggerEnter(t.find("Player"));
  EXPECT_FALSE(clock().stopped()) << "a dead ball finished";

  Score::coin = 3;
  ASSERT_TRUE(t->registry().invoke(*t.find("Player").getComponent<destroy>(), "addmaneu"));
  t.frames(1);
  t.find("Finish/North").getComponent<finish>()->onTriggerEnter(t.find("Player"));
  t.find("Finish/West").getComponent<finish>()->onTriggerEnter(t.find("Player"));
  const long atFinish = clock().steps();
  t.frames(60);
  EXPECT_EQ(clock().steps(), atFinish);
  EXPECT_TRUE(clock().stopped());
  ASSERT_TRUE(LastFinish::run);
  EXPECT_EQ(LastFinish::finishes, 1) << "one run, however many finish volumes it touches";
  EXPECT_EQ(LastFinish::run->level, 1);
  EXPECT_EQ(LastFinish::run->steps, atFinish);
  EXPECT_EQ(LastFinish::run->deaths, 1);
  EXPECT_EQ(LastFinish::run->code.size(), 8u);
  EXPECT_EQ(runStore(*t).count(), 1) << "a run is stored once per finish";
  const auto stored = runStore(*t).fastest(1, 5);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].steps, atFinish);
  EXPECT_EQ(stored[0].code, LastFinish::run->code);
  EXPECT_EQ(stored[0].deaths, 1);
  Object& panel = t.find("Canvas/FinishPanel");
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_NE(panel.getComponent<Text>()->text.find("Time " + formatClock(atFinish)), std::string::npos);
  EXPECT_NE(panel.getComponent<Text>()->text.find("Level: new best!"), std::string::npos);
}

TEST_F(LevelClockRun, TheFinishPanelAndTheLevelButtonShowTheBestTime) {
  runStore(*t).add({0, 1, "22222222", 10, 0, 0, "", "", ""});
  runStore(*t).add({0, 1, currentMazeCodeText(), 2000, 0, 0, "", "", ""});
  t->input().pressKey(Key::Up);
  t.frames(30);
  t.find("Finish/North").getComponent<finish>()->onTriggerEnter(t.find("Player"));
  const std::string text = t.find("Canvas/FinishPanel").getComponent<Text>()->text;
  EXPECT_NE(text.find("Level best: 0:00.2"), std::string::npos) << text;
  EXPECT_NE(text.find("Maze " + currentMazeCodeText() + ": new best!"), std::string::npos) << text;
  t.load("Menu");
  t.frames(1);
  EXPECT_EQ(t.find("Canvas/Scroll/Strip/Level1/Best").getComponent<Text>()->text, "Best 0:00.2");
  EXPECT_EQ(t.find("Canvas/Scroll/Strip/Level2/Best").getComponent<Text>()->text, "");
}

// A par above the run's time earns the medal, on the finish panel and the level's button; one
// below, or equal to it, is only told.
TEST_F(LevelClockRun, BeatingTheParOfTheMazeEarnsAMedal) {
  constexpr long kTie = -1;  // the par is the run's own time, set once the run is known
  const struct {
    long par;
    const char* panel;
    const char* button;
  } cases[] = {
      {5000, "\u2605 Medal: faster than par 1:40.0", "\u2605"},
      {5, "Par 0:00.1", ""},
      {kTie, "Par ", ""},
  };
  for (const auto& c : cases) {
    LevelFlags::select(1);
    t.load("level1");
    t.frames(2);
    if (c.par != kTie) runStore(*t).setPar(1, currentMazeCodeText(), c.par);
    t->input().pressKey(Key::Up);
    t.frames(30);
    t->input().releaseKey(Key::Up);
    if (c.par == kTie) runStore(*t).setPar(1, currentMazeCodeText(), clock().steps());
    runStore(*t).setPar(1, currentMazeCodeText(), 1);  // the first par of a maze stays
    t.find("Finish/North").getComponent<finish>()->onTriggerEnter(t.find("Player"));
    const std::string text = t.find("Canvas/FinishPanel").getComponent<Text>()->text;
    EXPECT_NE(text.find(c.panel), std::string::npos) << text;
    t.load("Menu");
    t.frames(1);
    const std::string button = t.find("Canvas/Scroll/Strip/Level1/Best").getComponent<Text>()->text;
    EXPECT_EQ(button.find("\u2605") != std::string::npos, *c.button != 0) << button;
    t->exchange<RunStore>(RunStore::inMemory());
  }
}

// The ghost rolls along the fastest stored way of the maze by the level clock; it has no body,
// so it can touch nothing.
TEST_F(LevelClockRun, TheGhostFollowsTheFastestRunOfTheMazeByTheClock) {
  const std::string code = currentMazeCodeText();
  MazeCodes::pin(1, *MazeCode::parse(code));
  GhostPath slow, fast;
  for (long step = 0; step <= 100; ++step) {
    slow.sample(step, Vec3(0, 0.5f, 0));
    fast.sample(step, Vec3(0.01f * step, 0.5f, 0));
  }
  runStore(*t).add({0, 1, code, 900, 0, 0, "", "", slow.text()});
  runStore(*t).add({0, 1, code, 800, 0, 0, "", "", fast.text()});
  runStore(*t).add({0, 1, code, 700, 0, 0, "", "", ""});  // faster, but kept no way
  runStore(*t).add({0, 2, code, 100, 0, 0, "", "", slow.text()});
  t.load("level1");
  t.frames(2);
  Object& ghost = t.find("Ghost");
  EXPECT_TRUE(t.find("Ghost/Visual").activeSelf());
  EXPECT_EQ(ghost.getComponentInChildren<Collider>(), nullptr);
  t->input().pressKey(Key::Up);
  t.frames(61);
  const long steps = clock().steps();
  ASSERT_GT(steps, 30);
  EXPECT_NEAR(ghost.position().x, 0.01f * steps, 0.011f);
  t.frames(200);
  EXPECT_NEAR(ghost.position().x, 1.0f, 1e-4f) << "at the end of its way it waits there";
}

// The hit that empties the ball's health and the finish in one step, in either order, and a
// hit in the wait after the finish: the finish counts, the run has no death, and no death
// panel says otherwise. Finishing does not look at health.
TEST(LevelClockFinish, AHitInTheStepOfTheFinishOrAfterItIsNoDeath) {
  enum class Order { HitThenFinish, FinishThenHit, HitInTheWait };
  for (const Order order : {Order::HitThenFinish, Order::FinishThenHit, Order::HitInTheWait}) {
    SCOPED_TRACE(static_cast<int>(order));
    LevelFlags::select(1);
    test::TestEngine t;
    t.load("level1");
    t.frames(2);
    const int finishesBefore = LastFinish::finishes;
    t->input().pressKey(Key::Up);
    t.frames(11);
    t->input().releaseKey(Key::Up);
    HP::hp = 0.1f;
    auto hit = [] { HP::hp -= 0.2f; };
    auto reach = [&] { t.find("Finish/North").getComponent<finish>()->onTriggerEnter(t.find("Player")); };
    if (order == Order::HitThenFinish) hit();
    reach();
    if (order == Order::FinishThenHit) hit();
    t.frames(30);
    if (order == Order::HitInTheWait) hit();
    t.frames(30);
    EXPECT_FALSE(t.find("Canvas/Pole").activeSelf()) << "a death panel over a finished level";
    EXPECT_TRUE(t.find("Player/Visual").activeSelf());
    EXPECT_EQ(LastFinish::finishes, finishesBefore + 1);
    ASSERT_TRUE(LastFinish::run);
    EXPECT_EQ(LastFinish::run->deaths, 0);
    t.seconds(2.5);
    EXPECT_EQ(t->sceneName(), "Menu") << "the finish returns to its page";
  }
}

}  // namespace
}  // namespace mz
