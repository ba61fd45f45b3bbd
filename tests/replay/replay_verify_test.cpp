// A run the bot recorded plays out headless to the finish it claims; the same input on another
// maze code is not that finish.

#include <gtest/gtest.h>

#include "replay/replay_verify.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace mz {
namespace {

TEST(ReplayVerify, ABotRunPlaysBackToItsOwnFinish) {
  test::TempDir dir("mazeroll-verify");
  const std::string file = (dir.path / "run.replay").string();
  const auto recorded = test::runGame("--headless --mute --data-dir " + (dir.path / "data").string() +
                                      " --scene level2 --autoplay --levels 1 --seed 5 --record " + file);
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  const Replay replay = loadReplay(file);
  const ReplayOutcome out = playReplayHeadless(replay, MAZEROLL_ASSET_DIR);
  EXPECT_TRUE(out.finished) << out.report;
  EXPECT_TRUE(out.asRecorded) << out.report;
  EXPECT_EQ(out.frames, replay.frames);
  EXPECT_EQ(out.steps, replay.steps);
  EXPECT_EQ(out.coins, replay.coinsTaken);
}

}  // namespace
}  // namespace mz
