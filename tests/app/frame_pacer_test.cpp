// Game frames at a game speed: whole frames only, none lost or made up over a stretch.

#include <gtest/gtest.h>

#include <vector>

#include "app/frame_pacer.h"

namespace mz {
namespace {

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
