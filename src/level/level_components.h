#pragma once
// The level area's component types, for the scene files.

namespace mz {

class Registry;

// Registers the level area's components and the reset of its process-wide statics.
void registerLevelComponents(Registry& registry);

}  // namespace mz
