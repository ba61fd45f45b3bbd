#pragma once
// The rules area's component types, for the scene files.

namespace mz {

class Registry;

// Registers the rules area's components and the reset of its process-wide statics.
void registerRulesComponents(Registry& registry);

}  // namespace mz
