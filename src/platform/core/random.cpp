#include "platform/core/random.h"

#include <chrono>

namespace mz {

Random::Random() { seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())); }

void Random::seed(uint64_t seed) {
  // splitmix64 spreads any seed, 0 included, over the whole state.
  for (uint64_t& word : s_) {
    uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    word = z ^ (z >> 31);
  }
}

float Random::range(float a, float b) {
  // 24 random bits give every float step of [0, 1] with both ends reachable.
  const uint64_t bits = next() >> 40;
  const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return a + (b - a) * t;
}

}  // namespace mz
