#include "platform/core/scene.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "platform/core/engine.h"

namespace mz {
namespace {

Object* findByName(const ObjectList& list, const std::string& name) {
  for (const auto& o : list) {
    if (!o->activeSelf() || o->destroyed()) continue;
    if (o->name() == name) return o.get();
    if (Object* found = findByName(o->children(), name)) return found;
  }
  return nullptr;
}

// The next '/'-separated part of a path from `start`; a trailing '/' adds no empty part.
bool nextPart(std::string_view path, size_t& start, std::string_view& part) {
  if (start >= path.size()) return false;
  size_t end = path.find('/', start);
  if (end == std::string_view::npos) end = path.size();
  part = path.substr(start, end - start);
  start = end + 1;
  return true;
}

Object* walk(const ObjectList& roots, std::string_view path, bool shownOnly) {
  size_t start = 0;
  std::string_view part;
  if (!nextPart(path, start, part)) return nullptr;
  Object* current = nullptr;
  for (const auto& r : roots)
    if (r->name() == part && !r->destroyed() && (!shownOnly || r->activeSelf())) {
      current = r.get();
      break;
    }
  while (current && nextPart(path, start, part)) {
    Object* next = nullptr;
    for (const auto& c : current->children())
      if (c->name() == part && (!shownOnly || c->activeSelf())) {
        next = c.get();
        break;
      }
    current = next;
  }
  return current;
}

void collectTag(const ObjectList& list, const std::string& tag, std::vector<Object*>& out) {
  for (const auto& o : list) {
    if (!o->activeSelf() || o->destroyed()) continue;
    if (o->tag() == tag) out.push_back(o.get());
    collectTag(o->children(), tag, out);
  }
}

Object* firstWithTag(const ObjectList& list, const std::string& tag) {
  for (const auto& o : list) {
    if (!o->activeSelf() || o->destroyed()) continue;
    if (o->tag() == tag) return o.get();
    if (Object* found = firstWithTag(o->children(), tag)) return found;
  }
  return nullptr;
}

size_t countObjects(const ObjectList& list) {
  size_t n = list.size();
  for (const auto& o : list) n += countObjects(o->children());
  return n;
}

std::atomic<unsigned> lastStructureVersion{0};

}  // namespace

Scene::Scene(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), structureVersion_(++lastStructureVersion) {}

// A start changes the tree thousands of times between two looks at it: the number is drawn only
// when somebody asks.
unsigned Scene::structureVersion() const {
  if (structureStale_) {
    structureVersion_ = ++lastStructureVersion;
    structureStale_ = false;
  }
  return structureVersion_;
}

Scene::~Scene() {
  tearingDown_ = true;
  routines_.clear();
  roots_.clear();  // components go before the systems they are registered with
  systemOrder_.clear();
  while (!systems_.empty()) systems_.pop_back();  // the last made first
}

Object& Scene::adopt(std::unique_ptr<Object> object) {
  structureChanged();
  roots_.push_back(std::move(object));
  return *roots_.back();
}

Object& Scene::instantiate(const TemplateRef& ref, Vec3 position) {
  Object& copy = engine_->sceneMaker().instantiate(*this, ref.name);
  copy.setLocalRotation(Quat{1, 0, 0, 0});
  copy.setLocalPosition(position);
  return copy;
}

void Scene::destroy(Object& object, float delay) {
  destroys_.push_back({object.handle(), engine_->time().time + delay});
}

Object* Scene::find(const std::string& name) const { return findByName(roots_, name); }

Object* Scene::findPath(const std::string& path) const { return walk(roots_, path, true); }

Object* Scene::findPathAny(const std::string& path) const { return walk(roots_, path, false); }

std::vector<Object*> Scene::findAllWithTag(const std::string& tag) const {
  std::vector<Object*> out;
  collectTag(roots_, tag, out);
  return out;
}

Object* Scene::mainCamera() const {
  // Asked several times a frame: the search stops at the first match, which a level has long
  // before the thousands of maze cells copied in after its own objects.
  static const std::string kTag = "MainCamera";
  return firstWithTag(roots_, kTag);
}

void Scene::componentAdded(Component& c) {
  structureChanged();
  // Without moments there is nothing to call, so the component counts as started at once and stays
  // out of both lists.
  if (!c.hasMoments()) {
    c.started_ = true;
    return;
  }
  behaviours_.push_back(&c);
  unstarted_.push_back(&c);
}

void Scene::activeChanged(Object& o) {
  structureChanged();
  for (SceneSystem* s : systemOrder_) s->onActiveChanged(o);
}

void Scene::objectMoved(Object& o) {
  for (SceneSystem* s : systemOrder_) s->onMoved(o);
}

void Scene::runStarts() {
  // Those left over wait hidden: none can start before something is shown, added or enabled.
  if (unstarted_.empty() || hiddenAsOf_ == structureVersion()) return;
  // A start may create copies; they start in a further pass of this same step.
  for (int pass = 0; pass < 8 && !unstarted_.empty(); ++pass) {
    const unsigned before = structureVersion();
    std::vector<Component*> batch;
    batch.swap(unstarted_);
    std::vector<Component*> hidden;
    for (Component* c : batch) {
      if (c->object().destroyed()) continue;
      if (!c->isActiveAndEnabled()) {
        hidden.push_back(c);  // starts once it is first shown
        continue;
      }
      c->started_ = true;
      c->start();
    }
    const bool createdMore = !unstarted_.empty();
    unstarted_.insert(unstarted_.begin(), hidden.begin(), hidden.end());
    if (!createdMore) {
      // A start that showed something may have shown one already passed over.
      if (structureVersion() == before) hiddenAsOf_ = before;
      break;
    }
  }
}

void Scene::addRoutine(Component& owner, double due, std::function<void()> step) {
  routines_.push_back({owner.handle(), due, std::move(step)});
}

// Due steps are moved out before any runs, because a step may call addRoutine() and grow routines_
// during the walk. Entries whose owner is gone are dropped even before they are due.
void Scene::runRoutines(double now) {
  // Routines started by a routine wait for a later frame.
  std::vector<Routine> due;
  for (auto it = routines_.begin(); it != routines_.end();) {
    if (!it->owner) {
      it = routines_.erase(it);
    } else if (it->due <= now + 1e-6) {
      // The small margin absorbs rounding in the times: a routine due at 2.0 already runs at
      // 1.9999995.
      due.push_back(std::move(*it));
      it = routines_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& r : due)
    if (Component* owner = r.owner.get(); owner && !owner->object().destroyed()) r.step();
}

void Scene::forgetComponents(Object& object) {
  for (const auto& c : object.components()) {
    std::erase(behaviours_, c.get());
    std::erase(unstarted_, c.get());
  }
  for (const auto& child : object.children()) forgetComponents(*child);
}

// Forgetting must come before the erase, as it walks the components that the erase frees.
// Afterwards the reference passed in is dangling.
void Scene::detach(Object& object) {
  structureChanged();
  forgetComponents(object);
  auto& siblings = object.parent() ? object.parent()->children_ : roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
  if (it != siblings.end()) siblings.erase(it);  // destroys the object and its children
}

void Scene::flushDestroys(double now) {
  std::vector<Object*> doomed;
  for (auto it = destroys_.begin(); it != destroys_.end();) {
    Object* o = it->object.get();
    if (!o) {
      it = destroys_.erase(it);
    } else if (it->due <= now + 1e-6) {
      o->destroyed_ = true;
      doomed.push_back(o);
      it = destroys_.erase(it);
    } else {
      ++it;
    }
  }
  // A parent destroyed in the same batch takes its children with it.
  std::vector<Object*> tops;
  // Relies on the whole batch being marked destroyed above. With A and A/B both due, only A is
  // kept, because B has a destroyed ancestor; detaching both would use B after A had freed it.
  for (Object* o : doomed) {
    bool ancestorDoomed = false;
    for (Object* p = o->parent(); p; p = p->parent()) ancestorDoomed |= p->destroyed();
    if (!ancestorDoomed) tops.push_back(o);
  }
  for (Object* o : tops) detach(*o);
}

size_t Scene::objectCount() const { return countObjects(roots_); }

}  // namespace mz
