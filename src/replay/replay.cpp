#include "replay/replay.h"

#include <cstdio>

#include "control/controls_panel.h"
#include "control/play_preferences.h"
#include "level/level_flags.h"
#include "level/level_scene.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/store/settings_store.h"
#include "rules/assists.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"
#include "rules/score.h"

namespace mz {

std::string finishLine(int level, double seconds, long frames, int coins) {
  char line[128];
  std::snprintf(line, sizeof line, "finish: level %d in %.1f s (%ld frames), %d coins", level, seconds,
                frames, coins);
  return line;
}

ReplayRecorder::ReplayRecorder(std::filesystem::path file, Print print)
    : file_(std::move(file)), print_(std::move(print)) {}

void ReplayRecorder::onInput(Engine& engine, const Input& input) {
  if (engine.sceneLoads() != sceneLoads_) {
    finish(engine);
    sceneLoads_ = engine.sceneLoads();
    if (levelOfScene(engine.sceneName())) begin(engine);
  }
  if (recording_) record(input.state(), engine.paused());
}

void ReplayRecorder::begin(Engine& engine) {
  replay_ = Replay{};
  replay_.level = levelOfScene(engine.sceneName());
  replay_.code = currentMazeCodeText();
  replay_.coins = Score::coin;
  // The first frame's time, already advanced: the player sets the same at the same moment.
  replay_.startTime = engine.time().time;
  replay_.startFrame = engine.time().frameCount;
  replay_.screen = engine.screenSize();
  // Taken before the level's components start: what they will find.
  replay_.controlsShown = !engine.store().hasKey(ControlsPanel::kShownOnceKey);
  replay_.zoom = playPreferences(engine).cameraZoom;
  replay_.assists = assistsChangingPlay(engine.store());
  replay_.ads = engine.ads().state(engine.time().time);
  frames_ = 0;
  finishesAtStart_ = LastFinish::finishes;
  recording_ = true;
}

void ReplayRecorder::finish(Engine& engine) {
  if (!recording_) return;
  recording_ = false;
  if (LastFinish::finishes == finishesAtStart_ || !LastFinish::run) return;
  replay_.frames = frames_;
  replay_.steps = LastFinish::run->steps;
  replay_.coinsTaken = LastFinish::run->coins;
  replay_.deaths = LastFinish::run->deaths;
  const std::string text = formatReplay(replay_);
  runStore(engine).setReplay(LastFinish::run->id, text);
  if (finished_) finished_(*LastFinish::run, text);
  if (file_.empty()) return;
  try {
    saveReplay(file_, replay_);
    if (print_) print_("replay of level " + std::to_string(replay_.level) + " written to " + file_.string());
  } catch (const ReplayError& e) {
    if (print_) print_(e.what());
  }
}

void ReplayRecorder::end(Engine& engine) { finish(engine); }

void ReplayPlayer::begin(Engine& engine) {
  LevelFlags::select(replay_.level);
  MazeCodes::pin(replay_.level, *MazeCode::parse(replay_.code));
  Score::coin = replay_.coins;
  // The store cannot forget a key: a store that has it is made to forget by its owner (a
  // watch's scratch copy); an empty one (--replay) lacks it already.
  if (!replay_.controlsShown) engine.store().setInt(ControlsPanel::kShownOnceKey, 1);
  playPreferences(engine).cameraZoom = replay_.zoom;
  setAssists(engine.store(), replay_.assists);
  engine.loadSceneNow("level" + std::to_string(replay_.level));
  // The controls list is for whoever plays: it works as recorded but shows nothing.
  if (Object* help = engine.scene()->find("HelpCanvas"))
    if (auto* list = help->getComponent<ControlsPanel>()) list->playBack();
  sceneLoads_ = engine.sceneLoads();
  finishesAtStart_ = LastFinish::finishes;
  frame_ = 0;
  next_ = 0;
}

void ReplayPlayer::onInput(Engine& engine, Input& input) {
  if (done_) return;
  if (engine.sceneLoads() != sceneLoads_ || frame_ > replay_.frames) {
    done_ = true;
    finished_ = LastFinish::finishes > finishesAtStart_ && LastFinish::run;
    const bool finished = finished_;
    run_ = finished ? *LastFinish::run : FinishedRun{};
    const FinishedRun& run = run_;
    asRecorded_ = finished && frame_ == replay_.frames && run.steps == replay_.steps &&
                  run.coins == replay_.coinsTaken && run.deaths == replay_.deaths;
    // Time and frames as the autoplay counts them: from the level's first frame to the first
    // frame of the scene after it.
    report_ = finished
                  ? finishLine(replay_.level,
                               engine.time().time - engine.time().deltaTime - replay_.startTime + 1.0 / 60,
                               frame_, run.coins)
                  : "replay: the run did not finish";
    if (!asRecorded_) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "\nreplay: differs from the recording: %ld frames, step %ld, %d coins, %d deaths; "
                    "recorded %ld, %ld, %d, %d",
                    frame_, run.steps, run.coins, run.deaths, replay_.frames, replay_.steps,
                    replay_.coinsTaken, replay_.deaths);
      report_ += line;
    }
    return;
  }
  if (frame_ == 0) {
    engine.time().time = replay_.startTime;
    engine.time().frameCount = replay_.startFrame;
    engine.ads().restore(replay_.ads, replay_.startTime);
  }
  engine.setScreenSize(replay_.screen);
  input.restore(current_);
  ++frame_;
}

bool ReplayPlayer::operator()(Engine& engine) {
  // Before the frame: whether it runs paused decides whether its time moves.
  while (next_ < replay_.changes.size() && replay_.changes[next_].frame == frame_) {
    current_ = replay_.changes[next_].input;
    paused_ = replay_.changes[next_++].paused;
  }
  if (!done_) engine.setPaused(paused_);
  return !done_;
}

}  // namespace mz
