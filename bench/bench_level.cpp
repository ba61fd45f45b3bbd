// Starting the largest level (level 20): loading its scene and running its first two frames:
// in the first the maze builder makes 1,156 cell copies with their wall colliders and the
// spawners place 36 blocks, 37 fires and 23 monsters; the second takes the first physics step,
// which puts the shown walls into the simulation. Only then does the level play.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "game/game_setup.h"
#include "level/level_flags.h"
#include "maze/cell.h"
#include "maze/hint_path.h"
#include "maze/maze_spawner.h"
#include "platform/core/object.h"
#include "platform/scene/scene_loader.h"

namespace {

std::unique_ptr<mz::Engine> quietEngine() {
  mz::EngineConfig config;
  config.seed = 20;
  auto engine = mz::makeGameEngine(std::move(config));
  engine->log().setCapture(true);
  engine->log().setQuiet(true);
  return engine;
}

// A 60 Hz frame is shorter than a physics step, so the first step comes with the second frame.
void startLevel(mz::Engine& engine) {
  engine.runFrame(1.0f / 60.0f);
  engine.runFrame(1.0f / 60.0f);
}

// The whole scene start: file, base and parts, every object, then the frames up to the first
// physics step.
void BM_Level20SceneStart(benchmark::State& state) {
  auto engine = quietEngine();
  mz::LevelFlags::select(20);
  const nlohmann::json empty = {{"objects", nlohmann::json::array()}};
  engine->loadSceneNow("level20");  // files are read once per process; profiles see the steady start
  for (auto _ : state) {
    state.PauseTiming();  // the previous scene's teardown is not part of the start
    engine->loadSceneNow("empty", empty);
    state.ResumeTiming();
    engine->loadSceneNow("level20");
    startLevel(*engine);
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
    startLevel(*engine);
    benchmark::DoNotOptimize(engine->scene()->objectCount());
  }
  mz::LevelFlags::reset();
}
BENCHMARK(BM_Level20MazeAndPopulation)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Level 20 with its maze made N × N instead of 34 × 34 (up to 256), the population unchanged: how scene
// start and a frame grow with the cells alone.
class GridMazeSpawner : public mz::MazeSpawner {
 public:
  int Grid = 34;
  void start() override {
    mz::MazeGenerator generator;
    generator.Width = generator.Height = Grid;
    mz::LevelFlags::reset();  // no flag: the generator keeps the size given
    maze = generator.GenerateMaze(engine().random());
    mz::LevelFlags::select(20);
    for (int x = 0; x < maze->Width; ++x)
      for (int y = 0; y < maze->Height; ++y) {
        const mz::MazeGeneratorCell& generated = maze->cell(x, y);
        mz::Object& copy = scene().instantiate(CellTemplate, mz::cellPosition(CellSize, x, y));
        const mz::Cell& cell = *copy.getComponent<mz::Cell>();
        cell.WallLeft->setActive(generated.WallLeft);
        cell.WallBottom->setActive(generated.WallBottom);
      }
  }
};

nlohmann::json gridLevel(mz::Engine& engine, int grid) {
  nlohmann::json scene = *engine.assets().scene("level20");
  const float side = grid * 2.0f;
  for (auto& o : scene["objects"]) {
    if (o["name"] == "Maze")
      o["components"][0] = {
          {"type", "GridMazeSpawner"}, {"CellTemplate", "cell"}, {"CellSize", {2, 0, 2}}, {"Grid", grid}};
    if (o["name"] == "Ground") {
      o["position"] = {side / 2 - 2, -0.5f, side / 2 - 2};
      o["scale"] = {side + 24, 1, side + 24};
    }
  }
  return scene;
}

std::unique_ptr<mz::Engine> gridEngine() {
  auto engine = quietEngine();
  engine->registry()
      .add<GridMazeSpawner>("GridMazeSpawner")
      .field("CellTemplate", &GridMazeSpawner::CellTemplate)
      .field("CellSize", &GridMazeSpawner::CellSize)
      .field("Grid", &GridMazeSpawner::Grid);
  return engine;
}

void BM_GridSceneStart(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
  auto engine = gridEngine();
  mz::LevelFlags::select(20);
  const nlohmann::json scene = gridLevel(*engine, grid);
  const nlohmann::json empty = {{"objects", nlohmann::json::array()}};
  for (auto _ : state) {
    state.PauseTiming();
    engine->loadSceneNow("empty", empty);
    state.ResumeTiming();
    engine->loadSceneNow("level20", scene);
    startLevel(*engine);
  }
  state.counters["cells"] = grid * grid;
  state.counters["per_cell"] = benchmark::Counter(
      grid * grid, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  mz::LevelFlags::reset();
}
BENCHMARK(BM_GridSceneStart)
    ->ArgName("grid")
    ->Arg(34)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond);

// A headless frame of the settled level, everything but drawing.
void BM_GridFrame(benchmark::State& state) {
  const int grid = static_cast<int>(state.range(0));
  auto engine = gridEngine();
  mz::LevelFlags::select(20);
  engine->loadSceneNow("level20", gridLevel(*engine, grid));
  for (int i = 0; i < 120; ++i) engine->runFrame(1.0f / 60.0f);
  for (auto _ : state) engine->runFrame(1.0f / 60.0f);
  state.counters["cells"] = grid * grid;
  state.counters["objects"] = double(engine->scene()->objectCount());
  mz::LevelFlags::reset();
}
BENCHMARK(BM_GridFrame)->ArgName("grid")->Arg(34)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
