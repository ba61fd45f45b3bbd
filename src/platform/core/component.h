#pragma once
// Behaviour components. The engine calls these moments; a component overrides only the ones it
// needs. Order among components is scene-file order, so every run is reproducible.

#include <functional>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_memory.h"

namespace mz {

class Engine;
class Object;
class Scene;

// A pointer event handed to UI handlers: screen position in pixels (origin bottom-left,
// y up), the button, and the camera of the press (null for a screen-space canvas).
struct PointerEvent {
  Vec2 position{0};
  Vec2 pressPosition{0};
  Vec2 delta{0};
  int button = 0;
  Object* pressCamera = nullptr;
};

class Component : public scene_memory::Pooled {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;
  const std::string& typeName() const { return typeName_; }
  Handle<Component> handle() { return {this, lifeToken(life_)}; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, and its object shown up to the root.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Components that only hold data (colliders, meshes, layout) return false and are
  // left out of the per-moment loops.
  virtual bool hasMoments() const { return true; }
  // While the engine is paused only these get their per-frame and end-of-frame steps (the
  // pause panel itself, UI layout); everything else stands still.
  virtual bool runsWhilePaused() const { return false; }

  // --- moments ---
  virtual void created() {}                            // once, when its object is created
  virtual void start() {}                              // once, before its first frame
  virtual void fixedUpdate() {}                        // every physics step (0.02 s)
  virtual void update() {}                             // every rendered frame
  virtual void lateUpdate() {}                         // at the end of every frame
  virtual void onTriggerEnter(Object& /*other*/) {}    // another body entered this trigger
  virtual void onCollisionEnter(Object& /*other*/) {}  // another body started touching
  virtual void onPointerDown() {}                      // the object was pressed (3D or UI)
  virtual void onPointerUp() {}                        // the pointer pressed on it went up
  // UI pointer handlers, for elements under the pointer in the UI event system.
  virtual void onUiPress(const PointerEvent& /*event*/) {}
  virtual void onUiDrag(const PointerEvent& /*event*/) {}
  virtual void onUiRelease(const PointerEvent& /*event*/) {}
  virtual bool handlesUiPointer() const { return false; }

  // Runs `step` on the first frame after `seconds` have passed. The routine belongs to
  // this component: it never runs once the component or its scene is gone.
  void after(float seconds, std::function<void()> step);

 private:
  friend class Object;
  friend class Scene;
  friend class Registry;
  friend class SceneBuilder;
  Object* object_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool started_ = false;
  LifeToken life_;  // made with the first handle
};

}  // namespace mz
