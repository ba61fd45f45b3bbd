// Replays: what recording costs the frame, and how large a replay grows per minute of play.
// The size comes from the autoplay bot playing levels 1 and 7, which steers the on-screen
// stick and so changes the pointer on nearly every frame: a busy player.

#include <benchmark/benchmark.h>

#include <cmath>

#include "app/autoplay.h"
#include "level/level_flags.h"
#include "platform/core/engine.h"
#include "replay/replay.h"
#include "support/test_engine.h"

namespace {

// One frame's recording: reading the input state and keeping it when it changed, as on a
// frame of steering (the pointer moves) or of holding still.
void BM_RecordFrame(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  mz::ReplayRecorder recorder("/dev/null", {});
  mz::Input input;
  input.pressPointer({170, 280});
  input.beginFrame();
  std::vector<mz::Vec2> path(4096);
  for (size_t i = 0; i < path.size(); ++i)
    path[i] = {170 + 40 * std::sin(0.01f * i), 280 + 40 * std::cos(0.01f * i)};
  size_t frame = 0;
  for (auto _ : state) {
    mz::InputState s = input.state();
    if (moving) s.pointer = path[++frame & 4095];  // as if the poll had moved it
    recorder.record(s, false);
  }
}
BENCHMARK(BM_RecordFrame)->Arg(1)->Arg(0)->ArgNames({"moving"})->Unit(benchmark::kNanosecond);

void BM_ReplaySizePerMinute(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double bytes = 0, minutes = 0;
  for (auto _ : state) {
    mz::test::TestEngine game(3);
    mz::Autoplay::Settings oneLevel;
    oneLevel.levels = 1;
    mz::Autoplay bot(oneLevel);
    mz::Replay replay;
    long frames = 0;
    mz::InputState last;
    game->setInputHook([&](mz::Input& input) {
      const mz::InputState s = input.state();
      if (frames == 0 || !(s == last)) replay.changes.push_back({frames, s});
      last = s;
      ++frames;
    });
    mz::LevelFlags::select(level);
    game.load("level" + std::to_string(level));
    while (bot(*game) && frames < 60 * 60 * 10) game->runFrame(1.0f / 60.0f);
    replay.level = level;
    replay.code = "22222222";
    replay.frames = frames;
    bytes = double(mz::formatReplay(replay).size());
    minutes = double(frames) / 60.0 / 60.0;
  }
  state.counters["KB_per_minute"] = bytes / 1024.0 / minutes;
  state.counters["minutes_played"] = minutes;
}
BENCHMARK(BM_ReplaySizePerMinute)
    ->Arg(1)
    ->Arg(7)
    ->ArgNames({"level"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
