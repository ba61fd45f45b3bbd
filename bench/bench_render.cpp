// Drawing level 20 (a 34 × 34 maze: ~2,300 walls, 1,156 floor tiles, ~100 blocks, fires and
// monsters) at 1280 × 720 from the follow camera, offscreen on whatever GL the machine has
// (llvmpipe in CI). Counters: the 3D draw calls, instances drawn and culled. The frame time
// includes glFinish, so it is the whole frame, not just the command submission.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/game_setup.h"
#include "control/controls_panel.h"
#include "level/level_flags.h"
#include "platform/renderer.h"
#include "platform/scene_loader.h"
#include "platform/window.h"

namespace {

void BM_Level20Frame(benchmark::State& state) {
  mz::WindowOptions wo;
  wo.offscreen = true;
  mz::Window window(wo);
  mz::EngineConfig config;
  config.seed = 20;
  auto engine = mz::makeGameEngine(std::move(config));
  engine->log().setCapture(true);
  engine->log().setQuiet(true);
  mz::Renderer renderer(engine->assets().dir() / "shaders");
  engine->setScreenSize(window.drawableSize());
  engine->store().setInt(mz::ControlsPanel::kShownOnceKey, 1);  // a player past the first level
  mz::LevelFlags::select(20);
  engine->loadSceneNow("level20");
  for (int i = 0; i < 5; ++i) engine->runFrame(1.0f / 60.0f);  // the maze and its population
  mz::Scene& scene = *engine->scene();
  for (auto _ : state) {
    renderer.draw(scene, window.drawableSize(), 1.0f / 60.0f);
    renderer.finish();
  }
  const mz::RenderStats stats = renderer.stats();
  state.counters["draw_calls_3d"] = stats.sceneDrawCalls;
  state.counters["draw_calls_ui"] = stats.uiDrawCalls;
  state.counters["draw_calls_map"] = stats.mapDrawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["culled"] = stats.culled;
  state.SetLabel(window.glDescription());
  mz::LevelFlags::reset();
}
BENCHMARK(BM_Level20Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
