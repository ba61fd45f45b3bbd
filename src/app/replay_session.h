#pragma once
// The replays of a running game: every level run is recorded, and a stored run asked for by the
// Records view ("Watch") is played in place of the player's input. A watched run plays against
// a scratch copy of the settings and an empty runs table, with the player's progress put back
// afterwards, so nothing it does (coins, unlocks, deaths, finishes, best times) is kept.
// While watching, Space or P holds it still and lets it go, 1, 2 and 4 set its speed, R starts
// it again, as do the buttons of the replay bar.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/board_ghost.h"
#include "replay/replay.h"
#include "rules/watching.h"

namespace mz {

class Engine;
class Input;

class ReplaySession {
 public:
  // `recordFile`: where each finished run's replay is also written ("" for nowhere).
  ReplaySession(Engine& engine, std::filesystem::path recordFile, ReplayRecorder::Print print);
  ~ReplaySession();

  // Before every frame (a frame driver): starts a requested watch, ends a finished or left one.
  bool operator()(Engine& engine);
  // Ends the run in progress (the program is quitting).
  void end();

  bool watching() const { return watch_ != nullptr; }
  BoardGhost& ghost() { return ghost_; }
  // Told of each finished run of the player's (never of a watched one) with its replay.
  void onFinished(ReplayRecorder::Finished finished) { recorder_.onFinished(std::move(finished)); }
  // How the last watched run ended: "finish: ..." as the autoplay prints it, or why it stopped.
  const std::string& lastWatch() const { return lastWatch_; }
  bool lastWatchAsRecorded() const { return lastAsRecorded_; }

 private:
  struct Watch;
  enum class Control { None, Hold, Restart, Speed1, Speed2, Speed4 };
  static constexpr std::pair<const char*, Control> kBarButtons[] = {{"Hold", Control::Hold},
                                                                    {"Speed1", Control::Speed1},
                                                                    {"Speed2", Control::Speed2},
                                                                    {"Speed4", Control::Speed4},
                                                                    {"Restart", Control::Restart}};
  Control control(const Input& input) const;
  void onInput(Input& input);
  void beginWatch(Replay replay);
  // A board run asked for: fetched in the background, watched (or raced as the ghost) once it
  // has come.
  void pollBoardRun();
  // Puts the player's store, runs and progress back; then the page the watch began on.
  void endWatch(bool backToPage);

  Engine& engine_;
  ReplayRecorder recorder_;
  std::unique_ptr<Watch> watch_;
  std::optional<Watching::BoardRun> fetching_;
  BoardGhost ghost_;
  std::string lastWatch_;
  bool lastAsRecorded_ = false;
};

}  // namespace mz
