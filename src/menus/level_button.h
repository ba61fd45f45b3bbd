#pragma once
// The level buttons lv1 … lv30: a press selects the level (its flag set, the rest of the page
// cleared) and enlarges its label; when a page opens, the selected level's button places the
// page's strip of buttons at that level.

#include <array>

#include "level/level_flags.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

// Where the strip stands when a page opens with level N selected (index 0 unused).
inline constexpr std::array<Vec2, 31> kStripPositions{{
    {0, 0},       {0, 150},     {0, 550},     {-700, 150},  {-1200, 150}, {-1700, 150},  // 1–5
    {-2200, 150}, {-2700, 150}, {-3200, 150}, {-3700, 150}, {-4220, 150},                // 6–10
    {-4720, 150}, {-5200, 150}, {-5750, 150}, {-6250, 150}, {-6820, 150},                // 11–15
    {-7320, 150}, {-7980, 150}, {-8380, 150}, {-8900, 150}, {-9400, 150},                // 16–20
    {0, 150},     {-400, 150},  {-900, 150},  {-1400, 150}, {-1900, 150},                // 21–25
    {-2400, 150}, {-2900, 150}, {-3300, 150}, {-3800, 150}, {-4200, 150},                // 26–30
}};

inline constexpr Vec3 kSelectedLabel{2.3f, 2.3f, 0};
inline constexpr Vec3 kUnselectedLabel{1.7f, 1.7f, 0};

class LevelButton : public Component {
 public:
  // Labels of every level of the page, by level number; the button's own among them.
  std::array<Object*, 31> lab{};
  Object* cam = nullptr;

  void start() override;
  void onPointerDown() override;
  int level() const { return level_; }

 protected:
  explicit LevelButton(int level) : level_(level) {}

 private:
  const int level_;
};

template <int N>
class lv : public LevelButton {
 public:
  static_assert(N >= 1 && N <= 30);
  // The selection flag lN of this level.
  static inline bool& lN = LevelFlags::l[N];
  lv() : LevelButton(N) {}
};

}  // namespace mz
