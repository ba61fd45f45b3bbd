#pragma once
// Gives the engine the settings store and the preferences read from it; the store takes the frame's changes
// at each frame's end and commits them all when the engine goes.

#include <memory>

namespace mz {

class Engine;
class SettingsStore;

void installStore(Engine& engine, std::unique_ptr<SettingsStore> store);

}  // namespace mz
