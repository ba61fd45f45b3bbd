#pragma once
// The two level-select pages' play buttons: `play` for levels 1–20 ("Menu"), `play1` for
// levels 21–30 ("Menu2"). Each keeps its page's lock display up to date every frame and starts
// the selected level, 2 s after a press, when progress has reached it and coins unlocked it.

#include <array>
#include <string>

#include "platform/core/component.h"

namespace mz {

// Whether level n may start now: selected, and (but for the first level of a page) reached
// by progress and unlocked with coins. Level 30 follows the rule of levels 22–29.
bool levelStartable(int n);
std::string levelSceneName(int n);

class LevelSelectPage : public Component {
 public:
  // Lock overlays zN and unlock objects bN of the page's levels, indexed by level number.
  std::array<Object*, 31> z{};
  std::array<Object*, 31> b{};
  Object* Perehod = nullptr;
  Object* sen = nullptr;

  void start() override;
  void update() override;
  void onPointerDown() override;
  void onPointerUp() override;
  // Why PLAY would not start the selected level now, or "" when it would.
  std::string refusal() const;

 protected:
  LevelSelectPage(int first, int last, int lastStartable, bool resetsScale)
      : first_(first), last_(last), lastStartable_(lastStartable), resetsScale_(resetsScale) {}
  void Wait();

 private:
  int progressStep(int n) const;  // how far progress must be for level n
  const int first_, last_, lastStartable_;
  const bool resetsScale_;
};

class play : public LevelSelectPage {
 public:
  play() : LevelSelectPage(1, 20, 20, true) {}
};

// Level 30 starts like levels 22–29: the second page's press and wait cover 21–30.
class play1 : public LevelSelectPage {
 public:
  play1() : LevelSelectPage(21, 30, 30, false) {}
};

}  // namespace mz
