#pragma once
// The level area's component types, for the scene files.

namespace mz {

class Engine;
class Registry;

// Registers the level area's components and the reset of its process-wide statics.
void registerLevelComponents(Registry& registry);
// The components, and each scene's maze code chosen as it starts.
void installLevel(Engine& engine);

}  // namespace mz
