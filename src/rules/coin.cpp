/*
 * When the ball touches it, the coin raises the process-wide Score::coin, plays its sound, lifts
 * itself away and is destroyed after a delay; its update copies the shared count to the store.
 */
#include "rules/coin.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/store/settings_store.h"
#include "rules/player_tag.h"
#include "rules/score.h"

namespace mz {

void coin::onTriggerEnter(Object& other) {
  Object& self = object();
  if (other.compareTag("wall")) self.setPosition(self.position() + kWallStep);
  if (!isPlayerTag(other.tag())) return;
  Score::coin = addCoins(Score::coin, 1);
  audio = self.getComponent<AudioSource>();
  if (audio) audio->playOneShot();
  Vec3 p = self.position();
  p.y = kTakenHeight;
  self.setPosition(p);
  after(kGoneAfter, [this] { scene().destroy(object()); });
}

void coin::update() {
  // Writes the total, not this coin's share, so coins spent on a continue reach the store here
  // too.
  engine().store().setInt("Score1", Score::coin);
  // A step per frame, not per second: the spin follows the frame rate.
  object().rotateLocal(kUp, 1.0f);
}

}  // namespace mz
