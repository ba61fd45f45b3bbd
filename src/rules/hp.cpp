/*
 * Fills the shared health at scene start, then each frame draws it, applies the no-damage assist
 * and damage key, and clamps it.
 */
#include "rules/hp.h"

#include "control/controls.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "rules/assists.h"

namespace mz {

void HP::start() {
  maxhp = 1.0f;
  hp = maxhp;
}

void HP::update() {
  if (slider) slider->fillAmount = hp;
  if (assistsOn(engine().store()) & kAssistNoDamage) hp = maxhp;
  // Comes after the assist's refill, so the key still lowers health until the next frame.
  if (Controls::pressed(engine().input(), Action::Damage)) hp -= kKeyDamage;
  if (hp > maxhp) hp = maxhp;
  if (hp <= 0) hp = 0;
}

}  // namespace mz
