#pragma once
// The control area's component types, for the scene files.

namespace mz {

class Engine;
class Registry;

// Registers the control area's components and the reset of its process-wide statics.
void registerControlComponents(Registry& registry);
// The components, the player's preferences of play and key bindings read from the store, and
// the bindings applied to the engine's input.
void installControl(Engine& engine);

}  // namespace mz
