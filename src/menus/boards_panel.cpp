/*
 * Fills the boards overlay from the OnlineBoards part and turns button presses into requests to
 * watch or race a run. While the panel is open, update() picks the maze, gets its board and
 * rewrites the texts and rows, leaving the maze in maze_ and the entries in shown_. Race() and
 * watch() read those two, so they act on what was last displayed, and they hand over through
 * Watching::requestedBoardRun.
 */
#include "menus/boards_panel.h"

#include "level/daily_maze.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/core/notice_board.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/level_clock.h"
#include "rules/watching.h"

namespace mz {

std::string boardLine(const OnlineEntry& e) {
  return translated(N_("%s.  %s   %s"), {std::to_string(e.rank), e.name, formatClock(e.steps)});
}

std::string sharedRunLine(const SharedRun& run) {
  switch (run.state) {
    // Both texts mean the run is still unsent; tries tells one not yet attempted from one the
    // server failed to answer.
    case SharedRun::State::Waiting:
      return run.tries ? translate(N_("Your last run here: the server did not answer; trying again later"))
                       : translate(N_("Your last run here: waiting to be sent"));
    case SharedRun::State::Pending:
      return translate(N_("Your last run here: sent, the server is playing it again"));
    case SharedRun::State::Accepted:
      return translated(N_("Your last run here: accepted, rank %s of %s"),
                        {std::to_string(run.rank), std::to_string(run.of)});
    case SharedRun::State::Refused:
      return translate(N_("Your last run here was refused:")) + " " + run.reason;
  }
  return "";
}

std::string boardStateLine(const OnlineBoard& b) {
  switch (b.state) {
    case OnlineBoard::State::Off:
      return translate(N_("Turn on \"Share my runs\" in Settings to see the online boards"));
    case OnlineBoard::State::NoServer:
      return translate(N_("No board server is set (mazeroll --server URL)"));
    case OnlineBoard::State::Asking:
      return translate(N_("Asking the board server..."));
    case OnlineBoard::State::Offline:
      // Entries may still be on hand while offline. Then this stays empty, and update() puts the
      // offline words on the player's own line instead.
      return b.top.empty() ? translate(N_("Offline: the board server does not answer")) : "";
    case OnlineBoard::State::Shown:
      return b.top.empty() ? translate(N_("No runs on this board yet")) : "";
  }
  return "";
}

void BoardsPanel::start() {
  if (panel) panel->setActive(false);
  if (Watching::reopenBoards) {
    // Cleared before opening, so one request opens the panel once and a later start() leaves it
    // closed.
    Watching::reopenBoards = false;
    Open();
  }
}

std::optional<BoardsPanel::Maze> BoardsPanel::shownMaze() const {
  if (daily_) {
    const DailyMaze today = todaysMaze();
    return Maze{today.level, today.code.text()};
  }
  if (MazeCodes::lastPlayed) return Maze{MazeCodes::lastPlayed->level, MazeCodes::lastPlayed->code.text()};
  return std::nullopt;
}

void BoardsPanel::update() {
  // A closed panel is not refreshed, which is why Open() calls update() at once instead of showing
  // old text until the next frame.
  if (!panel || !panel->activeSelf()) return;
  maze_ = shownMaze();
  OnlineBoards* boards = engine().parts().find<OnlineBoards>();
  if (title)
    title->text =
        !maze_ ? translate(N_("Online board"))
        : daily_
            ? translated(N_("Today's maze: level %s, maze %s"), {std::to_string(maze_->level), maze_->code})
            : translated(N_("Board of level %s, maze %s"), {std::to_string(maze_->level), maze_->code});
  if (toggleLabel) toggleLabel->text = daily_ ? N_("Last maze") : N_("Today's maze");
  // Without a board service or a maze this keeps its default state, and the rows below are hidden
  // for lack of entries.
  OnlineBoard board;
  if (boards && maze_) board = boards->board(maze_->level, maze_->code);
  shown_ = board.top;
  if (status)
    status->text = !boards  ? translate(N_("Online boards are not available in this game"))
                   : !maze_ ? translate(N_("Play a maze to see its board"))
                            : boardStateLine(board);
  // A null rows ends the loop at once. Row names count from 1 and shown_ from 0, so three entries
  // fill Row1 to Row3 and the remaining rows are hidden.
  for (size_t i = 0; rows && i < static_cast<size_t>(OnlineBoards::kShown); ++i) {
    Object* row = rows->findChild("Row" + std::to_string(i + 1));
    if (!row) continue;
    row->setActive(i < shown_.size());
    if (i >= shown_.size()) continue;
    if (auto* text = row->getComponent<Text>()) text->text = boardLine(shown_[i]);
    if (Object* button = row->findChild("Watch")) button->setActive(shown_[i].run > 0);
  }
  if (own) {
    own->text = board.own ? translated(N_("You: rank %s of %s, %s"),
                                       {std::to_string(board.own->rank), std::to_string(board.count),
                                        formatClock(board.own->steps)})
                          : "";
    if (board.state == OnlineBoard::State::Offline && !board.top.empty())
      own->text = translate(N_("Offline: the board server does not answer")) +
                  (own->text.empty() ? "" : "  " + own->text);
  }
  if (shared) {
    const auto run = boards && maze_ ? boards->shared(maze_->level, maze_->code) : std::nullopt;
    shared->text = run ? sharedRunLine(*run) : "";
  }
}

void BoardsPanel::Open() {
  if (panel) panel->setActive(true);
  update();
}

void BoardsPanel::Close() {
  if (panel) panel->setActive(false);
}

void BoardsPanel::Toggle() {
  daily_ = !daily_;
  update();
}

void BoardsPanel::Race() {
  // The empty test must come first, because front() on an empty vector is undefined.
  if (shown_.empty() || !maze_ || shown_.front().run <= 0) {
    sayNotice(scene(), N_("No run on this board to race"));
    return;
  }
  // The trailing true sets a race apart from the request watch() makes.
  Watching::requestedBoardRun =
      Watching::BoardRun{shown_.front().run, maze_->level, maze_->code, shown_.front().name, true};
}

void BoardsPanel::watch(size_t index) {
  // index counts from 0, so Row1 is 0. A request that cannot be met is dropped without the notice
  // Race() gives.
  if (index >= shown_.size() || !maze_ || shown_[index].run <= 0) return;
  Watching::requestedBoardRun =
      Watching::BoardRun{shown_[index].run, maze_->level, maze_->code, shown_[index].name};
}

}  // namespace mz
