#include "replay/replay_verify.h"

#include "game/game_setup.h"
#include "platform/services/push.h"
#include "replay/replay.h"
#include "rules/level_clock.h"

namespace mz {

ReplayOutcome playReplayHeadless(const Replay& replay, const std::filesystem::path& assetDir) {
  EngineConfig config;
  config.assetDir = assetDir;
  auto engine = makeGameEngine(std::move(config));
  // As `mazeroll --replay` starts: the same draw before the level, whose code then seeds it.
  engine->push().queueToken("sim-token-" + std::to_string(engine->random().range(1 << 30)));
  ReplayPlayer player(replay);
  player.begin(*engine);
  engine->setInputHook([&](Input& input) { player.onInput(*engine, input); });
  // The player ends the run once the level is left or the recorded frames are over.
  constexpr float kGameFrame = 1.0f / 60.0f;
  while (player(*engine) && !engine->app().quitRequested()) engine->runFrame(kGameFrame);
  engine->setInputHook({});
  ReplayOutcome out;
  out.finished = player.finished();
  out.asRecorded = player.asRecorded();
  out.frames = player.frame();
  out.steps = player.finishedRun().steps;
  out.coins = player.finishedRun().coins;
  out.deaths = player.finishedRun().deaths;
  out.level = player.finishedRun().level;
  out.code = player.finishedRun().code;
  out.report = player.report();
  return out;
}

}  // namespace mz
