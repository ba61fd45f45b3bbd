#include "rules/lava.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "rules/player_tag.h"

namespace mz {

void lava::start() {
  if (Perehod) Perehod->setActive(false);
}

void lava::onTriggerEnter(Object& other) {
  // Whatever fell in, the overlay comes up and stays: only the late levels restart.
  if (Perehod) Perehod->setActive(true);
  audio = object().getComponent<AudioSource>();
  if (audio) audio->playOneShot();
  if (playerLevel(other.tag()) < kFirstDeadlyLevel) return;
  after(kRestartAfter, [this] {
    Engine& e = engine();
    e.loadScene(e.sceneName());
  });
}

}  // namespace mz
