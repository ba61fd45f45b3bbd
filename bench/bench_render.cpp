// Drawing level 20 (a 34 × 34 maze: ~2,300 walls, 1,156 floor tiles, ~100 blocks, fires and
// monsters) at 1280 × 720 from the follow camera, offscreen on whatever GL the machine has
// (llvmpipe in CI), the HUD included. Counters: all draw calls, the 3D and the UI ones (the map among them),
// the instances drawn and culled. The frame time includes glFinish, so it is the whole frame, not just the
// command submission. The frame is wall time (frame_ms); a software GL does most of the work on
// threads of its own, so the CPU beside it (cpu_ms, and the CPU column) is that of every thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "control/controls_panel.h"
#include "game/game_setup.h"
#include "level/level_flags.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/window/window.h"

namespace {

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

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
  using Clock = std::chrono::steady_clock;
  Clock::duration submitting{}, finishing{};
  const auto wallStart = Clock::now();
  const double cpuStart = processCpuMs();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    renderer.draw(scene, window.drawableSize(), 1.0f / 60.0f);
    const auto t1 = Clock::now();
    renderer.finish();
    submitting += t1 - t0;
    finishing += Clock::now() - t1;
  }
  const double frames = double(state.iterations());
  state.counters["frame_ms"] =
      std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count() / frames;
  state.counters["cpu_ms"] = (processCpuMs() - cpuStart) / frames;
  state.counters["submit_ms"] = std::chrono::duration<double, std::milli>(submitting).count() / frames;
  state.counters["finish_ms"] = std::chrono::duration<double, std::milli>(finishing).count() / frames;
  const mz::RenderStats stats = renderer.stats();
  state.counters["draw_calls"] = stats.sceneDrawCalls + stats.uiDrawCalls;
  state.counters["draw_calls_3d"] = stats.sceneDrawCalls;
  state.counters["draw_calls_ui"] = stats.uiDrawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["culled"] = stats.culled;
  state.SetLabel(window.glDescription());
  mz::LevelFlags::reset();
}
BENCHMARK(BM_Level20Frame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

namespace {

// The in-process part of a cold start: the window and its GL context, the renderer with its
// shaders, the main menu scene and its first drawn frame. Counters split it.
void BM_FirstMenuFrame(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  double window = 0, renderer = 0, scene = 0, frame = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    mz::WindowOptions wo;
    wo.offscreen = true;
    mz::Window w(wo);
    const auto t1 = Clock::now();
    auto engine = mz::makeGameEngine({});
    engine->log().setCapture(true);
    engine->log().setQuiet(true);
    mz::Renderer r(engine->assets().dir() / "shaders");
    const auto t2 = Clock::now();
    engine->setScreenSize(w.drawableSize());
    engine->loadSceneNow("glav");
    engine->runFrame(1.0f / 60.0f);
    const auto t3 = Clock::now();
    r.draw(*engine->scene(), w.drawableSize(), 1.0f / 60.0f);
    r.finish();
    const auto t4 = Clock::now();
    window += ms(t0, t1);
    renderer += ms(t1, t2);
    scene += ms(t2, t3);
    frame += ms(t3, t4);
  }
  const double n = double(state.iterations());
  state.counters["window_ms"] = window / n;
  state.counters["renderer_ms"] = renderer / n;
  state.counters["scene_ms"] = scene / n;
  state.counters["first_frame_ms"] = frame / n;
}
BENCHMARK(BM_FirstMenuFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
