#pragma once
// The one shared random source of the game. Seeded from the clock unless a seed is given.

#include <cstdint>
#include <random>

namespace mz {

class Random {
 public:
  Random();
  void seed(uint64_t seed) { engine_.seed(seed); }
  // Integer in [0, n); 0 when n <= 0.
  int range(int n);
  // Float in [a, b], both ends included; also when b < a.
  float range(float a, float b);

 private:
  std::mt19937_64 engine_;
};

}  // namespace mz
