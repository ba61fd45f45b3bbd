/*
 * Plays the source's clip through the engine's audio, if named.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"

namespace mz {

void AudioSource::playOneShot() {
  if (!clip.empty()) engine().audio().playOnce(clip);
}

}  // namespace mz
