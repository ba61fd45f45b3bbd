#pragma once
// The game's looks and sounds, registered with the engine by name: procedural textures for the
// material files, sound clips, and the names of the UI's sprite shapes. Scenes name them; a
// name nobody registered fails the scene's load.

namespace mz {

void registerTextures();  // textures.cpp
void registerClips();     // clips.cpp
void registerSprites();   // sprites.cpp

// All of the above. Safe to call again: a name registered twice keeps its one entry.
inline void registerContent() {
  registerTextures();
  registerClips();
  registerSprites();
}

}  // namespace mz
