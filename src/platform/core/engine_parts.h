#pragma once
// What the rooms above the engine give it to hold for the game (the store, the game's records, the
// services): one object of each type, found by its type. The engine owns them and never looks
// inside, so it needs neither their headers nor their libraries; whoever gives or takes one
// knows its type.

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace mz {

class EngineParts {
 public:
  EngineParts() = default;
  EngineParts(const EngineParts&) = delete;
  EngineParts& operator=(const EngineParts&) = delete;
  // The last given goes first: a part may use those given before it.
  ~EngineParts() {
    while (!parts_.empty()) {
      Part part = parts_.back();
      parts_.pop_back();
      part.destroy(part.object);
    }
  }

  // Holds `part`, in place of one of the same type; returns it. The type is always written out
  // (give<SettingsStore>(…)): a part is found by the type it is given as, not the one it has.
  template <class T>
  T& give(std::type_identity_t<std::unique_ptr<T>> part) {
    T& given = *part;
    exchange<T>(std::move(part));
    return given;
  }
  // Puts `part` in place of the one of its type and hands that one back (empty when none).
  template <class T>
  std::unique_ptr<T> exchange(std::type_identity_t<std::unique_ptr<T>> part) {
    for (Part& p : parts_)
      if (p.key == key<T>()) {
        T* old = static_cast<T*>(p.object);
        if (part) {
          p.object = part.release();
        } else {
          parts_.erase(parts_.begin() + (&p - parts_.data()));
        }
        return std::unique_ptr<T>(old);
      }
    if (part) parts_.push_back({key<T>(), part.release(), [](void* o) { delete static_cast<T*>(o); }});
    return nullptr;
  }
  // Needs no definition of T: a caller that only names the type can still reach it.
  template <class T>
  T* find() const {
    for (const Part& p : parts_)
      if (p.key == key<T>()) return static_cast<T*>(p.object);
    return nullptr;
  }
  template <class T>
  T& get() const {
    if (T* found = find<T>()) return *found;
    throw std::logic_error("the engine was not given a part it was asked for (see installPlatform)");
  }

 private:
  struct Part {
    const void* key;
    void* object;
    void (*destroy)(void*);
  };
  // One address per type, the same in every file of the program.
  template <class T>
  static const void* key() {
    static const char k = 0;
    return &k;
  }
  std::vector<Part> parts_;
};

}  // namespace mz
