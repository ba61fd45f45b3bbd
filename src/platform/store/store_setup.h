#pragma once
// Gives the engine the settings store, the runs (in memory until a file store is given) and the
// preferences read from the store; the store takes the frame's changes at each frame's end and
// commits them all when the engine goes.

#include <memory>

namespace mz {

class Engine;
class SettingsStore;

void installStore(Engine& engine, std::unique_ptr<SettingsStore> store);

}  // namespace mz
