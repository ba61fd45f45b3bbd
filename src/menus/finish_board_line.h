#pragma once
// Under a level's finish panel: the online board of the maze being played (its best run, the
// player's rank) and whether this run goes to it. The board is asked for from the level's
// start, so that it is there at the finish; nothing shows while the player does not share.

#include <string>

#include "level/online_boards.h"
#include "platform/core/component.h"

namespace mz {

class Text;

// The finish panel's line for a board and a run: "" when the player does not share.
std::string finishBoardText(const OnlineBoard& board, bool assisted);

class FinishBoardLine : public Component {
 public:
  Text* label = nullptr;

  void update() override;
};

}  // namespace mz
