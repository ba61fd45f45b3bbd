#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace mz {
namespace {

// Game frames run over `shown` frames of `seconds` each.
long gameFrames(FramePacer& pacer, double seconds, int shown) {
  long total = 0;
  for (int i = 0; i < shown; ++i) total += pacer.due(seconds);
  return total;
}

TEST(FramePacer, KeepsTheClockTrueWhileShownFramesFitTheCatchUp) {
  struct Case {
    int catchUp;
    double seconds;  // each shown frame
    long expected;   // game frames over 10 s of them
  };
  const Case cases[] = {
      {FramePacer::kMaxCatchUp, 1.0 / 60, 600},   // one game frame per shown frame
      {FramePacer::kMaxCatchUp, 1.0 / 144, 600},  // some shown frames run none
      {FramePacer::kMaxCatchUp, 0.1, 600},        // 10 fps: the desktop's limit
      {FramePacer::kMaxCatchUp, 0.25, 240},       // below it the game slows down
      {30, 0.25, 600},                            // a page's pacer keeps up at 4 fps
      {30, 1.0, 300},                             // and slows down below 2
  };
  for (const Case& c : cases) {
    FramePacer pacer(c.catchUp);
    const int shown = static_cast<int>(10.0 / c.seconds + 0.5);
    EXPECT_NEAR(gameFrames(pacer, c.seconds, shown), c.expected, 1)
        << "catch-up " << c.catchUp << ", shown frames of " << c.seconds << " s";
  }
}

TEST(FramePacer, AStallPastTheCatchUpOwesNothingAfterwards) {
  FramePacer pacer(30);
  EXPECT_EQ(pacer.due(5.0), 30);
  EXPECT_EQ(pacer.due(FramePacer::kGameFrame), 1);
}

TEST(FramePacer, RunsWholeFramesAtTheGameSpeed) {
  struct Case {
    float speed;
    std::vector<int> due, run;
  };
  const Case cases[] = {
      {1, {1, 1, 2, 0, 1}, {1, 1, 2, 0, 1}},
      {0.5f, {1, 1, 1, 1, 2}, {0, 1, 0, 1, 1}},
      {2, {1, 1, 0, 1}, {2, 2, 0, 2}},
      {4, {1, 2}, {4, 8}},
      {0, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    std::vector<int> run;
    for (int due : c.due) run.push_back(pacer.atSpeed(due, c.speed));
    EXPECT_EQ(run, c.run) << "speed " << c.speed;
  }
}

}  // namespace
}  // namespace mz
