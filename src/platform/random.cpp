#include "platform/random.h"

#include <chrono>

namespace mz {

Random::Random() : engine_(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

int Random::range(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

float Random::range(float a, float b) {
  // 24 random bits give every float step of [0, 1] with both ends reachable.
  const uint64_t bits = engine_() >> 40;
  const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return a + (b - a) * t;
}

}  // namespace mz
