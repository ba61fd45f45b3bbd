#include "rules/dhp.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render_components.h"
#include "rules/assists.h"
#include "rules/hp.h"
#include "rules/player_tag.h"

namespace mz {

void dhp::onTriggerEnter(Object& other) {
  Object& self = object();
  if (other.compareTag("wall")) self.setPosition(self.position() + kWallStep);
  if (!isPlayerTag(other.tag())) return;
  // Single precision on purpose: five hits from full leave a sliver above 0, the sixth kills.
  if (!(assistsOn(engine().store()) & kAssistNoDamage)) HP::hp -= kDamage;
  audio = self.getComponent<AudioSource>();
  if (audio) audio->playOneShot();
}

}  // namespace mz
