#pragma once
// The engine of one game area's tests, without the areas above it: the engine layer, the game's
// looks and sounds (its scenes name them), and what `install` adds, the area and those it
// stands on. Each area's support library defines installTestedAreas and the TestEngine it gives.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/store/settings_store.h"

namespace mz::test {

std::unique_ptr<Engine> areaEngine(uint64_t seed, std::unique_ptr<SettingsStore> store,
                                   const std::filesystem::path& assetDir, void (*install)(Engine&));
// What the support library linked installs: its area and those the area stands on.
void installTestedAreas(Engine& engine);

}  // namespace mz::test
