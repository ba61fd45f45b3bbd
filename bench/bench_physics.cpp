// One physics step, and building the physics, of a level-20-sized world: 34 × 34 cells of
// 2 units with two wall colliders each (2,312 static boxes), a ground, a ball under force,
// 100 blocks and 40 triggers dropped at random over the maze.
#include <benchmark/benchmark.h>

#include <random>

#include <nlohmann/json.hpp>

#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

constexpr int kCells = 34;
constexpr float kCell = 2;
constexpr int kBlocks = 100;
constexpr int kTriggers = 40;
constexpr float kStep = 0.02f;

json wall(const char* name, mz::Vec3 position, mz::Vec3 scale, bool colliders) {
  json w = {{"name", name},
            {"tag", "wall"},
            {"position", {position.x, position.y, position.z}},
            {"scale", {scale.x, scale.y, scale.z}},
            {"components", json::array()}};
  if (colliders) w["components"].push_back({{"type", "BoxCollider"}});
  return w;
}

json levelWorld(bool colliders) {
  std::mt19937 random(20);
  std::uniform_real_distribution<float> across(0, kCells * kCell - kCell);
  json objects = json::array();
  objects.push_back({{"name", "Ground"},
                     {"position", {kCells, -0.5f, kCells}},
                     {"scale", {80, 1, 80}},
                     {"components", {{{"type", "BoxCollider"}}}}});
  for (int x = 0; x < kCells; ++x)
    for (int y = 0; y < kCells; ++y)
      objects.push_back({{"name", "cell"},
                         {"position", {x * kCell, 0, y * kCell}},
                         {"children",
                          {wall("WallLeft", {-1, 0.5f, 0}, {0.2f, 1, 2}, colliders),
                           wall("WallBottom", {0, 0.5f, -1}, {2, 1, 0.2f}, colliders)}}});
  objects.push_back({{"name", "Player"},
                     {"tag", "l20"},
                     {"position", {1, 0.5f, 1}},
                     {"components",
                      {{{"type", "Rigidbody"}, {"drag", 3}, {"maxAngularVelocity", 25}},
                       {{"type", "SphereCollider"}, {"radius", 0.5f}}}}});
  for (int i = 0; i < kBlocks; ++i)
    objects.push_back(
        {{"name", "kub"},
         {"position", {across(random), 0.6f, across(random)}},
         {"scale", {0.8f, 0.8f, 0.8f}},
         {"components",
          {{{"type", "Rigidbody"}, {"mass", 0.5f}, {"drag", 0.5f}}, {{"type", "BoxCollider"}}}}});
  for (int i = 0; i < kTriggers; ++i)
    objects.push_back(
        {{"name", "fire"},
         {"tag", "fire"},
         {"position", {across(random), 0.5f, across(random)}},
         {"components", {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.4f}}}}});
  return {{"objects", objects}};
}

mz::PhysicsWorld& physicsOf(mz::test::TestEngine& game) { return *game.scene().system<mz::PhysicsWorld>(); }

// Switches off about half the walls, as the maze builder does when its scene starts.
void carveMaze(mz::Scene& scene) {
  std::mt19937 random(34);
  for (const auto& o : scene.roots())
    if (o->name() == "cell")
      for (const auto& w : o->children()) w->setActive(random() % 2 == 0);
}

// Out of line, so that a profiler can tell the measured steps from the settling ones
// (valgrind --tool=callgrind --toggle-collect='*timedStep*').
[[gnu::noinline]] void timedStep(mz::PhysicsWorld& world) { world.physicsStep(kStep); }

// A settled level: blocks at rest (asleep) or all pushed about, the ball rolling under the
// stick's force; every wall shown, or about half as in a generated maze.
void BM_StepLevelWorld(benchmark::State& state) {
  const bool blocksAwake = state.range(0) != 0;
  mz::test::TestEngine game;
  game.loadJson(levelWorld(true));
  if (state.range(1) != 0) carveMaze(game.scene());
  mz::PhysicsWorld& world = physicsOf(game);
  auto& ball = *game.find("Player").getComponent<mz::Rigidbody>();
  std::vector<mz::Rigidbody*> blocks;
  for (const auto& o : game.scene().roots())
    if (o->name() == "kub") blocks.push_back(o->getComponent<mz::Rigidbody>());
  for (int i = 0; i < 150; ++i) world.physicsStep(kStep);  // let the drop settle
  int n = 0;
  for (auto _ : state) {
    ball.addForce({15 * std::sin(n * 0.01f), 0, 15 * std::cos(n * 0.01f)});
    if (blocksAwake)
      for (mz::Rigidbody* b : blocks) b->addForce({std::sin(n * 0.05f), 0, std::cos(n * 0.05f)});
    ++n;
    timedStep(world);
  }
  state.counters["bodies"] = double(world.bodiesInWorld());
}
BENCHMARK(BM_StepLevelWorld)
    ->ArgNames({"blocksAwake", "maze"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Putting every registered body into the simulation (done at a scene's first physics step),
// with every wall shown or after the maze has switched half of them off.
void BM_AddLevelWorldToSimulation(benchmark::State& state) {
  const json description = levelWorld(true);
  mz::test::TestEngine game;
  for (auto _ : state) {
    state.PauseTiming();
    game.loadJson(description);
    if (state.range(0) != 0) carveMaze(game.scene());
    state.ResumeTiming();
    physicsOf(game).sync();
  }
  state.counters["bodies"] = double(physicsOf(game).bodiesInWorld());
}
BENCHMARK(BM_AddLevelWorldToSimulation)
    ->ArgName("maze")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Loading the world's objects with and without their physics components: the difference is
// the cost of registering the bodies.
void BM_LoadLevelWorldObjects(benchmark::State& state) {
  const json description = levelWorld(state.range(0) != 0);
  const json empty = {{"objects", json::array()}};
  mz::test::TestEngine game;
  for (auto _ : state) {
    game.loadJson(description);
    state.PauseTiming();
    game.loadJson(empty);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevelWorldObjects)
    ->ArgName("physics")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Unloading a stepped world (a level restart or a return to the menu).
void BM_UnloadLevelWorld(benchmark::State& state) {
  const json description = levelWorld(true);
  const json empty = {{"objects", json::array()}};
  mz::test::TestEngine game;
  for (auto _ : state) {
    state.PauseTiming();
    game.loadJson(description);
    for (int i = 0; i < 10; ++i) physicsOf(game).physicsStep(kStep);
    state.ResumeTiming();
    game.loadJson(empty);
  }
}
BENCHMARK(BM_UnloadLevelWorld)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
