/*
 * Each update fetches the current maze's board and turns its state into two lines of text: what
 * the board shows, then whether this run is shared. The wording depends on the board and the
 * assisted flag alone, so it can be tried without a scene.
 */
#include "menus/finish_board_line.h"

#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/level_clock.h"
#include "rules/watching.h"

namespace mz {

std::string finishBoardText(const OnlineBoard& b, bool assisted) {
  std::string board;
  switch (b.state) {
    // Returning here also skips the sharing line below, so the label stays wholly empty.
    case OnlineBoard::State::Off:
    case OnlineBoard::State::NoServer:
      return "";
    case OnlineBoard::State::Asking:
      board = translate(N_("Online board: asking..."));
      break;
    case OnlineBoard::State::Offline:
      board = translate(N_("Online board: offline"));
      break;
    case OnlineBoard::State::Shown:
      board = b.top.empty() ? translate(N_("Online board: no runs yet"))
                            : translated(N_("Online board: best %s by %s"),
                                         {formatClock(b.top.front().steps), b.top.front().name});
      // Joined to the same line: rank 3 on a board of 40 adds "you: rank 3 of 40".
      if (b.own)
        board += "   " +
                 translated(N_("you: rank %s of %s"), {std::to_string(b.own->rank), std::to_string(b.count)});
      break;
  }
  return board + "\n" +
         (assisted ? translate(N_("Made with assists: not shared"))
                   : translate(N_("This run is shared when the level closes (Boards shows the verdict)")));
}

void FinishBoardLine::update() {
  if (!label) return;
  OnlineBoards* boards = engine().parts().find<OnlineBoards>();
  // Clearing matters, because the label would otherwise keep the text of an earlier frame.
  if (!boards || Watching::active || !MazeCodes::current) {
    label->text.clear();
    return;
  }
  const OnlineBoard board = boards->board(MazeCodes::currentLevel, currentMazeCodeText());
  label->text = finishBoardText(board, LastFinish::run && LastFinish::run->assists);
}

}  // namespace mz
