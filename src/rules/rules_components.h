#pragma once
// The rules area's component types, for the scene files.

namespace mz {

class Engine;
class Registry;

// Registers the rules area's components and the reset of its process-wide statics.
void registerRulesComponents(Registry& registry);
// The components, the finished runs (in memory until the app gives a file's), and the saved
// record read into memory: coins, finishes and unlock buttons
// write their keys from memory, so a run that begins in a level cannot overwrite it with zeros.
void installRules(Engine& engine);

}  // namespace mz
