#pragma once
// The control area's component types, for the scene files.

namespace mz {

class Registry;

// Registers the control area's components and the reset of its process-wide statics.
void registerControlComponents(Registry& registry);

}  // namespace mz
