#pragma once
// The level clock: counts physics steps from the player's first push to the finish, so it
// stands still whenever the physics does (a paused game) and reads the same at any frame
// rate. It also keeps the tally of the run: coins taken and deaths.

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "rules/ghost_path.h"

namespace mz {

class Motor;
class Text;

class LevelClock : public Component {
 public:
  Text* clockText = nullptr;  // "m:ss.t"
  Text* codeText = nullptr;   // the level's maze code
  Object* deathPanel = nullptr;
  Motor* motor = nullptr;       // the ball's; its first push starts the clock
  Text* finishPanel = nullptr;  // shown at the finish: the time, the level's and the maze's best

  void start() override;
  void fixedUpdate() override;
  void update() override;
  // The ball reached the finish: the clock stops for good.
  void stop();

  long steps() const { return steps_; }
  bool running() const { return running_; }
  bool stopped() const { return stopped_; }
  int coinsTaken() const { return coinsTaken_; }
  int deaths() const { return deaths_; }
  const GhostPath& path() const { return path_; }

 private:
  void tally();

  long steps_ = 0;
  bool running_ = false;
  bool stopped_ = false;
  int lastCoins_ = 0;
  int coinsTaken_ = 0;
  int deaths_ = 0;
  bool deathShown_ = false;
  int assists_ = 0;  // the assists the run is made with, as the settings had them at its start
  GhostPath path_;
};

// How the last level run ended, for the runs table and the replays; process-wide, it outlives
// the level scene.
struct FinishedRun {
  int level = 0;
  std::string code;
  long steps = 0;
  int coins = 0;
  int deaths = 0;
  long frame = 0;    // the engine frame of the finish
  long long id = 0;  // in the runs table
  int assists = 0;   // the assists it was played with (such a run never goes to a board)
};
struct LastFinish {
  static inline std::optional<FinishedRun> run;
  static inline int finishes = 0;  // how many runs finished in this process
  static void reset() {
    run.reset();
    finishes = 0;
  }
};

// Physics steps as the clock shows them: m:ss.t, tenths rounded down.
std::string formatClock(long steps);
double clockSeconds(long steps);

}  // namespace mz
