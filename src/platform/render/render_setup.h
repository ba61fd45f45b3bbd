#pragma once
// What the render room adds to an engine: camera, mesh, light, line, particles, sky and the materials scenes
// name.

namespace mz {

class Engine;

void installRendering(Engine& engine);

}  // namespace mz
