#pragma once
// The maze area's component types, for the scene files.

namespace mz {

class Registry;

// Registers the maze area's components and the reset of its process-wide statics.
void registerMazeComponents(Registry& registry);

}  // namespace mz
