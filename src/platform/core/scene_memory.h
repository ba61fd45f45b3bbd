#pragma once
// Memory for scene objects and components. A level's start makes thousands of them and its end
// frees them all, so they come from free lists kept by size: the next start takes its blocks
// back at once instead of the general heap sorting them out again. Used from the engine's
// thread only; what the lists hold is kept for the process's life and reused.

#include <cstddef>

namespace mz::scene_memory {

void* allocate(std::size_t size);
void deallocate(void* block, std::size_t size) noexcept;

}  // namespace mz::scene_memory
