/*
 * Plays the object's own sound, if it has one, whenever a player-tagged object enters its trigger.
 */
#include "rules/zver.h"

#include "platform/core/object.h"
#include "platform/render/render_components.h"
#include "rules/player_tag.h"

namespace mz {

void zver::onTriggerEnter(Object& other) {
  if (!isPlayerTag(other.tag())) return;
  audio = object().getComponent<AudioSource>();
  if (audio) audio->playOneShot();
}

}  // namespace mz
