#pragma once
// The game's looks and sounds, registered with the engine by name: procedural textures for the
// material files, sound clips, the names of the UI's sprite shapes, particle effects and the
// rule for what casts a shadow. Scenes name them; a name nobody registered fails the load.

namespace mz {

void registerTextures();       // textures.cpp
void registerClips();          // clips.cpp
void registerSprites();        // sprites.cpp
void registerParticleLooks();  // particles.cpp: the effects and the shadow rule

// All of the above. Safe to call again: a name registered twice keeps its one entry.
inline void registerContent() {
  registerTextures();
  registerClips();
  registerSprites();
  registerParticleLooks();
}

}  // namespace mz
