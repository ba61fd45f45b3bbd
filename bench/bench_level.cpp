// Starting the largest level (level 20): loading its scene and running the first frame, in
// which the maze builder makes 1,156 cell copies with their wall colliders and the spawners
// place 36 blocks, 37 fires and 23 monsters.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "level/level_flags.h"

namespace {

std::unique_ptr<mz::Engine> quietEngine() {
  mz::EngineConfig config;
  config.seed = 20;
  auto engine = mz::makeGameEngine(std::move(config));
  engine->log().setCapture(true);
  engine->log().setQuiet(true);
  return engine;
}

// The whole scene start: file, base and parts, every object, then the first frame.
void BM_Level20SceneStart(benchmark::State& state) {
  auto engine = quietEngine();
  mz::LevelFlags::select(20);
  const nlohmann::json empty = {{"objects", nlohmann::json::array()}};
  for (auto _ : state) {
    state.PauseTiming();  // the previous scene's teardown is not part of the start
    engine->loadSceneNow("empty", empty);
    state.ResumeTiming();
    engine->loadSceneNow("level20");
    engine->runFrame(1.0f / 60.0f);
    benchmark::DoNotOptimize(engine->scene()->objectCount());
  }
  state.counters["objects"] = static_cast<double>(engine->scene()->objectCount());
  mz::LevelFlags::reset();
}
BENCHMARK(BM_Level20SceneStart)->Unit(benchmark::kMillisecond);

// Only the maze builder and the spawners, in a scene of their own.
void BM_Level20MazeAndPopulation(benchmark::State& state) {
  auto engine = quietEngine();
  mz::LevelFlags::select(20);
  const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
    {"name": "Maze", "components": [{"type": "MazeSpawner", "CellTemplate": "cell", "CellSize": [2, 0, 2]}]},
    {"name": "Blocks", "components": [{"type": "SpownObject", "size": [63.5, 0.5, 63.5], "kub": "kub"}]},
    {"name": "Fires", "components": [{"type": "Spownfire", "size": [63.5, 0.5, 63.5],
      "kub": "fire1", "kub2": "fire2", "kub3": "fire3", "kub4": "fire4", "kub5": "fire5", "kub6": "fire6"}]},
    {"name": "Monsters", "components": [{"type": "Spownmonstre", "size": [63.5, 0.5, 63.5],
      "kub": "monster1", "kub2": "monster2", "kub3": "monster3", "kub4": "monster4", "kub5": "monster5", "kub6": "monster6"}]}
  ]})");
  const nlohmann::json empty = {{"objects", nlohmann::json::array()}};
  for (auto _ : state) {
    state.PauseTiming();
    engine->loadSceneNow("empty", empty);
    state.ResumeTiming();
    engine->loadSceneNow("bench", scene);
    engine->runFrame(1.0f / 60.0f);
    benchmark::DoNotOptimize(engine->scene()->objectCount());
  }
  mz::LevelFlags::reset();
}
BENCHMARK(BM_Level20MazeAndPopulation)->Unit(benchmark::kMillisecond);

}  // namespace
