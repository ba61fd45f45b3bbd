#pragma once
// Two small effects: a texture scrolling across a shared material, and particle bursts.

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace mz {

class ScrollingUVs_Layers : public Component {
 public:
  Vec2 uvAnimationRate{1, 0};
  std::string textureName = "_MainTex";

  void lateUpdate() override;
  Vec2 offset() const { return uvOffset; }

 private:
  Vec2 uvOffset{0};
};

class InstanceExample : public Component {
 public:
  // The most recently created instance; empty once it is gone.
  static inline Handle<Component> Instance;
  TemplateRef effectA;
  TemplateRef effectB;

  void created() override;
  void update() override;
  void Explosion(Vec3 position);

 private:
  Object& instantiate(const TemplateRef& effect, Vec3 position);
};

}  // namespace mz
