#include "platform/core/scene_memory.h"

#include <algorithm>
#include <array>
#include <new>

namespace mz::scene_memory {
namespace {

// The address checker must see every block freed and reused, so it gets the general heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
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

// Given-back blocks of one size, kept as a stack of addresses rather than a chain through the
// blocks themselves: taking one then reads this array in order instead of following links into
// memory the caches may have dropped, and giving one back touches nothing of it.
struct FreeStack {
  void** blocks = nullptr;
  std::size_t count = 0;
  std::size_t capacity = 0;
};

// Plain data, set up before any code runs and never torn down: an object freed while statics
// are destroyed still finds its stack.
struct Pools {
  std::array<FreeStack, kLargest / kGrain> free{};
  char* next = nullptr;  // the rest of the newest slab
  std::size_t left = 0;
};
constinit Pools pools;

std::size_t grains(std::size_t size) { return (size + kGrain - 1) / kGrain; }

bool grow(FreeStack& stack) {
  const std::size_t capacity = stack.capacity ? stack.capacity * 2 : 256;
  auto** blocks = static_cast<void**>(::operator new(capacity * sizeof(void*), std::nothrow));
  if (!blocks) return false;
  std::copy_n(stack.blocks, stack.count, blocks);
  ::operator delete(stack.blocks);
  stack.blocks = blocks;
  stack.capacity = capacity;
  return true;
}

}  // namespace

void* allocate(std::size_t size) {
  if (!kPooled || size > kLargest || size == 0) return ::operator new(size);
  const std::size_t n = grains(size);
  if (FreeStack& stack = pools.free[n - 1]; stack.count) return stack.blocks[--stack.count];
  const std::size_t bytes = n * kGrain;
  if (pools.left < bytes) {
    // Slabs are never given back: their blocks stay listed or in use.
    pools.next = static_cast<char*>(::operator new(kSlab));
    pools.left = kSlab;
  }
  void* block = pools.next;
  pools.next += bytes;
  pools.left -= bytes;
  return block;
}

void deallocate(void* block, std::size_t size) noexcept {
  if (!kPooled || size > kLargest || size == 0) return ::operator delete(block);
  FreeStack& stack = pools.free[grains(size) - 1];
  if (stack.count == stack.capacity && !grow(stack)) return;  // out of memory: the block is kept unused
  stack.blocks[stack.count++] = block;
}

}  // namespace mz::scene_memory
