#pragma once
// A reference that can tell whether what it points at still exists. Objects and components
// carry a life token; a handle keeps only a weak view of it, so it never dangles.

#include <memory>

namespace mz {

using LifeToken = std::shared_ptr<const char>;

// Most objects of a level are never pointed at by a handle, so the token is made on demand.
inline const LifeToken& lifeToken(LifeToken& life) {
  if (!life) life = std::make_shared<const char>(0);
  return life;
}

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target, const LifeToken& life) : target_(target), life_(life) {}

  T* get() const { return life_.expired() ? nullptr : target_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace mz
