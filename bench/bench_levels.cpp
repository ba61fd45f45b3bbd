// The autoplay bot through every level, each started as its level button would: reports per
// level whether it was finished and the simulated seconds and frames it took. A level the bot
// cannot finish is a fault of that level's scene.

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "level/level_flags.h"
#include "support/test_engine.h"

namespace {

void BM_FinishLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    mz::test::TestEngine game(static_cast<uint64_t>(level) * 7919);
    mz::Autoplay bot({});
    mz::LevelFlags::select(level);
    game.load("level" + std::to_string(level));
    const long maxFrames = 60L * 60 * 15;  // fifteen simulated minutes
    long frames = 0;
    while (frames < maxFrames && bot.finishedLevels() == 0) {
      if (!bot(*game)) break;
      game->runFrame(1.0f / 60.0f);
      ++frames;
    }
    bot(*game);  // let the bot see the page it was sent back to
    const auto& runs = bot.runs();
    const bool finished = bot.finishedLevels() > 0;
    state.counters["finished"] = finished ? 1 : 0;
    state.counters["sim_seconds"] = finished && !runs.empty() ? runs.back().seconds : frames / 60.0;
    state.counters["frames"] = double(finished && !runs.empty() ? runs.back().frames : frames);
    state.counters["deaths"] = runs.empty() ? 0 : runs.back().deaths;
    if (!finished) state.SkipWithError(("level " + std::to_string(level) + " was not finished").c_str());
  }
}
BENCHMARK(BM_FinishLevel)->DenseRange(1, 30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
