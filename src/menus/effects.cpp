/*
 * Scrolls a texture by adding to an offset each frame, and spawns effects whose copies are removed
 * after a delay. InstanceExample objects share one static handle: created points it at the newest,
 * and update spawns that one's effects, whichever object runs it.
 */
#include "menus/effects.h"

#include "platform/core/engine.h"
#include "platform/render/render_components.h"

namespace mz {

void ScrollingUVs_Layers::lateUpdate() {
  uvOffset += uvAnimationRate * engine().time().deltaTime;
  // The offset grows even while the renderer is disabled, so the texture resumes further along.
  auto* renderer = object().getComponent<MeshRenderer>();
  if (renderer && renderer->enabled()) renderer->sharedMaterial().setTextureOffset(textureName, uvOffset);
}

void InstanceExample::created() {
  // A second instance is logged but still takes over the handle.
  if (Instance) engine().log().error("Multiple instances of InstanceExample script!");
  Instance = handle();
}

void InstanceExample::update() {
  Random& random = engine().random();
  const float x = random.range(-5.0f, 5.0f);
  const float y = random.range(-5.0f, 5.0f);
  const float z = random.range(-5.0f, 5.0f);
  auto* latest = static_cast<InstanceExample*>(Instance.get());
  if (!latest) return;
  instantiate(latest->effectA, {x, y, z});
  instantiate(latest->effectB, {x, y, z});
}

void InstanceExample::Explosion(Vec3 position) {
  instantiate(effectA, position);
  instantiate(effectB, position);
}

Object& InstanceExample::instantiate(const TemplateRef& effect, Vec3 position) {
  Object& copy = scene().instantiate(effect, position);
  // Without a particle system the copy is destroyed with a delay of 0.
  const auto* particles = copy.getComponentInChildren<ParticleSystem>();
  scene().destroy(copy, particles ? particles->startLifetime : 0.0f);
  return copy;
}

}  // namespace mz
