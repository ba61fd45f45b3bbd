#pragma once
// The level unlock buttons bue (level 2) and bue3 … bue30: a press with enough coins plays
// the button's sound and, 0.5 s later, takes the price and marks the level unlocked.

#include <array>
#include <string>

#include "platform/core/component.h"

namespace mz {

struct UnlockPrice {
  int needed;  // coins the press asks for
  int taken;   // coins the unlock takes
};

// Per level (0, 1 and 21 have no unlock button). Level 2 needs 5 and takes 4.
inline constexpr std::array<UnlockPrice, 31> kUnlockPrices{{
    {0, 0},   {0, 0},                                  // –, 1
    {5, 4},   {10, 10}, {10, 10}, {10, 10},            // 2–5
    {20, 20}, {20, 20}, {20, 20}, {20, 20}, {20, 20},  // 6–10
    {30, 30}, {30, 30}, {30, 30}, {30, 30}, {30, 30},  // 11–15
    {40, 40}, {40, 40}, {40, 40}, {40, 40}, {40, 40},  // 16–20
    {0, 0},                                            // 21
    {10, 10}, {10, 10}, {10, 10}, {10, 10},            // 22–25
    {15, 15}, {15, 15}, {15, 15},                      // 26–28
    {20, 20}, {20, 20},                                // 29, 30
}};

class AudioSource;

class UnlockButton : public Component {
 public:
  AudioSource* audio = nullptr;

  void onPointerDown() override;
  void onPointerUp() override;
  void update() override;
  int level() const { return level_; }
  // The settings key of the level's unlock flag: "Score" followed by the level number.
  const std::string& key() const { return key_; }

 protected:
  explicit UnlockButton(int level) : level_(level), key_("Score" + std::to_string(level)) {}

 private:
  void Wait();
  const int level_;
  const std::string key_;
  // A press while an accepted one waits is ignored, so one unlock never takes coins twice.
  bool pending_ = false;
};

template <int N>
class bue_ : public UnlockButton {
 public:
  static_assert(N >= 2 && N <= 30 && N != 21);
  bue_() : UnlockButton(N) {}
};

using bue = bue_<2>;

}  // namespace mz
