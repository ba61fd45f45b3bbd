#pragma once
// Gives the engine the simulated advertising and push services, which deliver their events at
// the start of each frame.

namespace mz {

class Engine;

void installServices(Engine& engine);

}  // namespace mz
