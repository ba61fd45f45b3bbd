#pragma once
// The engine layer put together: every room gives the engine what it adds (the scene maker, the
// store and its runs, the services, the component types and the systems every scene runs). The
// game adds its areas on top (game/game_setup.h); tests of the engine layer stop here.

#include <memory>

namespace mz {

class Engine;
class SettingsStore;

void installPlatform(Engine& engine, std::unique_ptr<SettingsStore> store);

}  // namespace mz
