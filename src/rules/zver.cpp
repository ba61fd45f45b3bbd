/*
 * Plays the object's sound when something with a player tag enters its trigger; without an
 * AudioSource it stays silent.
 */
#include "rules/zver.h"

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "rules/player_tag.h"

namespace mz {

void zver::onTriggerEnter(Object& other) {
  if (!isPlayerTag(other.tag())) return;
  audio = object().getComponent<AudioSource>();
  if (audio) audio->playOneShot();
}

}  // namespace mz
