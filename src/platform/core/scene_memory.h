#pragma once
// Memory for scene objects and components. A level's start makes thousands of them and its end
// frees them all, so they come from free lists kept by size: the next start takes its blocks
// back at once instead of the general heap sorting them out again. Used from the engine's
// thread only; what the lists hold is kept for the process's life and reused.

#include <cstddef>

namespace mz::scene_memory {

void* allocate(std::size_t size);
void deallocate(void* block, std::size_t size) noexcept;

// A base that gives a class's `new` and `delete` to these lists.
struct Pooled {
  static void* operator new(std::size_t size) { return allocate(size); }
  static void operator delete(void* block, std::size_t size) { deallocate(block, size); }
};

// For the lists that come and go with scene objects.
template <class T>
struct Allocator {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(scene_memory::allocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { scene_memory::deallocate(block, n * sizeof(T)); }
  friend bool operator==(const Allocator&, const Allocator&) { return true; }
};

}  // namespace mz::scene_memory
