// The line pointing a new player to the zoom and the hint: after a while of play with neither
// used it shows; the first use of either hides it for good, in this level and the next.

#include <gtest/gtest.h>

#include <functional>

#include "level/level_flags.h"
#include "maze/coach_line.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/store/settings_store.h"
#include "rules/assists.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// One engine serves several level starts, so what is written to its store lasts from one start()
// to the next.
struct Level {
  test::TestEngine t;

  void start() {
    LevelFlags::select(1);
    t.load("level1");
    t.frames(2);
    t->input().pressKey(Key::Up);  // the first push starts the level clock
    t.frames(2);
    t->input().releaseKey(Key::Up);
  }
  bool coachShown() { return t.find("HintCanvas/CoachLine").activeSelf(); }
  // Gives the press and the release a frame each, so the game sees both.
  void tap(Key k) {
    t->input().pressKey(k);
    t.frames(1);
    t->input().releaseKey(k);
    t.frames(1);
  }
  bool used() { return t->store().hasKey(CoachLine::kUsedKey); }
};

TEST(CoachLine, ShowsAfterAWhileOfPlayUntilTheZoomOrTheHintIsUsed) {
  const std::vector<std::pair<const char*, std::function<void(Level&)>>> uses{
      {"zoom-out key", [](Level& l) { l.tap(Key::Minus); }},
      {"mouse wheel",
       [](Level& l) {
         l.t->input().scroll(-1);
         l.t.frames(2);
       }},
      {"hint key", [](Level& l) { l.tap(Key::H); }},
  };
  for (const auto& [name, use] : uses) {
    Level level;
    level.start();
    // Stops two seconds short of the limit; the three seconds after the check carry the clock
    // about one second past it.
    level.t.seconds(CoachLine::kAfterSeconds - 2);
    EXPECT_FALSE(level.coachShown()) << name << ": not in the first seconds";
    level.t.seconds(3);
    // The line must be visible first, or the check that a use hides it would prove nothing.
    ASSERT_TRUE(level.coachShown()) << name;
    use(level);
    EXPECT_FALSE(level.coachShown()) << name << " hides it";
    EXPECT_TRUE(level.used()) << name;
    // Same engine and store, so the recorded use must still hold the line back after the level is
    // loaded again.
    level.start();
    level.t.seconds(CoachLine::kAfterSeconds + 5);
    EXPECT_FALSE(level.coachShown()) << name << ": never again once used";
  }
}

TEST(CoachLine, TheWayShownByTheAssistIsNotAUseOfTheHint) {
  Level level;
  // Set before the level loads, so the way is on show from the start, yet it must neither record a
  // use nor hide the line.
  setAssists(level.t->store(), kAssistShowTheWay);
  level.start();
  level.t.seconds(CoachLine::kAfterSeconds + 1);
  EXPECT_TRUE(level.coachShown());
  EXPECT_FALSE(level.used());
}

TEST(CoachLine, OnlyShowsATextTheBallRollsTheSame) {
  auto roll = [](bool coachUsed) {
    Level level;
    // Storing the key beforehand keeps the line hidden for the whole run, without any key press
    // that could alter the roll.
    if (coachUsed) level.t->store().setInt(CoachLine::kUsedKey, 1);
    level.start();
    const Vec3 from = level.t.find("Player").position();
    level.t->input().pressKey(Key::Up);
    level.t.seconds(CoachLine::kAfterSeconds + 4);
    EXPECT_EQ(level.coachShown(), !coachUsed);
    // Guards against a ball that never moved, which would make the two end positions equal for no
    // reason.
    EXPECT_NE(level.t.find("Player").position(), from);
    return level.t.find("Player").position();
  };
  const Vec3 withLine = roll(false), without = roll(true);
  // Compared exactly, with no tolerance: showing the line may not shift the simulation at all.
  EXPECT_EQ(withLine, without);
}

}  // namespace
}  // namespace mz
