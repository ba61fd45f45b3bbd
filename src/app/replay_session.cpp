#include "app/replay_session.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "control/controls_panel.h"
#include "control/play_preferences.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "level/online_boards.h"
#include "platform/core/engine.h"
#include "platform/core/notice_board.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/store/settings_prefs.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_language.h"
#include "platform/ui/ui_space.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"
#include "rules/score.h"
#include "rules/watching.h"

namespace mz {
namespace {

// The player's settings as they stand, with whatever the watched run writes kept in memory
// on top and dropped with it.
class ScratchStore : public SettingsStore {
 public:
  explicit ScratchStore(const SettingsStore& under) : under_(under) {}
  int getInt(std::string_view key, int defaultValue) const override {
    const auto it = ints_.find(key);
    if (it != ints_.end()) return it->second;
    return strings_.count(key) || forgotten_.count(key) ? defaultValue : under_.getInt(key, defaultValue);
  }
  void setInt(std::string_view key, int value) override {
    strings_.erase(std::string(key));
    ints_[std::string(key)] = value;
  }
  std::string getString(std::string_view key, const std::string& defaultValue) const override {
    const auto it = strings_.find(key);
    if (it != strings_.end()) return it->second;
    return ints_.count(key) || forgotten_.count(key) ? defaultValue : under_.getString(key, defaultValue);
  }
  void setString(std::string_view key, const std::string& value) override {
    ints_.erase(std::string(key));
    strings_[std::string(key)] = value;
  }
  bool hasKey(std::string_view key) const override {
    return ints_.count(key) || strings_.count(key) || (under_.hasKey(key) && !forgotten_.count(key));
  }
  // Reads as never written, until it is written again.
  void forget(std::string_view key) {
    ints_.erase(std::string(key));
    strings_.erase(std::string(key));
    forgotten_.insert(std::string(key));
  }
  void endFrame() override {}
  void flush() override {}

 private:
  const SettingsStore& under_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> strings_;
  std::set<std::string, std::less<>> forgotten_;
};

// Everything of the player's that lives in memory and a level run changes.
struct PlayerState {
  int scoreLevel = Score::Score_Level, scoreLevel1 = Score::Score_Level1, coin = Score::coin;
  std::array<int, 31> bought = Score::b;
  std::array<bool, LevelFlags::kLevelCount + 1> flags = LevelFlags::l;
  std::optional<MazeCodes::Pin> pinned = MazeCodes::pinned;
  std::optional<MazeCode> code = MazeCodes::current;
  int codeLevel = MazeCodes::currentLevel;
  std::optional<MazeCodes::Pin> lastPlayed = MazeCodes::lastPlayed;
  std::optional<FinishedRun> lastRun = LastFinish::run;
  int finishes = LastFinish::finishes;
  Preferences preferences;
  PlayPreferences play;
  double time = 0;
  long frameCount = 0;

  explicit PlayerState(Engine& engine)
      : preferences(engine.preferences()),
        play(playPreferences(engine)),
        time(engine.time().time),
        frameCount(engine.time().frameCount) {}

