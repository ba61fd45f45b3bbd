/*
 * Builds the whole game's engine from one config, without areaEngine, so it must call quiet()
 * itself before applying the controls.
 */
#include "control/controls.h"
#include "game/game_setup.h"
#include "support/test_engine.h"

namespace mz::test {

TestEngine::TestEngine(uint64_t seed, std::unique_ptr<SettingsStore> store, std::filesystem::path assetDir) {
  EngineConfig config;
  config.assetDir = std::move(assetDir);
  config.seed = seed;
  config.store = std::move(store);
  engine_ = makeGameEngine(std::move(config));
  quiet();
  Controls::apply(engine_->input());
}

}  // namespace mz::test
