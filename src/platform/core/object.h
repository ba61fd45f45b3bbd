#pragma once
// A scene object: name, tag, active flag, a transform, children and behaviour components.
// Objects are owned by their parent (or by the scene, for top-level objects).

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_memory.h"

namespace mz {

class Component;
class Object;
class Scene;

using ObjectList = std::vector<std::unique_ptr<Object>, scene_memory::Allocator<std::unique_ptr<Object>>>;
using ComponentList =
    std::vector<std::unique_ptr<Component>, scene_memory::Allocator<std::unique_ptr<Component>>>;

class Object : public scene_memory::Pooled {
 public:
  Object(Scene& scene, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(const std::string& tag) const { return tag_ == tag; }

  // Shown or hidden. A hidden object, and everything under it, runs nothing,
  // takes no part in physics or drawing and is not found by name or path.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  bool destroyed() const { return destroyed_; }
  Handle<Object> handle() { return {this, lifeToken(life_)}; }

  // Hierarchy.
  Object* parent() const { return parent_; }
  const ObjectList& children() const { return children_; }
  Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  Object* findChild(const std::string& name) const;
  // Adds a child owned by this object; keeps its local transform.
  Object& addChild(std::unique_ptr<Object> child);
  std::string path() const;

  // Transform. Local values are relative to the parent; world values to the scene.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    moved();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    moved();
  }
  Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    moved();
  }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Mat4 localToWorld() const;

  // Direction from local space into world space: rotation only, no scale.
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 forward() const { return transformDirection(kForward); }
  // Moves along the object's own axes.
  void translateLocal(Vec3 delta) { setPosition(position() + transformDirection(delta)); }
  // Rotates about the object's own axis by degrees.
  void rotateLocal(Vec3 axis, float degrees);
  // Turns so that forward points at `target`, with `worldUp` as up.
  void lookAt(Vec3 target, Vec3 worldUp = kUp);

  // Bumped on every transform change, so physics and drawing can see what moved.
  unsigned transformVersion() const { return transformVersion_; }
  // Physics watches the objects its bodies hang from: the first move of a watched object is
  // told to the scene's systems, the next ones only after moveSeen.
  void watchMoves() { watched_ = true; }
  bool watchesMoves() const { return watched_; }
  void moveSeen() { moveNoted_ = false; }

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  Component& addComponent(std::unique_ptr<Component> component);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren() const;
  const ComponentList& components() const { return components_; }

 private:
  friend class Scene;
  friend class SceneBuilder;
  void moved() {
    ++transformVersion_;
    if (watched_ && !moveNoted_) noteMove();
  }
  void noteMove();
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool destroyed_ = false;
  Object* parent_ = nullptr;
  ObjectList children_;
  ComponentList components_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  unsigned transformVersion_ = 0;
  bool watched_ = false;
  bool moveNoted_ = false;
  LifeToken life_;  // made with the first handle
};

}  // namespace mz

#include "platform/core/component.h"

namespace mz {

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
  return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* Object::getComponent() const {
  for (const auto& c : components_) {
    // A final type is matched by its exact type, far cheaper than a cast that fails.
    if constexpr (std::is_final_v<T>) {
      const Component& component = *c;
      if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    } else if (auto* t = dynamic_cast<T*>(c.get())) {
      return t;
    }
  }
  return nullptr;
}

template <class T>
T* Object::getComponentInChildren() const {
  if (auto* t = getComponent<T>()) return t;
  for (const auto& child : children_)
    if (auto* t = child->getComponentInChildren<T>()) return t;
  return nullptr;
}

}  // namespace mz
