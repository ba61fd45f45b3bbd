/*
 * Names the level area's component types to the registry, registers the resets of its statics, and
 * adds a scene setup callback that chooses the maze code. Two small templates spell out the
 * repeated marker and spawner registrations.
 */
#include <string>
#include <utility>

#include "level/level_components.h"
#include "level/level_flags.h"
#include "level/level_marker.h"
#include "level/maze_code.h"
#include "level/sequence_spawner.h"
#include "level/spown_object.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace mz {
namespace {

template <int N>
void addMarker(Registry& registry) {
  // The test has to be if constexpr: LevelMarker<2> fails its static_assert, so it must not be
  // instantiated at all.
  if constexpr (N != 2) registry.add<LevelMarker<N>>("l" + std::to_string(N));
}

template <int... I>
void addMarkers(Registry& registry, std::integer_sequence<int, I...>) {
  (addMarker<I + 1>(registry), ...);
}

template <class T>
void addSequenceSpawner(Registry& registry, const std::string& name) {
  // Every order string in both population tables uses digits 1 to 6, so all six templates are
  // required, while size may keep its default.
  registry.add<T>(name)
      .field("size", &T::size)
      .field("kub", &T::kub)
      .field("kub2", &T::kub2)
      .field("kub3", &T::kub3)
      .field("kub4", &T::kub4)
      .field("kub5", &T::kub5)
      .field("kub6", &T::kub6)
      .required({"kub", "kub2", "kub3", "kub4", "kub5", "kub6"});
}

}  // namespace

void registerLevelComponents(Registry& registry) {
  addMarkers(registry, std::make_integer_sequence<int, LevelFlags::kLevelCount>{});
  registry.add<SpownObject>("SpownObject")
      .field("size", &SpownObject::size)
      .field("kub", &SpownObject::kub)
      .required({"kub"});
  addSequenceSpawner<Spownfire>(registry, "Spownfire");
  addSequenceSpawner<Spownmonstre>(registry, "Spownmonstre");
  registry.addStaticReset(&LevelFlags::reset);
  registry.addStaticReset(&MazeCodes::reset);
}

void installLevel(Engine& engine) {
  registerLevelComponents(engine.registry());
  Engine* e = &engine;
  // The callback holds the engine's address, so the engine must outlive it.
  engine.addSceneSetup([e](Scene& scene) { startSceneMazeCode(*e, scene.name()); });
}

}  // namespace mz
