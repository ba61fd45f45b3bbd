#pragma once
// The menus area's component types, for the scene files.

namespace mz {

class Registry;

// Registers the menus area's components and the reset of its process-wide statics.
void registerMenusComponents(Registry& registry);

}  // namespace mz
