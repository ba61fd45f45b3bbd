/*
 * Keeps a tree of objects whose transforms are stored relative to the parent. World values are
 * worked out by walking up the parents at each call, and the world setters convert back to local
 * ones. The scene is told of changes to tags, activity, children and components.
 */
#include "platform/core/object.h"

#include "platform/core/scene.h"

namespace mz {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Object::~Object() = default;

void Object::setTag(std::string tag) {
  tag_ = std::move(tag);
  scene_->structureChanged();
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void Object::setActive(bool active) {
  // The scene hears of real changes only.
  if (active_ == active) return;
  active_ = active;
  scene_->activeChanged(*this);
}

void Object::noteMove() {
  moveNoted_ = true;
  scene_->objectMoved(*this);
}

Object* Object::findChild(const std::string& name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Object& Object::addChild(std::unique_ptr<Object> child) {
  scene_->structureChanged();
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Mat4 Object::localToWorld() const {
  // Applied right to left: scale, then rotation, then translation.
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 Object::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1));
}

void Object::setPosition(Vec3 world) {
  if (!parent_) return setLocalPosition(world);
  // Needs an invertible parent matrix; a zero scale on any ancestor axis breaks this.
  setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(world, 1)));
}

Quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Object::setRotation(Quat world) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Object::rotateLocal(Vec3 axis, float degrees) {
  // Multiplying on the right turns about the object's own axis. A zero axis cannot be normalized.
  setLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

void Object::lookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, worldUp));
}

Component& Object::addComponent(std::unique_ptr<Component> component) {
  component->object_ = this;
  components_.push_back(std::move(component));
  Component& c = *components_.back();
  // Comes last, so the scene sees a component that is already owned and knows its object.
  scene_->componentAdded(c);
  return c;
}

}  // namespace mz
