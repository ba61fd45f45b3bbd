#pragma once
// The one shared random source of the game (xoshiro256**: fast and well mixed). Seeded from
// the clock unless a seed is given.

#include <cstdint>

namespace mz {

class Random {
 public:
  Random();
  void seed(uint64_t seed);
  // Integer in [0, n); 0 when n <= 0.
  int range(int n) {
    if (n <= 0) return 0;
    // Lemire's multiply-shift: unbiased enough for n far below 2^32, and branch-free.
    return static_cast<int>((static_cast<unsigned __int128>(next() >> 32) * static_cast<uint64_t>(n)) >> 32);
  }
  // Float in [a, b], both ends included; also when b < a.
  float range(float a, float b);
  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

}  // namespace mz
