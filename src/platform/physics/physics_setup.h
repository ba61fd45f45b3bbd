#pragma once
// What the physics room adds to an engine: bodies, colliders, triggers and the physics system every scene
// runs.

namespace mz {

class Engine;

void installPhysics(Engine& engine);

}  // namespace mz
