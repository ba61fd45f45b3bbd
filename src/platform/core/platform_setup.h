#pragma once
// What the engine layer adds to an engine: its own component types (bodies, colliders, UI,
// drawing, sound sources) and the systems every scene runs (physics, UI events).

namespace mz {

class Engine;

void installPhysics(Engine& engine);  // physics/physics_setup.cpp
void installUi(Engine& engine);       // ui/ui_setup.cpp
void installRendering(
    Engine& engine);  // render/render_setup.cpp: mesh, light, camera, line, particles, sky, audio source

inline void installPlatform(Engine& engine) {
  installPhysics(engine);
  installUi(engine);
  installRendering(engine);
}

}  // namespace mz
