#pragma once
// "Again: this maze": the last level played, on the maze it had. On a level page it selects
// that level and types its code into the page's code box, which starts it under PLAY's rules;
// on a level's finish panel it starts the level again on the same code at once. Hidden when
// there is nothing to play again (on a page: no level of that page played yet; a watched run).

#include "platform/core/component.h"

namespace mz {

class AgainButton : public Component {
 public:
  Object* entry = nullptr;             // the page's code box (MazeCodeEntry); none on a finish panel
  Object* label = nullptr;             // Text: "Again: this maze" and which one
  int firstLevel = 1, lastLevel = 30;  // the levels this button offers

  void start() override;
  void update() override;
  void Again();
};

}  // namespace mz
