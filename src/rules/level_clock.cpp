/*
 * Times a run and records its end. Physics steps drive it: fixedUpdate waits for the motor's first
 * push, then samples the ball's path and counts, while tally compares the shared coin count and
 * the death panel with what it saw last. The frame update only draws the time. At the finish, stop
 * freezes the counts, stores the run with its path, publishes it in LastFinish and fills the
 * finish panel.
 */
#include "rules/level_clock.h"

#include <algorithm>
#include <cstdio>

#include "control/motor.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/assists.h"
#include "rules/par.h"
#include "rules/run_store.h"
#include "rules/score.h"
#include "rules/watching.h"

namespace mz {

std::string formatClock(long steps) {
  // A stored time can be any number: a negative one shows as 0, a huge one must not overflow.
  const long tenths = std::max(steps, 0L) / 5;  // a step is 0.02 s
  char text[32];
  // For example, 3725 steps are 745 tenths: 1 minute, 74 % 60 = 14 seconds and 5 tenths, shown as
  // 1:14.5.
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

double clockSeconds(long steps) { return static_cast<double>(steps) * Time::kFixedStep; }

void LevelClock::start() {
  // Coins carried in from earlier levels are the baseline, so they do not count as taken in this
  // run.
  lastCoins_ = Score::coin;
  assists_ = assistsOn(engine().store());
  // A watched run keeps the speed its watcher chose.
  if (!Watching::active) engine().app().gameSpeed = (assists_ & kAssistSlower) ? kSlowerGameSpeed : 1.0f;
  if (finishPanel) finishPanel->object().setActive(false);
  if (codeText)
    codeText->text = Watching::active ? translated(N_("Replay  %s  (Esc leaves)"), {currentMazeCodeText()})
                                      : currentMazeCodeText();
}

void LevelClock::fixedUpdate() {
  if (stopped_) return;
  if (!running_ && motor && motor->pushing()) running_ = true;
  if (running_) {
    // Sampled before the increment, so the path's first point belongs to step 0, where the ball
    // stood at the first push.
    if (motor) path_.sample(steps_, motor->object().position());
    ++steps_;
  }
  // Outside the running check: a coin or death before the first push counts as well.
  tally();
}

void LevelClock::tally() {
  // Spending coins (a continue) lowers the count; only rises are coins taken.
  if (Score::coin > lastCoins_)
    coinsTaken_ = addCoins(coinsTaken_, static_cast<long long>(Score::coin) - lastCoins_);
  // Follows the count down as well as up: after paying 3 of 10 coins it holds 7, so the next
  // pickup, making 8, counts as one.
  lastCoins_ = Score::coin;
  const bool dead = deathPanel && deathPanel->activeSelf();
  // Counts the panel's appearance, not the steps it stays up, so one death adds one however long
  // the player waits.
  if (dead && !deathShown_) ++deaths_;
  deathShown_ = dead;
}

void LevelClock::update() {
  if (clockText) clockText->text = formatClock(steps_);
}

void LevelClock::stop() {
  // A ball entering the finish again must not store the run twice.
  if (stopped_) return;
  // Picks up a coin or death since the last physics step, before the counts are copied into the
  // run.
  tally();
  stopped_ = true;
  FinishedRun run{MazeCodes::currentLevel,   currentMazeCodeText(), steps_, coinsTaken_, deaths_,
                  engine().time().frameCount};
  RunStore& runs = runStore(engine());
  // Read before this run is added; otherwise it could be compared with itself and would not show
  // as a new best.
  const std::optional<long> levelBest = runs.best(run.level), mazeBest = runs.best(run.level, run.code);
  const std::optional<long> par = runs.par(run.level, run.code);
  RunRecord record{0, run.level, run.code, run.steps, run.coins, run.deaths, {}, {}, path_.text()};
  record.assists = assists_;
  run.assists = assists_;
  run.id = runs.add(record);
  // Published only after add, so the copy carries its id in the runs table.
  LastFinish::run = run;
  ++LastFinish::finishes;
  if (finishPanel) {
    auto line = [&](const std::string& best, std::optional<long> steps) {
      // Without an earlier run any time is a new best; a tie is not, and shows the existing best.
      return !steps || steps_ < *steps ? translated(N_("%s: new best!"), {best})
                                       : translated(N_("%s best: %s"), {best, formatClock(*steps)});
    };
    const std::string time = translated(N_("Time %s"), {formatClock(steps_)});
    // A watched run is not the player's: its panel says whose it was instead of comparing.
    finishPanel->text = Watching::active
                            ? (Watching::whose.empty()
                                   ? translated(N_("Replay of a run from %s"), {Watching::date.substr(0, 10)})
                                   : translated(N_("Replay of the board run of %s"), {Watching::whose})) +
                                  "\n" + time
                            : time + "\n" + line(translate(N_("Level")), levelBest) + "\n" +
                                  line(translated(N_("Maze %s"), {run.code}), mazeBest);
    // Beating the bot's time on this maze earns its medal.
    if (assists_ && !Watching::active)
      finishPanel->text += "\n" + translate(N_("Made with assists: no medal"));
    else if (par && !Watching::active)
      finishPanel->text +=
          "\n" + (beatsPar(steps_, *par)
                      ? "\u2605 " + translated(N_("Medal: faster than par %s"), {formatClock(*par)})
                      : translated(N_("Par %s"), {formatClock(*par)}));
    finishPanel->object().setActive(true);
  }
}

}  // namespace mz