  void restore(Engine& engine) const {
    Score::Score_Level = scoreLevel;
    Score::Score_Level1 = scoreLevel1;
    Score::coin = coin;
    Score::b = bought;
    LevelFlags::l = flags;
    MazeCodes::pinned = pinned;
    MazeCodes::current = code;
    MazeCodes::currentLevel = codeLevel;
    MazeCodes::lastPlayed = lastPlayed;
    LastFinish::run = lastRun;
    LastFinish::finishes = finishes;
    // The replayed keys may have toggled the map, the counter or fullscreen; the window's
    // place and size are the player's own doing meanwhile and stay.
    Preferences& now = engine.preferences();
    Preferences back = preferences;
    back.windowX = now.windowX;
    back.windowY = now.windowY;
    back.windowWidth = now.windowWidth;
    back.windowHeight = now.windowHeight;
    now = back;
    playPreferences(engine) = play;
    // The game clock goes on from where the player left it: routines of the next scene wait on it.
    engine.time().time = time;
    engine.time().frameCount = frameCount;
  }
};

}  // namespace

struct ReplaySession::Watch {
  Watch(Engine& engine, Replay replay) : player(std::move(replay)), saved(engine) {}
  ReplayPlayer player;
  PlayerState saved;
  std::unique_ptr<SettingsStore> store;  // the player's, set aside while watching
  std::unique_ptr<RunStore> runs;
  std::string returnTo;
  bool leave = false;
  bool restart = false;
  bool held = false;  // this frame's: the watcher's press is read during the frame
};

ReplaySession::ReplaySession(Engine& engine, std::filesystem::path recordFile, ReplayRecorder::Print print)
    : engine_(engine), recorder_(std::move(recordFile), std::move(print)) {
  engine_.setInputHook([this](Input& input) { onInput(input); });
}

ReplaySession::~ReplaySession() { engine_.setInputHook({}); }

// The watcher's controls, read from the watcher's own input before the recording replaces it:
// keys, or a press on the bar's buttons.
ReplaySession::Control ReplaySession::control(const Input& input) const {
  if (input.keyDown(Key::Space) || input.keyDown(Key::P)) return Control::Hold;
  if (input.keyDown(Key::R)) return Control::Restart;
  if (input.keyDown(Key::Num1)) return Control::Speed1;
  if (input.keyDown(Key::Num2)) return Control::Speed2;
  if (input.keyDown(Key::Num4)) return Control::Speed4;
  if (!input.pointerDown(0) || !engine_.scene()) return Control::None;
  for (const auto& [name, what] : kBarButtons)
    if (const Object* button = engine_.scene()->findPath(std::string("ReplayCanvas/Bar/") + name))
      if (uiFrameOf(*button).screenRect().contains(input.pointerDownPosition())) return what;
  return Control::None;
}

void ReplaySession::onInput(Input& input) {
  if (!watch_) {
    recorder_.onInput(engine_, input);
    return;
  }
  // Read before the recording takes the input's place: the player's own way out.
  if (input.keyDown(Key::Escape) || input.padDown(PadButton::B) || input.padDown(PadButton::Back))
    watch_->leave = true;
  switch (control(input)) {
    case Control::Hold:
      Watching::held = !Watching::held;
      break;
    case Control::Restart:
      watch_->restart = true;
      break;
    case Control::Speed1:
      Watching::speed = 1;
      break;
    case Control::Speed2:
      Watching::speed = 2;
      break;
    case Control::Speed4:
      Watching::speed = 4;
      break;
    case Control::None:
      break;
  }
  // Held, the frame runs paused on no input at all (the watcher's keys would reach the level)
  // and the recording waits where it is.
  if (watch_->held)
    input.restore(InputState{});
  else
    watch_->player.onInput(engine_, input);
}

bool ReplaySession::operator()(Engine& engine) {
  if (watch_ && watch_->restart) {
    Replay replay = watch_->player.replay();
    const int speed = Watching::speed;
    const std::string whose = Watching::whose;
    endWatch(false);
    Watching::whose = whose;
    beginWatch(std::move(replay));
    Watching::speed = speed;
  }
  if (watch_) {
    watch_->held = Watching::held;
    engine.app().gameSpeed = watch_->held ? 1.0f : static_cast<float>(Watching::speed);
    if (watch_->held)
      engine.setPaused(true);
    else if (watch_->leave || !watch_->player(engine))
      endWatch(true);
  }
  if (watch_) {
    const long frames = std::max(1L, watch_->player.replay().frames);
    Watching::progress =
        std::min(1.0f, static_cast<float>(watch_->player.frame()) / static_cast<float>(frames));
  }
  if (!watch_ && Watching::requested) {
    const long long id = *Watching::requested;
    Watching::requested.reset();
    try {
      Watching::whose.clear();
      beginWatch(parseReplay(runStore(engine_).replay(id), "run " + std::to_string(id)));
    } catch (const ReplayError& e) {
      engine_.log().error(std::string("watch: ") + e.what());
      if (engine_.scene()) sayNotice(*engine_.scene(), N_("This replay cannot be played"));
    }
  }
  pollBoardRun();
  if (!watch_) ghost_.poll(engine_);
  return true;
}

void ReplaySession::pollBoardRun() {
  OnlineBoards* boards = engine_.parts().find<OnlineBoards>();
  if (!boards) {
    Watching::requestedBoardRun.reset();
    return;
  }
  if (!watch_ && !fetching_ && Watching::requestedBoardRun) {
    fetching_ = std::move(Watching::requestedBoardRun);
    Watching::requestedBoardRun.reset();
    boards->fetchReplay(fetching_->run);
    if (engine_.scene()) sayNotice(*engine_.scene(), N_("Fetching the run from the board..."));
  }
  if (!fetching_) return;
  std::optional<BoardReplay> got = boards->takeReplay();
  if (!got || got->run != fetching_->run) return;
  const Watching::BoardRun asked = std::move(*fetching_);
  fetching_.reset();
  const auto say = [&](const char* text) {
    if (engine_.scene()) sayNotice(*engine_.scene(), text);
  };
  if (!got->error.empty()) {
    engine_.log().error("watch: board run " + std::to_string(asked.run) + ": " + got->error);
    say(N_("The run could not be fetched: the board is offline"));
    return;
  }
  // Checked as a file from anywhere: it must read, and be of the maze it was listed on.
  Replay replay;
  try {
    replay = parseReplay(got->replay, "board run " + std::to_string(asked.run));
  } catch (const ReplayError& e) {
    engine_.log().error(std::string("watch: ") + e.what());
    say(N_("This replay cannot be played"));
    return;
  }
  if (replay.level != asked.level || replay.code != asked.code) {
    engine_.log().error("watch: board run " + std::to_string(asked.run) + " is of level " +
                        std::to_string(replay.level) + " " + replay.code + ", listed on level " +
                        std::to_string(asked.level) + " " + asked.code);
    say(N_("This replay cannot be played"));
    return;
  }
  if (asked.race) {
    ghost_.start(engine_, asked, got->replay);
    say(N_("Getting the ghost ready..."));
    return;
  }
  Watching::whose = asked.name;
  beginWatch(std::move(replay));
}

void ReplaySession::beginWatch(Replay replay) {
  recorder_.end(engine_);
  watch_ = std::make_unique<Watch>(engine_, std::move(replay));
  watch_->returnTo = engine_.sceneName();
  engine_.store().endFrame();  // what the player changed last is on its way before the swap
  auto scratch = std::make_unique<ScratchStore>(engine_.store());
  // The level's Score reads the coins the run began with; a first level's controls list opens.
  scratch->setInt("Score1", watch_->player.replay().coins);
  if (watch_->player.replay().controlsShown) scratch->forget(ControlsPanel::kShownOnceKey);
  watch_->store = engine_.exchange<SettingsStore>(std::move(scratch));
  watch_->runs = engine_.exchange<RunStore>(RunStore::inMemory());
  Watching::active = true;
  watch_->player.begin(engine_);
  watch_->player(engine_);  // the first frame's recorded input, before that frame runs
}

void ReplaySession::endWatch(bool backToPage) {
  const bool ended = !watch_->player.report().empty();
  lastWatch_ =
      ended ? watch_->player.report() : "watch: left at frame " + std::to_string(watch_->player.frame());
  lastAsRecorded_ = watch_->player.asRecorded();
  engine_.exchange<SettingsStore>(std::move(watch_->store));
  engine_.exchange<RunStore>(std::move(watch_->runs));
  watch_->saved.restore(engine_);
  engine_.preferences().save(engine_.store());
  playPreferences(engine_).save(engine_.store());
  engine_.setPaused(false);
  engine_.app().gameSpeed = 1;
  Watching::active = false;
  Watching::held = false;
  Watching::speed = 1;
  const bool fromBoard = !Watching::whose.empty();
  Watching::whose.clear();
  const std::string back = watch_->returnTo;
  watch_.reset();
  if (!backToPage) return;
  (fromBoard ? Watching::reopenBoards : Watching::reopenRecords) = true;
  engine_.loadSceneNow(back);
}

void ReplaySession::end() {
  if (watch_)
    endWatch(false);
  else
    recorder_.end(engine_);
}

}  // namespace mz
