#pragma once
// A running scene: the object tree, the per-moment component lists, the delayed routines,
// and the scene's systems (physics, UI). Destroys and copies follow the frame order in engine.h.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace mz {

class Engine;

// Something a scene runs alongside its objects (physics, UI events), called at its places in
// the frame. It hears when objects are shown or hidden, so hidden things can drop out of it.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void onActiveChanged(Object& /*object*/) {}
  // A watched object (see Object::watchMoves) was moved, and with it all that hangs from it.
  virtual void onMoved(Object& /*object*/) {}
  // After the per-step components of one physics step: simulate, then send enter events.
  virtual void physicsStep(float /*dt*/) {}
  // Once a frame, after the physics steps: pointer presses, drags and releases.
  virtual void pointerEvents() {}
};

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }

  // Top-level objects.
  Object& adopt(std::unique_ptr<Object> object);
  const ObjectList& roots() const { return roots_; }

  // A copy of a template as a new top-level object at `position` with no rotation.
  Object& instantiate(const TemplateRef& ref, Vec3 position);
  // Marks for destruction at the end of this frame, or at the end of the first frame after
  // `delay` seconds.
  void destroy(Object& object, float delay = 0);

  // Only shown objects are found. find() searches the whole tree by name; findPath() walks
  // "Root/Child/…" from a top-level object.
  Object* find(const std::string& name) const;
  Object* findPath(const std::string& path) const;
  // Like findPath, hidden objects included: for references set in scene files.
  Object* findPathAny(const std::string& path) const;
  std::vector<Object*> findAllWithTag(const std::string& tag) const;

  // The camera the motor and the renderer use: the first shown object tagged "MainCamera".
  Object* mainCamera() const;

  // Changes whenever an object joins or leaves the tree, is shown or hidden, gains a component
  // or changes its tag: a walk of the tree cached at one number still holds while it stands.
  // Numbers are never reused across scenes, so a cache kept outside a scene can trust it too.
  unsigned structureVersion() const;
  void structureChanged() { structureStale_ = true; }

  // Systems, created once per scene by the engine's system factories.
  // A scene has a handful, and every collider asks as it is made: a short list beats hashing the
  // type's name.
  template <class T>
  T* system() const {
    for (const auto& [type, s] : systems_)
      if (type == typeid(T)) return static_cast<T*>(s.get());
    return nullptr;
  }
  // One of each type.
  template <class T>
  T& addSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(s));
    systemOrder_.push_back(&ref);
    return ref;
  }

  // --- used by the engine's frame ---
  // Components that have not started yet, in scene order; copies made meanwhile follow.
  void runStarts();
  template <class F>
  void forEachActive(F&& moment);
  void runRoutines(double now);
  void flushDestroys(double now);
  void componentAdded(Component& c);
  void activeChanged(Object& o);
  void objectMoved(Object& o);
  void addRoutine(Component& owner, double due, std::function<void()> step);
  size_t objectCount() const;
  const std::vector<SceneSystem*>& systems() const { return systemOrder_; }

 private:
  struct Routine {
    Handle<Component> owner;
    double due;
    std::function<void()> step;
  };
  struct PendingDestroy {
    Handle<Object> object;
    double due;
  };
  void detach(Object& object);
  void forgetComponents(Object& object);

  Engine* engine_;
  std::string name_;
  ObjectList roots_;
  std::vector<Component*> behaviours_;  // scene order
  std::vector<Component*> unstarted_;
  unsigned hiddenAsOf_ = 0;  // structure version at which every unstarted one was found hidden
  std::vector<Component*> snapshot_;
  std::vector<Routine> routines_;
  std::vector<PendingDestroy> destroys_;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
  std::vector<SceneSystem*> systemOrder_;
  bool tearingDown_ = false;
  mutable unsigned structureVersion_;
  mutable bool structureStale_ = false;
};

template <class F>
void Scene::forEachActive(F&& moment) {
  // A snapshot, so components created or hidden by a moment cannot break the loop.
  snapshot_ = behaviours_;
  for (Component* c : snapshot_)
    if (c->started() && c->isActiveAndEnabled() && !c->object().destroyed()) moment(*c);
}

}  // namespace mz
