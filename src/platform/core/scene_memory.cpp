#include "platform/core/scene_memory.h"

#include <array>
#include <new>
#include <vector>

namespace mz::scene_memory {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the address checker must see every block freed
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kLargest = 1024;  // larger blocks are rare and go to the general heap
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::array<FreeBlock*, kLargest / kGrain> free{};
  std::vector<void*> slabs;
  char* next = nullptr;
  std::size_t left = 0;
};

Pools& pools() {
  // Never destroyed: an object freed while statics are torn down still finds its list.
  static auto* p = new Pools;
  return *p;
}

std::size_t grains(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* allocate(std::size_t size) {
  if (!kPooled || size > kLargest || size == 0) return ::operator new(size);
  Pools& p = pools();
  const std::size_t n = grains(size);
  if (FreeBlock* block = p.free[n - 1]) {
    p.free[n - 1] = block->next;
    return block;
  }
  const std::size_t bytes = n * kGrain;
  if (p.left < bytes) {
    p.next = static_cast<char*>(::operator new(kSlab));
    p.slabs.push_back(p.next);
    p.left = kSlab;
  }
  void* block = p.next;
  p.next += bytes;
  p.left -= bytes;
  return block;
}

void deallocate(void* block, std::size_t size) noexcept {
  if (!kPooled || size > kLargest || size == 0) return ::operator delete(block);
  Pools& p = pools();
  const std::size_t n = grains(size);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = p.free[n - 1];
  p.free[n - 1] = freed;
}

}  // namespace mz::scene_memory
