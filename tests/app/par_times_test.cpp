// Par times: the bot plays the player's maze in a child process while the level goes on; its
// time is kept once per maze, and a bot that fails gives no par and stops nothing.

#include <gtest/gtest.h>

#include <thread>

#include "app/par_times.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/store/settings_runs.h"
#include "rules/level_clock.h"
#include "support/test_engine.h"

namespace mz {
namespace {

using namespace std::chrono_literals;

const MazeCode kCode = *MazeCode::parse("6T7S9DX2");

bool logged(const Log& log, const std::string& part) {
  for (const auto& line : log.lines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

class ParTimesTest : public ::testing::Test {
 protected:
  void startLevel() {
    LevelFlags::select(1);
    MazeCodes::pin(1, kCode);
    t.load("level1");
  }
  ParTimes::Settings bot() const { return {MAZEROLL_BIN, {"--assets", MAZEROLL_ASSET_DIR}}; }
  // Frames of the level with the par polled in each, as the game's frame loop does, until the
  // child is done.
  void playUntilDone(ParTimes& pars) {
    for (int i = 0; i < 12000 && pars.busy(); ++i) {
      pars.poll(*t);
      t.frames(1);
      std::this_thread::sleep_for(10ms);
    }
  }
  test::TestEngine t;
};

TEST_F(ParTimesTest, TheBotsTimeBecomesTheParOnceWhileTheLevelPlaysOn) {
  startLevel();
  ParTimes pars(bot());
  pars.poll(*t);
  ASSERT_EQ(pars.started(), 1);
  EXPECT_TRUE(pars.busy()) << "the poll returned before the bot was done: the level does not wait";
  t->input().pressKey(Key::Up);
  t.frames(30);
  EXPECT_GT(t.find("LevelClock").getComponent<LevelClock>()->steps(), 0)
      << "the level plays while the bot does";
  playUntilDone(pars);
  ASSERT_FALSE(pars.busy());
  const std::optional<long> par = t->runs().par(1, kCode.text());
  ASSERT_TRUE(par) << (t->log().lines().empty() ? "" : t->log().lines().back().text);
  EXPECT_GT(*par, 50);

  startLevel();  // the same maze again, in this session and in the next
  pars.poll(*t);
  ParTimes next(bot());
  next.poll(*t);
  EXPECT_EQ(pars.started() + next.started(), 1) << "a maze's par is computed once";
  EXPECT_EQ(t->runs().par(1, kCode.text()), par);
}

TEST_F(ParTimesTest, ABotThatFailsGivesNoParAndTheLevelGoesOn) {
  const struct {
    ParTimes::Settings settings;
    const char* logged;
  } cases[] = {
      {{"/bin/false", {}}, "the bot exited with 1"},
      {{MAZEROLL_BIN, {"--assets", MAZEROLL_ASSET_DIR}, 0s}, "took too long"},
      {{MAZEROLL_BIN, {"--assets", "/nonexistent"}}, "no par for level 1 6T7S9DX2"},
      {{"/nonexistent/mazeroll", {}}, "cannot start"},
      {{MAZEROLL_BIN, {"--assets", MAZEROLL_ASSET_DIR}, 120s, 30}, "the bot did not finish"},
  };
  for (const auto& c : cases) {
    startLevel();
    t->log().clear();
    ParTimes pars(c.settings);
    pars.poll(*t);
    std::this_thread::sleep_for(5ms);
    playUntilDone(pars);
    EXPECT_FALSE(t->runs().par(1, kCode.text())) << c.logged;
    EXPECT_TRUE(logged(t->log(), c.logged))
        << c.logged << ": " << (t->log().lines().empty() ? "nothing logged" : t->log().lines().back().text);
    EXPECT_EQ(t->sceneName(), "level1");
  }
}

}  // namespace
}  // namespace mz
