#pragma once
// What the sound room adds to an engine: the AudioSource component, checked against the clips.

namespace mz {

class Engine;

void installAudio(Engine& engine);

}  // namespace mz
