#pragma once
// The engine the game runs in, with the game's component types registered by area.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/store/settings_store.h"

namespace mz {

struct EngineConfig {
  std::filesystem::path assetDir = MAZEROLL_ASSET_DIR;
  std::unique_ptr<SettingsStore> store;  // in memory when empty
  std::optional<uint64_t> seed;
};

// An engine with every platform system and game component installed and the deployment
// settings read. Throws std::runtime_error when the deployment settings are unreadable.
std::unique_ptr<Engine> makeGameEngine(EngineConfig config);

}  // namespace mz
