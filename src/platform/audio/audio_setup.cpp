/*
 * Adds AudioSource to the engine's component registry, with its clip field tied to the registered
 * clip names.
 */
#include "platform/audio/audio_setup.h"

#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace mz {

void installAudio(Engine& engine) {
  engine.registry().add<AudioSource>("AudioSource").name("clip", &AudioSource::clip, clipNames, "clip", true);
}

}  // namespace mz
