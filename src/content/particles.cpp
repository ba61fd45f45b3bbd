// The game's particle effects and which of its objects cast a shadow.

#include "content/content.h"

#include "platform/render/particle_looks.h"

namespace mz {

void registerParticleLooks() {
  ParticleLook fire;
  fire.perRate = 3;  // each flame is a few tongues, so a small fire still reads as one
  fire.spread = 0.25f;
  fire.foot = -0.3f;  // flames start at the foot of the effect, where its burning object sits
  fire.sideways = 0.4f;
  fire.up = 1.2f;
  fire.upRandom = 1.0f;
  fire.flame = true;  // rises and cools from yellow through orange to red
  fire.fadeIn = 10;
  fire.size = 2.4f;
  fire.sizeStart = 1.1f;
  fire.sizeGrowth = -0.7f;
  fire.opacity = 0.9f;  // flames read on a light floor
  registerParticleLook("fire", fire);

  ParticleLook sparks;  // burst and fall
  sparks.outward = 1.5f;
  sparks.sideways = 0;
  sparks.up = 2.5f;
  sparks.upRandom = 2;
  sparks.gravity = 6;
  sparks.drag = 0;
  registerParticleLook("sparks", sparks);

  ParticleLook smoke;  // drifts up and fades
  smoke.brightness = 0.6f;
  smoke.alpha = 0.5f;
  smoke.size = 2;
  smoke.sizeGrowth = 1.5f;
  smoke.opacity = 0.6f;
  registerParticleLook("smoke", smoke);

  // Balls and monsters stand on the floor; flames and eyes cast nothing.
  setShadowRule({"sphere", 0.5f, 0.3f});
}

}  // namespace mz
