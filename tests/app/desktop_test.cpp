// The desktop game driven as a person drives it: SDL events pushed into a real (offscreen)
// window's queue, read by the game's own event pump, a store on disk between runs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/options.h"
#include "app/replay_session.h"
#include "app/runner.h"
#include "control/controls.h"
#include "control/play_preferences.h"
#include "game/game_setup.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "level/online_boards.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/net/player_key.h"
#include "platform/physics/physics.h"
#include "platform/store/settings_prefs.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_space.h"
#include "platform/ui/ui_system.h"
#include "rules/finish.h"
#include "rules/ghost.h"
#include "rules/hp.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"
#include "rules/score.h"
#include "rules/watching.h"
#include "support/run_game.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

// One run of the game on a data folder: a fresh engine as a new process would make it.
class Desktop {
 public:
  using Step = std::function<void(Engine&)>;

  // Key bindings are static and outlive an engine, so they are reset first; otherwise a binding
  // changed by an earlier run would look as if it had been read from disk. The fixed seed gives
  // the runs the same starting point.
  explicit Desktop(const fs::path& dir) {
    Controls::resetToDefaults();  // what a new process starts with
    Log log;
    log.setQuiet(true);
    EngineConfig config;
    config.assetDir = MAZEROLL_ASSET_DIR;
    config.seed = 7;
    config.store = SettingsStore::open(dir, log);
    engine_ = makeGameEngine(std::move(config));
    engine_->log().setQuiet(true);
  }
  // Writes pending changes out, so that a second Desktop on the same folder finds them. Closing
  // the scope of one Desktop and making another therefore stands for quitting and starting again.
  ~Desktop() { engine_->store().flush(); }
  Engine& engine() { return *engine_; }

  // Schedules `step` before frame `frame`; events it pushes are read in that frame.
  void at(long frame, Step step) { steps_.emplace(frame, std::move(step)); }

  // Runs before each frame's scheduled steps, as the game's own drivers do.
  void drive(std::function<bool(Engine&)> driver) { driver_ = std::move(driver); }

  // `fps` shown frames a second: below 60 several game frames run for each one drawn, and the
  // events pushed by a step are read by the first game frame after the next draw.
  void run(const std::string& scene, long frames, int fps = 60) {
    if (const int level = scene.rfind("level", 0) == 0 ? std::stoi(scene.substr(5)) : 0)
      LevelFlags::select(level);
    engine_->loadSceneNow(scene);
    Options options;
    options.mode = Options::Mode::Offscreen;
    options.frames = frames;
    options.fps = fps;
    options.sizeGiven = true;
    long frame = 0;
    runWindowed(*engine_, options, [&](Engine& e) {
      auto [first, last] = steps_.equal_range(frame);
      if (driver_) driver_(e);
      for (auto it = first; it != last; ++it) it->second(e);
      ++frame;
      return true;
    });
  }

 private:
  std::unique_ptr<Engine> engine_;
  std::multimap<long, Step> steps_;
  std::function<bool(Engine&)> driver_;
};

// SDL gives null while no GL context is current, so the helpers that need a window id are meant to
// be called from steps during run().
SDL_Window* window() { return SDL_GL_GetCurrentWindow(); }

// A full tap: press and release enter the queue together and are read in the same frame. The game
// must therefore react to the press itself, not to a key that is still down when the frame ends.
void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
}

// Pushes one half of a tap. After a press the key stays down until a release is pushed, which is
// what steering needs.
void pushKeyHeld(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(window());
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// The pad counterpart of pushKey, with press and release together. Controller events carry no
// window id.
void pushPadButton(SDL_GameControllerButton button) {
  for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
}

void pushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window());
  e.window.event = event;
  SDL_PushEvent(&e);
}

// A left click at the centre of a shown UI element, in window coordinates.
void pushClick(Engine& engine, const std::string& path) {
  Object* o = engine.scene()->findPath(path);
  // ASSERT leaves this helper, not the test: the failure is recorded, no click is pushed, and the
  // run goes on to its later steps.
  ASSERT_NE(o, nullptr) << path << " is not shown";
  const Vec2 c = uiFrameOf(*o).screenRect().center();
  int h = 0;
  SDL_GetWindowSize(window(), nullptr, &h);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Marks a single click; SDL counts 2 for a double click.
    e.button.clicks = 1;
    e.button.x = static_cast<int>(c.x);
    // UI rectangles measure y upwards from the bottom of the window, SDL measures it downwards
    // from the top. In a window 600 high, a centre at y 150 becomes 450.
    e.button.y = h - static_cast<int>(c.y);
    SDL_PushEvent(&e);
  }
}

// Reads the raw bytes. A file that cannot be opened gives an empty string, so two missing files
// would compare equal; callers check that the files were written before comparing them.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing object or one without Text gives a placeholder with the path in it, so that a failed
// comparison shows what was not found.
std::string text(Engine& engine, const std::string& path) {
  Object* o = engine.scene()->findPath(path);
  const Text* t = o ? o->getComponent<Text>() : nullptr;
  return t ? t->text : "<no text at " + path + ">";
}

// Gives an empty string when nothing has the focus, so a comparison with a name simply fails.
std::string focusedName(Engine& engine) {
  const Object* o = engine.scene()->system<UiSystem>()->focused();
  return o ? o->name() : "";
}

bool shown(Engine& engine, const std::string& path) { return engine.scene()->findPath(path) != nullptr; }

// The list of controls opens only by itself on a player's very first level.
void markControlsListSeen(const fs::path& dir) {
  auto store = SettingsStore::open(dir, *std::make_unique<Log>());
  // Stores the mark that the list has been seen. This has to happen before the Desktop under test
  // opens the folder; otherwise the list could open by itself and take the key presses meant for
  // the pause or death panel.
  store->setInt("ControlsPanelShown", 1);
  store->flush();
}

// A bot's finished run of level 1 (seed 3), as a board would hand it out; empty when the bot
// could not record it.
std::string botRunOfLevel1(const fs::path& dir) {
  const fs::path file = dir / "run.replay";
  const auto recorded = test::runGame(
      MAZEROLL_BIN, "--headless --mute --data-dir " + (dir / "bot").string() +
                        " --scene level1 --autoplay --levels 1 --seed 3 --record " + file.string());
  EXPECT_EQ(recorded.code, 0) << recorded.output;
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep parallel processes and the tests of this fixture
    // apart. Within one test the folder stays, so several Desktops can share it.
    dir_ = fs::temp_directory_path() / ("mazeroll-desktop-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The steps note what they see in locals and the checks follow after run(), so one timeline tells
// the whole story: roll, pause, compare a second later, resume.
TEST_F(DesktopTest, EscapePausesTheLevelAndResumesIt) {
  Desktop game(dir_);
  double pausedTime = 0;
  Vec3 pausedBall{0};
  bool pausedAtOnce = false, stillPaused = false, resumed = false, panelShown = false, ballMoved = false;
  Vec3 startBall{0};
  game.at(1, [&](Engine& e) {
    startBall = e.scene()->find("Player")->position();
    // W is never released, so a pause that did not hold the ball would let it roll on between the
    // two samples.
    pushKeyHeld(SDLK_w, true);  // rolling when the pause comes
  });
  // The ball starts rolling once the level's start hold is over.
  game.at(120, [&](Engine& e) {
    ballMoved = glm::length(e.scene()->find("Player")->position() - startBall) > 0.05f;
    pushKey(SDLK_ESCAPE);
  });
  // Two frames after the key: it was read in frame 120, and the gap lets the pause and its panel
  // take effect before they are sampled.
  game.at(122, [&](Engine& e) {
    pausedAtOnce = e.paused();
    panelShown = e.scene()->findPath("PauseCanvas/Panel") != nullptr;
    pausedTime = e.time().time;
    pausedBall = e.scene()->find("Player")->position();
    ASSERT_TRUE(screenshotHook()((dir_ / "a.png").string()));
  });
  game.at(182, [&](Engine& e) {  // a second later
    // The comparisons are exact on purpose. A paused game takes no step at all, so even a tiny
    // difference in clock or position is an error.
    stillPaused =
        e.paused() && e.time().time == pausedTime && e.scene()->find("Player")->position() == pausedBall;
    ASSERT_TRUE(screenshotHook()((dir_ / "b.png").string()));
    pushKey(SDLK_ESCAPE);
  });
  // 28 frames after the second Escape is about 0.47 s at 60 frames a second, enough to pass the
  // 0.3 s asked for if the clock runs again.
  game.at(210, [&](Engine& e) { resumed = !e.paused() && e.time().time > pausedTime + 0.3; });
  game.run("level1", 211);
  EXPECT_TRUE(ballMoved);
  EXPECT_TRUE(pausedAtOnce);
  EXPECT_TRUE(panelShown);
  EXPECT_TRUE(stillPaused) << "the clock or the ball moved while paused";
  EXPECT_EQ(readFile(dir_ / "a.png"), readFile(dir_ / "b.png")) << "the view changed while paused";
  EXPECT_TRUE(resumed);
}

// Controls on the pause panel, reached with keys: the list shows above the panel, takes the
// focus, and Escape closes it back to the panel with the game still paused.
TEST_F(DesktopTest, ControlsFromThePausePanelShowAboveItAndEscapeReturnsToIt) {
  markControlsListSeen(dir_);
  Desktop game(dir_);
  game.at(5, [](Engine&) { pushKey(SDLK_ESCAPE); });
  game.at(7, [](Engine&) { pushKey(SDLK_DOWN); });  // shows the focus on Resume
  // Six chances, at frames 9 to 19, to move the focus down. Once it is on Controls no more keys
  // are sent, so the test does not depend on how many buttons lie between.
  for (int i = 0; i < 6; ++i)
    game.at(9 + 2 * i, [](Engine& e) {
      if (focusedName(e) != "Controls") pushKey(SDLK_DOWN);
    });
  std::string focusedBefore;
  game.at(21, [&](Engine& e) {
    focusedBefore = focusedName(e);
    pushKey(SDLK_RETURN);
  });
  bool listShown = false, listOnTop = false, paused = false;
  std::string focusedOnList;
  game.at(23, [&](Engine& e) {
    listShown = shown(e, "HelpCanvas/Panel");
    paused = e.paused() && shown(e, "PauseCanvas/Panel");
    const Object* pauseBox = e.scene()->findPath("PauseCanvas/Panel/Box");
    // Asks the UI which element a pointer at the middle of the pause box would hit. Both boxes
    // cover that point, so the answer tells which one is on top.
    const Object* hit = e.scene()->system<UiSystem>()->elementAt(uiFrameOf(*pauseBox).screenRect().center());
    listOnTop = hit == e.scene()->findPath("HelpCanvas/Panel/Box");
    // The first Down on the list shows where its focus is. If the focus had stayed on the panel
    // below, the name read two frames later would be one of its buttons.
    pushKey(SDLK_DOWN);
  });
  game.at(25, [&](Engine& e) {
    focusedOnList = focusedName(e);
    pushKey(SDLK_ESCAPE);
  });
  bool backOnPanel = false;
  game.at(27, [&](Engine& e) {
    backOnPanel = !shown(e, "HelpCanvas/Panel") && e.paused() && shown(e, "PauseCanvas/Panel");
  });
  // Opens the list again with the mouse. After that two Escapes are needed: the one at frame 30
  // closes the list, the one at 32 resumes the game.
  game.at(28, [](Engine& e) { pushClick(e, "PauseCanvas/Panel/Box/Controls"); });
  bool clickedOpen = false;
  game.at(30, [&](Engine& e) {
    clickedOpen = shown(e, "HelpCanvas/Panel") && e.paused();
    pushKey(SDLK_ESCAPE);
  });
  game.at(32, [](Engine&) { pushKey(SDLK_ESCAPE); });
  bool resumed = false;
  game.at(34, [&](Engine& e) {
    resumed = !e.paused() && !shown(e, "PauseCanvas/Panel") && !shown(e, "HelpCanvas/Panel");
  });
  game.run("level1", 35);
  EXPECT_EQ(focusedBefore, "Controls");
  EXPECT_TRUE(listShown);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(listOnTop) << "the controls list is drawn under the pause panel";
  EXPECT_EQ(focusedOnList, "Box") << "the focus stayed on the hidden pause panel";
  EXPECT_TRUE(backOnPanel);
  EXPECT_TRUE(clickedOpen);
  EXPECT_TRUE(resumed) << "the second Escape resumes";
}

// The death panel with keys only and with a game pad only: the first press shows the focus,
// then it moves to "Continue for 3 coins" and presses it.
TEST_F(DesktopTest, TheDeathPanelIsDrivenByKeysOrAPad) {
  // The same script for both devices: `show` makes the focus visible, `down` moves it and `press`
  // activates what it is on.
  struct Way {
    const char* name;
    std::function<void()> show, down, press;
  };
  const std::vector<Way> ways = {
      {"keys", [] { pushKey(SDLK_DOWN); }, [] { pushKey(SDLK_DOWN); }, [] { pushKey(SDLK_RETURN); }},
      {"pad", [] { pushPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
       [] { pushPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
       [] { pushPadButton(SDL_CONTROLLER_BUTTON_A); }},
  };
  markControlsListSeen(dir_);
  // Both rounds use the same folder, so the second starts with what the first stored. Coins and
  // health are set anew at frame 20, which keeps the expected numbers the same.
  for (const Way& way : ways) {
    Desktop game(dir_);
    bool dead = false;
    std::string firstFocus, pressedFocus;
    game.at(20, [](Engine&) {
      // These are static game values, set directly to get a death without playing for it. Five
      // coins are enough for the price of 3 and leave 5 - 3 = 2.
      Score::coin = 5;
      HP::hp = 0;
    });
    game.at(22, [&](Engine& e) {
      // Death shows in two places: the panel is up and the ball's visual is gone. The check for
      // being alive again looks for the reverse.
      dead = shown(e, "Canvas/Pole") && !shown(e, "Player/Visual");
      way.show();
    });
    game.at(24, [&](Engine& e) {
      firstFocus = focusedName(e);
      // The focus may begin on the video button or on PayCoins. Moving down from PayCoins would
      // leave the button the test wants.
      if (firstFocus != "PayCoins") way.down();  // past "Watch video to continue" when it shows
    });
    game.at(26, [&](Engine& e) {
      pressedFocus = focusedName(e);
      way.press();
    });
    bool alive = false;
    game.at(28, [&](Engine& e) { alive = !shown(e, "Canvas/Pole") && shown(e, "Player/Visual"); });
    game.run("level1", 29);
    EXPECT_TRUE(dead) << way.name;
    EXPECT_TRUE(firstFocus == "kino" || firstFocus == "PayCoins") << way.name << ": " << firstFocus;
    EXPECT_EQ(pressedFocus, "PayCoins") << way.name;
    EXPECT_TRUE(alive) << way.name;
    EXPECT_EQ(Score::coin, 2) << way.name;
  }
}

// Killed by the damage key just short of the exit strip, the ball is held towards it: it neither
// moves nor finishes. Continued for 3 coins, the same held key takes it out.
TEST_F(DesktopTest, ADeadBallNeitherRollsNorFinishesUntilItIsContinued) {
  markControlsListSeen(dir_);
  MazeCodes::pin(1, *MazeCode::parse("PW7HWAZS"));
  Desktop game(dir_);
  const int finishesBefore = LastFinish::finishes;
  const Vec3 start{-6, 0.5f, 9};  // on the floor west of the maze, east of it the west strip
  auto ball = [](Engine& e) -> Object& { return *e.scene()->find("Player"); };
  game.at(2, [&](Engine& e) {
    Score::coin = 3;
    ball(e).getComponent<Rigidbody>()->movePosition(start);
  });
  for (long frame : {100, 102, 104, 106}) game.at(frame, [](Engine&) { pushKey(SDLK_k); });
  bool dead = false;
  Vec3 stood{0};
  game.at(110, [&](Engine& e) {
    dead = shown(e, "Canvas/Pole") && !shown(e, "Player/Visual");
    stood = ball(e).position();
    pushKeyHeld(SDLK_d, true);  // east, towards the strip
  });
  Vec3 heldFor3s{0};
  bool finishedDead = true;
  std::string sceneDead;
  game.at(290, [&](Engine& e) {
    finishedDead = LastFinish::finishes != finishesBefore;
    sceneDead = e.sceneName();
    if (sceneDead != "level1") return;  // the finish went back to the page
    heldFor3s = ball(e).position();
    pushClick(e, "Canvas/Pole/PayCoins");
  });
  game.at(420, [](Engine&) { pushKeyHeld(SDLK_d, false); });
  game.run("level1", 421);
  MazeCodes::pinned.reset();
  EXPECT_TRUE(dead) << "four presses of K empty health";
  EXPECT_NEAR(stood.x, start.x, 0.05f);
  EXPECT_NEAR(heldFor3s.x, stood.x, 1e-4f) << "the dead ball rolled";
  EXPECT_NEAR(heldFor3s.z, stood.z, 1e-4f);
  ASSERT_FALSE(finishedDead) << "a dead ball finished the level";
  ASSERT_EQ(sceneDead, "level1");
  EXPECT_EQ(Score::coin, 0) << "the continue was paid";
  EXPECT_EQ(LastFinish::finishes, finishesBefore + 1) << "the continued ball reaches the strip";
  ASSERT_TRUE(LastFinish::run);
  EXPECT_EQ(LastFinish::run->deaths, 1);
}

TEST_F(DesktopTest, LosingFocusOrMinimisingPausesTheLevel) {
  // Each event gets a game of its own, so a pause caused by one cannot hide that the other does
  // nothing.
  for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    Desktop game(dir_);
    bool paused = false;
    game.at(10, [&](Engine&) { pushWindowEvent(away); });
    // Offscreen runs never sleep, so the minimised frame comes round again.
    game.at(12, [&](Engine& e) {
      paused = e.paused();
      pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
      pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    game.run("level1", 13);
    EXPECT_TRUE(paused) << int(away);
  }
}

TEST_F(DesktopTest, AKeyReboundInSettingsSteersAfterARestart) {
  {
    // This Desktop lives in its own block: its end flushes the new binding to disk before the next
    // one starts.
    Desktop game(dir_);
    game.at(5, [](Engine&) { pushKey(SDLK_ESCAPE); });
    game.at(8, [](Engine& e) { pushClick(e, "PauseCanvas/Panel/Box/Settings"); });
    game.at(11, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/Keys"); });
    game.at(14, [](Engine& e) { pushClick(e, "SettingsCanvas/KeysPage/Box/SteerForward/Change"); });
    game.at(17, [](Engine&) { pushKey(SDLK_i); });
    game.at(20, [](Engine& e) {
      // The pad binding has to survive the change of key: the keyboard half is replaced, DpadUp
      // stays.
      EXPECT_EQ(text(e, "SettingsCanvas/KeysPage/Box/SteerForward/Value"), "I / Pad DpadUp");
      // Ends the run as closing the window would, well before its 100 frames are used up.
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    game.run("level1", 100);
    EXPECT_TRUE(game.engine().app().quitRequested());
  }
  ASSERT_EQ(Controls::binding(Action::SteerForward).keys, (std::vector<Key>{Key::I}));
  Controls::resetToDefaults();

  // Starts a new game, holds one key from frame 3 and returns how far the ball is from its start
  // at frame 150. The steps write to locals of this call, which is fine because run() ends before
  // it returns.
  auto rolled = [&](SDL_Keycode key) {
    Desktop game(dir_);
    Vec3 start{0}, end{0};
    game.at(3, [&](Engine& e) {
      start = e.scene()->find("Player")->position();
      pushKeyHeld(key, true);
    });
    game.at(150, [&](Engine& e) { end = e.scene()->find("Player")->position(); });  // past the start hold
    game.run("level1", 151);
    return glm::length(end - start);
  };
  // The limits lie well apart: more than 0.3 counts as steered, and below 0.05 leaves room for a
  // ball that merely settles.
  EXPECT_GT(rolled(SDLK_i), 0.3f) << "the rebound key does not steer";
  EXPECT_LT(rolled(SDLK_w), 0.05f) << "the old key still steers";
}

// The paused game draws again only when something happens, so the Keys page must show every
// key in the frame it opens.
TEST_F(DesktopTest, TheKeysPageOpenedFromThePauseShowsTheKeysAtOnce) {
  markControlsListSeen(dir_);
  Desktop game(dir_);
  std::string forward, damage;
  game.at(5, [](Engine&) { pushKey(SDLK_ESCAPE); });
  game.at(8, [](Engine& e) { pushClick(e, "PauseCanvas/Panel/Box/Settings"); });
  game.at(11, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/Keys"); });
  game.at(13, [&](Engine& e) {
    forward = text(e, "SettingsCanvas/KeysPage/Box/SteerForward/Value");
    damage = text(e, "SettingsCanvas/KeysPage/Box/Damage/Value");
  });
  game.run("level1", 14);
  EXPECT_EQ(forward, "W, Up / Pad DpadUp");
  EXPECT_EQ(damage, "K");
}

TEST_F(DesktopTest, VolumeAndFullscreenSurviveARestart) {
  {
    Desktop game(dir_);
    game.at(5, [](Engine&) { pushKey(SDLK_F11); });
    game.at(8, [](Engine& e) { pushClick(e, "Canvas/Settings"); });
    // Two clicks on music and one on effects. The results 80 and 90 fit steps of 10 down from 100,
    // and the different counts would reveal the two volumes being swapped.
    game.at(11, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/RowMusicVolume/Less"); });
    game.at(14, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/RowMusicVolume/Less"); });
    game.at(17, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/RowEffectsVolume/Less"); });
    game.at(20, [](Engine& e) { EXPECT_EQ(text(e, "SettingsCanvas/Panel/Box/RowMusicVolume/Value"), "80"); });
    game.run("glav", 21);
  }
  Desktop game(dir_);
  // Read before run(), so the values must have been loaded while the engine was made.
  EXPECT_EQ(game.engine().preferences().musicVolume, 80);
  EXPECT_EQ(game.engine().preferences().effectsVolume, 90);
  EXPECT_TRUE(game.engine().preferences().fullscreen);
  bool fullscreen = false;
  // Checks the real window and not just the preference. The mask shares a bit with SDL's other
  // fullscreen mode, so either kind counts.
  game.at(2,
          [&](Engine&) { fullscreen = (SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; });
  game.run("glav", 3);
  EXPECT_TRUE(fullscreen);
}

// Assists are off until turned on in the settings; on, a level runs at half speed, the damage
// key K takes no health, and a finished run is kept with its assists and says it earns no medal.
TEST_F(DesktopTest, AssistsTurnedOnInTheSettingsChangeTheLevelAndMarkTheRun) {
  const std::vector<std::string> rows = {"RowAssistSlower", "RowAssistNoDamage", "RowAssistShowTheWay"};
  {
    Desktop game(dir_);
    std::vector<std::string> before, after;
    game.at(5, [](Engine& e) { pushClick(e, "Canvas/Settings"); });
    game.at(8, [&](Engine& e) {
      for (const auto& row : rows) before.push_back(text(e, "SettingsCanvas/Panel/Box/" + row + "/Value"));
      pushClick(e, "SettingsCanvas/Panel/Box/RowAssistSlower/More");
    });
    game.at(10, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/RowAssistNoDamage/More"); });
    game.at(12, [&](Engine& e) {
      for (const auto& row : rows) after.push_back(text(e, "SettingsCanvas/Panel/Box/" + row + "/Value"));
    });
    game.run("glav", 13);
    EXPECT_EQ(before, (std::vector<std::string>{"Off", "Off", "Off"}));
    EXPECT_EQ(after, (std::vector<std::string>{"On", "On", "Off"}));
  }
  markControlsListSeen(dir_);
  Desktop game(dir_);
  game.engine().exchange<RunStore>(RunStore::open(game.engine().store(), game.engine().log()));
  float levelSpeed = 0, health = 0;
  std::string panel;
  game.at(3, [](Engine&) { pushKey(SDLK_k); });
  game.at(6, [&](Engine& e) {
    levelSpeed = e.app().gameSpeed;
    health = HP::hp;
    e.scene()->findPath("Finish/West")->getComponent<finish>()->onTriggerEnter(*e.scene()->find("Player"));
  });
  game.at(8, [&](Engine& e) { panel = text(e, "Canvas/FinishPanel"); });
  game.run("level1", 9);
  EXPECT_EQ(levelSpeed, 0.5f);
  EXPECT_EQ(health, 1.0f) << "the damage key took health with no damage on";
  EXPECT_NE(panel.find("no medal"), std::string::npos) << panel;
  ASSERT_EQ(runStore(game.engine()).fastest(1, 1).size(), 1u);
  EXPECT_EQ(runStore(game.engine()).fastest(1, 1)[0].assists, 3);
}

// "< Levels" and "Main menu" leave a level at once while its clock has barely run; once it
// has run five seconds, the first press asks and a second one leaves.
TEST_F(DesktopTest, LeavingARunningLevelAsksOnce) {
  markControlsListSeen(dir_);
  struct Case {
    const char* button;
    long pressAt;  // frames: the ball starts rolling 1.5 s in, the clock with it
    bool asks;
    const char* leavesFor;
  };
  const Case cases[] = {
      {"MenuCanvas/BackMenu", 100, false, "Menu"},
      {"MenuCanvas/BackMenu", 500, true, "Menu"},
      {"MenuCanvas/Glav", 500, true, "glav"},
  };
  for (const Case& c : cases) {
    Desktop game(dir_);
    std::string afterFirst, said, afterSecond;
    game.at(1, [](Engine&) { pushKeyHeld(SDLK_w, true); });
    game.at(c.pressAt, [&](Engine& e) { pushClick(e, c.button); });
    game.at(c.pressAt + 3, [&](Engine& e) {
      afterFirst = e.sceneName();
      said = text(e, "PauseHud/Notice");
      if (afterFirst == "level1") pushClick(e, c.button);
    });
    game.at(c.pressAt + 6, [&](Engine& e) { afterSecond = e.sceneName(); });
    game.run("level1", c.pressAt + 7);
    pushKeyHeld(SDLK_w, false);
    EXPECT_EQ(afterFirst, c.asks ? "level1" : c.leavesFor) << c.button << " at " << c.pressAt;
    if (c.asks) {
      EXPECT_EQ(said, "Press again to leave: this run ends") << c.button;
    }
    EXPECT_EQ(afterSecond, c.leavesFor) << c.button << " at " << c.pressAt;
  }
}

// Collects what has the focus or which scene is loaded along the way, then compares the whole path
// at once, so a failure shows how far the keys got.
TEST_F(DesktopTest, MainMenuLevelPageAndPlayAreReachableWithKeysOnly) {
  Desktop game(dir_);
  std::vector<std::string> path;
  long frame = 2;
  // Schedules one tap and moves `frame` on by two, leaving a frame for the game to react. `k` is
  // captured by value because the step runs long after this call has returned.
  auto key = [&](SDL_Keycode k) { game.at(frame, [k](Engine&) { pushKey(k); }), frame += 2; };
  key(SDLK_DOWN);  // shows the focus on the first control: "Levels 1-20"
  // Shares its frame with the Return added next and runs before it: Down goes out at frame 2, and
  // at frame 4 the focus is noted and then Return is pushed.
  game.at(frame, [&](Engine& e) { path.push_back(focusedName(e)); });
  key(SDLK_RETURN);
  frame += 2;  // the page loads
  game.at(frame, [&](Engine& e) { path.push_back(e.sceneName()); });
  key(SDLK_DOWN);  // the first control of the page: level 1
  game.at(frame, [&](Engine& e) { path.push_back(focusedName(e)); });
  key(SDLK_RETURN);  // selects it
  // Down until PLAY has the focus, then Enter.
  for (int i = 0; i < 4; ++i)
    game.at(frame + 2 * i, [](Engine& e) {
      if (focusedName(e) != "Play") pushKey(SDLK_DOWN);
    });
  // The four tries took frames 12, 14, 16 and 18, so PLAY is checked and pressed at frame 20 and
  // the level is looked for at 170.
  frame += 8;
  game.at(frame, [&](Engine& e) {
    path.push_back(focusedName(e));
    pushKey(SDLK_RETURN);
  });
  game.at(frame + 150, [&](Engine& e) { path.push_back(e.sceneName()); });  // after the 2 s wait
  game.run("glav", frame + 151);
  EXPECT_EQ(path, (std::vector<std::string>{"Page1", "Menu", "Level1", "Play", "level1"}));
}

// A code typed on a level page starts the selected level on that maze; a mistyped one says so.
TEST_F(DesktopTest, ALevelStartsFromACodeTypedOnItsPage) {
  Desktop game(dir_);
  std::vector<std::string> seen;
  long frame = 5;
  game.at(frame++, [](Engine& e) { pushClick(e, "Canvas/Scroll/Strip/Level1"); });
  // Schedules one key a frame and leaves `frame` at the next free one, so calls follow each other
  // without overlapping.
  auto type = [&](const std::string& keys) {
    for (char c : keys) {
      // SDL's codes for letters and digits are their lower-case ASCII values, so other characters
      // are used directly. The cast matters because tolower is undefined for negative values.
      const SDL_Keycode k = c == '\b'   ? SDLK_BACKSPACE
                            : c == '\r' ? SDLK_RETURN
                                        : std::tolower(static_cast<unsigned char>(c));
      game.at(frame++, [k](Engine&) { pushKey(k); });
    }
  };
  // Eight keys fill frames 6 to 13; the field is read at 15, before the Return pushed in that same
  // frame. The code is typed in lower case and is expected in capitals.
  type("pw7hwazt");
  game.at(frame + 1, [&](Engine& e) { seen.push_back(text(e, "Canvas/Code/Field")); });
  ++frame;
  type("\r");
  game.at(frame + 1,
          [&](Engine& e) { seen.push_back(text(e, "NoticeCanvas/Notice") + " / " + e.sceneName()); });
  frame += 2;
  // Backspace removes the wrong T and S takes its place, so the field must have kept its text
  // after the refusal. PW7HWAZS differs from the refused code in this one character.
  type("\bs\r");
  game.at(frame + 1, [&](Engine& e) { seen.push_back(e.sceneName() + " " + currentMazeCodeText()); });
  game.run("Menu", frame + 2);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"PW7HWAZT", "Bad maze code 'PW7HWAZT': a character is mistyped / Menu",
                                      "level1 PW7HWAZS"}));
}

// "Again: this maze" on the finish panel starts the level again on its code at once; on the
// level page it types the code into the box and starts it from there.
TEST_F(DesktopTest, AgainPlaysTheSameMazeFromTheFinishPanelAndFromTheLevelPage) {
  markControlsListSeen(dir_);
  const MazeCode code = *MazeCode::parse("PW7HWAZS");
  MazeCodes::pin(1, code);
  Desktop game(dir_);
  bool offeredAtStart = true, offeredAtFinish = false;
  std::vector<std::string> seen;
  game.at(3, [&](Engine& e) {
    offeredAtStart = shown(e, "Canvas/FinishPanel/Again");
    MazeCodes::pinned.reset();  // as after a start from PLAY: the next start would draw a new code
    Object& ball = *e.scene()->find("Player");
    e.scene()->findPath("Finish/West")->getComponent<finish>()->onTriggerEnter(ball);
  });
  game.at(5, [&](Engine& e) {
    offeredAtFinish = shown(e, "Canvas/FinishPanel/Again");
    seen.push_back(text(e, "Canvas/FinishPanel/Again/Label"));
    pushClick(e, "Canvas/FinishPanel/Again");
  });
  game.at(8, [&](Engine& e) {
    seen.push_back(e.sceneName() + " " + currentMazeCodeText());
    e.loadScene("Menu");
  });
  game.at(11, [&](Engine& e) {
    seen.push_back(text(e, "Canvas/Again/Label"));
    pushClick(e, "Canvas/Again");
  });
  game.at(13, [&](Engine& e) { seen.push_back(e.sceneName() + " " + currentMazeCodeText()); });
  game.run("level1", 14);
  EXPECT_FALSE(offeredAtStart) << "offered before the level was finished";
  EXPECT_TRUE(offeredAtFinish);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Again: this maze\nLevel 1  \u00b7  PW7HWAZS", "level1 PW7HWAZS",
                                      "Again: this maze\nLevel 1  \u00b7  PW7HWAZS", "level1 PW7HWAZS"}));
}

// The code box shows a blinking bar where the next character goes, takes a code pasted with
// Ctrl+V (spaces and dashes dropped), and the page says what a code is.
TEST_F(DesktopTest, TheCodeBoxShowsACaretAndTakesAPastedCode) {
  Desktop game(dir_);
  std::set<std::string> shownWhileTyping;
  std::string pasted, help;
  game.at(3, [](Engine&) { pushKey(SDLK_p); });
  game.at(4, [](Engine&) { pushKey(SDLK_w); });
  for (int f = 6; f < 80; ++f)
    game.at(f, [&](Engine& e) { shownWhileTyping.insert(text(e, "Canvas/Code/Field")); });
  game.at(80, [&](Engine& e) {
    help = text(e, "Canvas/CodeHelp");
    pushKey(SDLK_BACKSPACE);
  });
  game.at(81, [](Engine&) { pushKey(SDLK_BACKSPACE); });
  game.at(82, [](Engine&) {
    SDL_SetClipboardText(" pw7h-wazs\n");
    pushKey(SDLK_v, KMOD_LCTRL);
  });
  game.at(84, [&](Engine& e) { pasted = text(e, "Canvas/Code/Field"); });
  game.run("Menu", 85);
  EXPECT_EQ(shownWhileTyping, (std::set<std::string>{"PW", "PW|"}));
  EXPECT_EQ(pasted, "PW7HWAZS") << "no bar once the code is whole";
  EXPECT_NE(help.find("maze code"), std::string::npos) << help;
}

TEST_F(DesktopTest, ARefusedUnlockSaysWhy) {
  {
    auto store = SettingsStore::open(dir_, *std::make_unique<Log>());
    // Three coins against a price of five: the refusal must name both numbers and leave the three
    // untouched.
    store->setInt("Score1", 3);  // three coins
    store->flush();
  }
  Desktop game(dir_);
  std::string said;
  game.at(5, [](Engine& e) { pushClick(e, "Canvas/Scroll/Strip/Level2/Unlock/Buy"); });
  game.at(8, [&](Engine& e) { said = text(e, "NoticeCanvas/Notice"); });
  game.run("Menu", 9);
  EXPECT_EQ(said, "Need 5 coins, you have 3");
  EXPECT_EQ(Score::coin, 3);
}

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// What of the level page a notice covers: the cards in view, PLAY and the code box.
std::vector<std::string> coveredByTheNotice(Engine& e) {
  const Rect notice = uiFrameOf(*e.scene()->findPath("NoticeCanvas/Notice")).screenRect();
  const Rect view = uiFrameOf(*e.scene()->findPath("Canvas/Scroll")).screenRect();
  std::vector<std::string> covered;
  for (int n = 1; n <= 20; ++n) {
    const Rect card =
        uiFrameOf(*e.scene()->findPath("Canvas/Scroll/Strip/Level" + std::to_string(n))).screenRect();
    if (overlap(card, view) && overlap(card, notice)) covered.push_back("Level" + std::to_string(n));
  }
  for (const char* other : {"Canvas/Play", "Canvas/Code", "Canvas/Sen"})
    if (shown(e, other) && overlap(uiFrameOf(*e.scene()->findPath(other)).screenRect(), notice))
      covered.push_back(other);
  return covered;
}

// After level 1, level 2 is reached but not bought: it keeps its padlock, PLAY refuses it with
// the reason the card shows, the button says what it asks and what it takes, and buying it
// takes the padlock away and lets PLAY start it. No notice covers the cards.
TEST_F(DesktopTest, AReachedLevelLooksLockedUntilItIsBought) {
  {
    auto store = SettingsStore::open(dir_, *std::make_unique<Log>());
    store->setInt("Score", 2);   // level 1 finished
    store->setInt("Score1", 5);  // five coins
    store->flush();
  }
  Desktop game(dir_);
  const std::string card = "Canvas/Scroll/Strip/Level2";
  bool padlockBefore = false, padlockAfter = true;
  std::string refused, button;
  std::vector<std::string> coveredOnRefusal, coveredOnUnlock;
  game.at(3, [&](Engine& e) { pushClick(e, card); });
  game.at(5, [&](Engine& e) {
    padlockBefore = shown(e, card + "/Lock") || shown(e, card + "/Unlock/Padlock");
    button = text(e, card + "/Unlock/Buy");
    pushClick(e, "Canvas/Play");
  });
  game.at(7, [&](Engine& e) {
    refused = text(e, "NoticeCanvas/Notice");
    coveredOnRefusal = coveredByTheNotice(e);
    pushClick(e, card + "/Unlock/Buy");
  });
  game.at(45, [&](Engine& e) {  // past the unlock's half second
    padlockAfter = shown(e, card + "/Lock") || shown(e, card + "/Unlock/Padlock");
    pushClick(e, "Canvas/Play");
  });
  game.at(47, [&](Engine& e) { coveredOnUnlock = coveredByTheNotice(e); });
  std::string scene;
  game.at(47 + 130, [&](Engine& e) { scene = e.sceneName(); });  // PLAY's two seconds
  game.run("Menu", 47 + 131);
  EXPECT_TRUE(padlockBefore) << "a level not bought shows no padlock";
  EXPECT_EQ(button, "Needs 5, costs 4");
  EXPECT_EQ(refused, "Unlock level 2 first");
  EXPECT_EQ(coveredOnRefusal, std::vector<std::string>{});
  EXPECT_FALSE(padlockAfter);
  EXPECT_EQ(Score::coin, 1);
  EXPECT_EQ(coveredOnUnlock, std::vector<std::string>{});
  EXPECT_EQ(scene, "level2");
}

TEST_F(DesktopTest, EscapeOnTheMainMenuAsksBeforeQuitting) {
  Desktop game(dir_);
  bool asked = false, stayed = false;
  // Escape toggles the question: it opens at frame 3, closes at 5 and opens again at 7, so that
  // Yes can be clicked at 9. The quit then ends the run long before frame 100.
  game.at(3, [](Engine&) { pushKey(SDLK_ESCAPE); });
  game.at(5, [&](Engine& e) {
    asked = e.scene()->findPath("QuitCanvas/Panel") != nullptr && !e.app().quitRequested();
    pushKey(SDLK_ESCAPE);
  });
  game.at(7, [&](Engine& e) {
    stayed = e.scene()->findPath("QuitCanvas/Panel") == nullptr;
    pushKey(SDLK_ESCAPE);
  });
  game.at(9, [](Engine& e) { pushClick(e, "QuitCanvas/Panel/Box/Yes"); });
  game.run("glav", 100);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(game.engine().app().quitRequested());
}

// "Watch" on a record plays its replay in the game to the recorded finish, then returns to the
// Records view; the player's progress, settings and runs are as they were.
TEST_F(DesktopTest, WatchingARecordPlaysItAndKeepsTheRecord) {
  const auto recorded = test::runGame(MAZEROLL_BIN, "--headless --mute --data-dir " + dir_.string() +
                                                        " --scene level1 --autoplay --levels 1 --seed 3");
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  std::smatch finish;
  ASSERT_TRUE(std::regex_search(recorded.output, finish,
                                std::regex("finish: level 1 in [0-9.]+ s \\(\\d+ frames\\), \\d+ coins")))
      << recorded.output;
  auto storedRecord = [&] {
    auto store = SettingsStore::open(dir_, *std::make_unique<Log>());
    std::vector<int> values;
    for (const RecordKey& k : kRecordKeys) values.push_back(store->getInt(k.key, -1));
    return values;
  };
  const std::vector<int> before = storedRecord();
  markControlsListSeen(dir_);
  int runsBefore = 0, runsAfter = 0;
  std::string watchedScene, banner, panel;
  bool recordsReopened = false;
  {
    Desktop game(dir_);
    game.engine().exchange<RunStore>(RunStore::open(dir_, game.engine().log()));
    runsBefore = runStore(game.engine()).count();
    ReplaySession session(game.engine(), "", {});
    game.drive([&](Engine& e) { return session(e); });
    // Drawn at 6 frames a second, ten game frames each: the replay still plays every game frame
    // (as it does at any rate), and each click is read a drawn frame before the next is pushed.
    // The frame limits are those of 60 frames a second, later by the clicks' later start.
    constexpr int kFps = 6, kBatch = 60 / kFps, kLater = 7 * kBatch - 12;
    game.at(1 * kBatch, [](Engine& e) { pushClick(e, "Canvas/Scroll/Strip/Level1"); });
    game.at(3 * kBatch, [](Engine& e) { pushClick(e, "Canvas/Records"); });
    game.at(5 * kBatch, [](Engine& e) { pushClick(e, "RecordsCanvas/Panel/Box/Rows/Row1/Watch"); });
    game.at(7 * kBatch, [&](Engine& e) {
      watchedScene = e.sceneName();
      banner = text(e, "Canvas/CodeText");
    });
    game.at(5000 + kLater,
            [&](Engine& e) { ADD_FAILURE() << "still watching at frame 5000 in " << e.sceneName(); });
    // Ends the program once the watch is over and the page has started again.
    long ended = 0;
    for (long f = 7 * kBatch + 1; f < 5000 + kLater; f += kBatch)
      game.at(f, [&, f](Engine& e) {
        if (!ended && !session.lastWatch().empty() && !session.watching()) ended = f;
        if (ended && f > ended) {
          recordsReopened = shown(e, "RecordsCanvas/Panel");
          panel = e.sceneName();
          e.app().quit();
        }
      });
    game.run("Menu", 5001 + kLater, kFps);
    EXPECT_TRUE(session.lastWatchAsRecorded()) << session.lastWatch();
    EXPECT_EQ(session.lastWatch(), finish.str());
    runsAfter = runStore(game.engine()).count();
    EXPECT_EQ(Score::coin, before[2]);
  }
  EXPECT_EQ(watchedScene, "level1");
  EXPECT_NE(banner.find("Replay"), std::string::npos) << banner;
  EXPECT_EQ(panel, "Menu");
  EXPECT_TRUE(recordsReopened);
  EXPECT_EQ(runsAfter, runsBefore);
  EXPECT_EQ(storedRecord(), before);
}

// The bar over a watched run: a click on 4x runs four game frames a shown frame, Space holds
// the run still (nothing moves, the progress stands) and lets it go, Restart starts it over,
// and the run still ends as recorded.
TEST_F(DesktopTest, AWatchedRunIsHeldSpedUpAndStartedAgainFromItsBar) {
  const auto recorded = test::runGame(MAZEROLL_BIN, "--headless --mute --data-dir " + dir_.string() +
                                                        " --scene level1 --autoplay --levels 1 --seed 3");
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  markControlsListSeen(dir_);
  Desktop game(dir_);
  game.engine().exchange<RunStore>(RunStore::open(game.engine().store(), game.engine().log()));
  ReplaySession session(game.engine(), "", {});
  game.drive([&](Engine& e) { return session(e); });
  game.at(5, [](Engine& e) { pushClick(e, "Canvas/Scroll/Strip/Level1"); });
  game.at(7, [](Engine& e) { pushClick(e, "Canvas/Records"); });
  game.at(9, [](Engine& e) { pushClick(e, "RecordsCanvas/Panel/Box/Rows/Row1/Watch"); });
  bool barShown = false, heldStill = false, movesAgain = false, startedAgain = false;
  float speed = 0, progressBeforeRestart = 0;
  std::string holdLabel;
  float heldProgress = 0;
  Vec3 heldBall{0};
  game.at(60, [&](Engine& e) {
    barShown = shown(e, "ReplayCanvas/Bar");
    pushClick(e, "ReplayCanvas/Bar/Speed4");
  });
  game.at(62, [&](Engine& e) {
    speed = e.app().gameSpeed;
    pushKey(SDLK_SPACE);
  });
  game.at(64, [&](Engine& e) {
    heldProgress = Watching::progress;
    heldBall = e.scene()->find("Player")->position();
    holdLabel = text(e, "ReplayCanvas/Bar/Hold/Label");
  });
  game.at(94, [&](Engine& e) {
    heldStill =
        e.paused() && Watching::progress == heldProgress && e.scene()->find("Player")->position() == heldBall;
    pushClick(e, "ReplayCanvas/Bar/Hold");
  });
  game.at(120, [&](Engine& e) {
    movesAgain = Watching::progress > heldProgress;
    progressBeforeRestart = Watching::progress;
    pushClick(e, "ReplayCanvas/Bar/Restart");
  });
  game.at(123,
          [&](Engine&) { startedAgain = session.watching() && Watching::progress < progressBeforeRestart; });
  long ended = 0;
  for (long f = 124; f < 6000; f += 10)
    game.at(f, [&, f](Engine& e) {
      if (!ended && !session.lastWatch().empty() && !session.watching()) ended = f;
      if (ended && f > ended) e.app().quit();
    });
  game.run("Menu", 6001);
  EXPECT_TRUE(barShown);
  EXPECT_EQ(speed, 4.0f);
  EXPECT_EQ(holdLabel, "Play");
  EXPECT_TRUE(heldStill);
  EXPECT_TRUE(movesAgain);
  EXPECT_TRUE(startedAgain);
  EXPECT_TRUE(session.lastWatchAsRecorded()) << session.lastWatch();
  EXPECT_EQ(game.engine().app().gameSpeed, 1.0f) << "the watch's speed outlived it";
}

// Whether anything of a UI tree is drawn: an image or a text switched on.
bool drawsAnything(const Object& o) {
  const auto* image = o.getComponent<Image>();
  const auto* label = o.getComponent<Text>();
  if ((image && image->enabled()) || (label && label->enabled())) return true;
  for (const auto& child : o.children())
    if (drawsAnything(*child)) return true;
  return false;
}

// A run recorded on a player's first level opened the controls list, and a recorded click
// closed it. Watched, the list opens and takes that click as it did, but nothing of it is
// drawn, and the run ends as recorded.
TEST_F(DesktopTest, AWatchedRunNeverOpensUnderTheControlsList) {
  const auto recorded = test::runGame(MAZEROLL_BIN, "--headless --mute --data-dir " + dir_.string() +
                                                        " --scene level1 --autoplay --levels 1 --seed 3");
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  Desktop game(dir_);
  game.engine().exchange<RunStore>(RunStore::open(game.engine().store(), game.engine().log()));
  const std::vector<RunRecord> runs = runStore(game.engine()).fastest(1, 1);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_NE(runStore(game.engine()).replay(runs[0].id).find("state controls 1"), std::string::npos)
      << "the recorded run did not open the list";
  ReplaySession session(game.engine(), "", {});
  game.drive([&](Engine& e) { return session(e); });
  // Drawn at 6 frames a second, as in the watch above: each click is read before the next.
  constexpr int kFps = 6, kBatch = 60 / kFps, kLast = 5000 + 7 * kBatch;
  game.at(1 * kBatch, [](Engine& e) { pushClick(e, "Canvas/Scroll/Strip/Level1"); });
  game.at(3 * kBatch, [](Engine& e) { pushClick(e, "Canvas/Records"); });
  game.at(5 * kBatch, [](Engine& e) { pushClick(e, "RecordsCanvas/Panel/Box/Rows/Row1/Watch"); });
  long framesOpen = 0, framesDrawn = 0, ended = 0;
  bool closed = false;
  for (long f = 5 * kBatch + 1; f < kLast; ++f)
    game.at(f, [&, f](Engine& e) {
      if (session.watching() && e.sceneName() == "level1") {
        Object* list = e.scene()->findPath("HelpCanvas/Panel");
        if (list) {
          ++framesOpen;
          if (drawsAnything(*list)) ++framesDrawn;
        } else if (framesOpen) {
          closed = true;
        }
      }
      if (!ended && !session.lastWatch().empty() && !session.watching()) ended = f;
      if (ended && f > ended) e.app().quit();
    });
  game.run("Menu", kLast + 1, kFps);
  EXPECT_GT(framesOpen, 0) << "the list never opened in the watched run";
  EXPECT_TRUE(closed) << "the recorded click did not close the list";
  EXPECT_EQ(framesDrawn, 0);
  EXPECT_TRUE(session.lastWatchAsRecorded()) << session.lastWatch();
}

}  // namespace
}  // namespace mz

namespace mz {
namespace {

// Boards as a server would have them: one board for every maze, and a run's replay on request.
class FakeBoards : public OnlineBoards {
 public:
  OnlineBoard shownBoard;
  std::string replay;  // what the server holds for every run
  std::vector<long long> fetched;
  std::optional<SharedRun> lastShared;
  OnlineBoard board(int, const std::string&) override { return shownBoard; }
  std::optional<SharedRun> shared(int, const std::string&) const override { return lastShared; }
  void fetchReplay(long long run) override {
    fetched.push_back(run);
    ready_ = BoardReplay{run, replay, ""};
  }
  std::optional<BoardReplay> takeReplay() override { return std::exchange(ready_, std::nullopt); }
  int deletes = 0;
  void deleteRuns() override { ++deletes; }
  OnlineDeletion deletion() const override {
    return deletes ? OnlineDeletion{OnlineDeletion::State::Deleted, 3, ""} : OnlineDeletion{};
  }

 private:
  std::optional<BoardReplay> ready_;
};

// "Share my runs" is off until the player clicks it on in Settings, which says what it sends.
TEST_F(DesktopTest, ShareMyRunsIsOffUntilClickedOnInSettings) {
  bool offAtFirst = false;
  std::string hintOff, hintOn;
  {
    Desktop game(dir_);
    game.at(3, [&](Engine& e) {
      offAtFirst = !playPreferences(e).shareRuns;
      pushClick(e, "Canvas/Settings");
    });
    game.at(6, [&](Engine& e) {
      hintOff = text(e, "SettingsCanvas/Panel/Box/ShareHint");
      pushClick(e, "SettingsCanvas/Panel/Box/RowShareRuns/More");
    });
    game.at(8, [&](Engine& e) { hintOn = text(e, "SettingsCanvas/Panel/Box/ShareHint"); });
    game.run("glav", 9);
    EXPECT_EQ(text(game.engine(), "SettingsCanvas/Panel/Box/RowShareRuns/Value"), "On");
  }
  EXPECT_TRUE(offAtFirst);
  EXPECT_EQ(hintOff, "Share my runs is off: nothing is sent");
  EXPECT_NE(hintOn.find("board server"), std::string::npos) << hintOn;
  auto store = SettingsStore::open(dir_, *std::make_unique<Log>());
  EXPECT_EQ(store->getInt("settings.shareRuns", 0), 1);
}

// The name and the server address are typed into the online page of the Settings (Shift for
// capitals, Ctrl+V pastes) and kept by Enter; after a restart they are there. A name or address
// that cannot be used says why beside its field and is not kept.
TEST_F(DesktopTest, ANameAndServerTypedInSettingsAreKeptAndBadOnesRefusedWithTheReason) {
  const std::string page = "SettingsCanvas/OnlinePage/Box/";
  std::string nameShown, nameSaid, serverSaid, badNameSaid, badServerSaid;
  bool settingsHidden = false;
  {
    Desktop game(dir_);
    game.at(3, [](Engine& e) { pushClick(e, "Canvas/Settings"); });
    game.at(5, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/Online"); });
    game.at(7, [&](Engine& e) {
      settingsHidden = !shown(e, "SettingsCanvas/Panel");
      pushKeyHeld(SDLK_LSHIFT, true);
    });
    game.at(8, [](Engine&) { pushKey(SDLK_a); });
    game.at(9, [](Engine&) { pushKeyHeld(SDLK_LSHIFT, false); });
    game.at(10, [](Engine&) { pushKey(SDLK_d); });
    game.at(11, [](Engine&) { pushKey(SDLK_a); });
    game.at(12, [](Engine&) { pushKey(SDLK_SPACE); });
    game.at(13, [](Engine&) { pushKey(SDLK_2); });
    game.at(14, [&](Engine& e) { pushClick(e, page + "Server"); });
    game.at(16, [](Engine&) {
      SDL_SetClipboardText("http://boards.example:8080\n");
      pushKey(SDLK_v, KMOD_LCTRL);
    });
    game.at(18, [](Engine&) { pushKey(SDLK_RETURN); });
    game.at(20, [&](Engine& e) {
      nameSaid = text(e, page + "NameMessage");
      serverSaid = text(e, page + "ServerMessage");
      if (const char* shot = std::getenv("MAZEROLL_TEST_SHOT")) screenshotHook()(shot);
    });
    game.run("glav", 21);
  }
  EXPECT_TRUE(settingsHidden) << "the settings' own page stays under the online page";
  EXPECT_EQ(nameSaid, "Kept: your runs show under this name");
  EXPECT_EQ(serverSaid, "Kept: boards come from this server");
  {
    auto store = SettingsStore::open(dir_, *std::make_unique<Log>());
    EXPECT_EQ(store->getString("online.name", ""), "Ada 2");
    EXPECT_EQ(store->getString("online.server", ""), "http://boards.example:8080");
  }
  {
    Desktop game(dir_);
    game.at(3, [](Engine& e) { pushClick(e, "Canvas/Settings"); });
    game.at(5, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/Online"); });
    game.at(7, [&](Engine& e) {
      nameShown = text(e, page + "Name/Text");
      SDL_SetClipboardText("<b>");
      pushKey(SDLK_v, KMOD_LCTRL);
    });
    game.at(9, [&](Engine& e) { pushClick(e, page + "Server"); });
    for (int f = 10; f < 40; ++f) game.at(f, [](Engine&) { pushKey(SDLK_BACKSPACE); });
    game.at(41, [](Engine&) {
      SDL_SetClipboardText("ftp://boards.example");
      pushKey(SDLK_v, KMOD_LCTRL);
    });
    game.at(43, [&](Engine& e) { pushClick(e, page + "Save"); });
    game.at(45, [&](Engine& e) {
      badNameSaid = text(e, page + "NameMessage");
      badServerSaid = text(e, page + "ServerMessage");
    });
    game.run("glav", 46);
  }
  EXPECT_EQ(nameShown.substr(0, 5), "Ada 2") << nameShown;
  EXPECT_EQ(badNameSaid, "Not kept: a name holds only letters, digits, spaces and _ - .");
  EXPECT_EQ(badServerSaid, "Not kept: the address starts with http:// or https://");
  auto store = SettingsStore::open(dir_, *std::make_unique<Log>());
  EXPECT_EQ(store->getString("online.name", ""), "Ada 2");
  EXPECT_EQ(store->getString("online.server", ""), "http://boards.example:8080");
}

// "Delete my online runs" shows once a key pair exists, asks once more, then sends the delete
// and says how it went.
TEST_F(DesktopTest, DeletingOnlineRunsAsksOnceThenSaysTheResult) {
  {
    auto store = SettingsStore::open(dir_, *std::make_unique<Log>());
    store->setString("online.key", PlayerKey::make().seed);
    store->flush();
  }
  Desktop game(dir_);
  auto fake = std::make_unique<FakeBoards>();
  FakeBoards& boards = *fake;
  game.engine().parts().give<OnlineBoards>(std::move(fake));
  const std::string page = "SettingsCanvas/OnlinePage/Box/";
  std::string asked, label, result;
  int deletesAfterOne = -1;
  game.at(3, [](Engine& e) { pushClick(e, "Canvas/Settings"); });
  game.at(5, [](Engine& e) { pushClick(e, "SettingsCanvas/Panel/Box/Online"); });
  game.at(7, [&](Engine& e) { pushClick(e, page + "Delete"); });
  game.at(9, [&](Engine& e) {
    deletesAfterOne = boards.deletes;
    asked = text(e, page + "DeleteMessage");
    label = text(e, page + "Delete/Label");
    pushClick(e, page + "Delete");
  });
  game.at(11, [&](Engine& e) { result = text(e, page + "DeleteMessage"); });
  game.run("glav", 12);
  EXPECT_EQ(deletesAfterOne, 0);
  EXPECT_NE(asked.find("Click again"), std::string::npos) << asked;
  EXPECT_EQ(label, "Yes, delete them");
  EXPECT_EQ(boards.deletes, 1);
  EXPECT_EQ(result, "Deleted: 3 board entries of yours are gone");
}

// The level page's Boards lists the last maze's board with the player's rank and their last
// shared run; Watch on an entry downloads its run and plays it in the game.
TEST_F(DesktopTest, ABoardRunIsWatchedFromTheLevelPagesBoards) {
  const std::string replay = botRunOfLevel1(dir_);
  ASSERT_FALSE(replay.empty());
  const Replay run = parseReplay(replay, "the bot's run");
  markControlsListSeen(dir_);
  Desktop game(dir_);
  auto fake = std::make_unique<FakeBoards>();
  FakeBoards& boards = *fake;
  boards.shownBoard.state = OnlineBoard::State::Shown;
  boards.shownBoard.top = {{1, "Ada", run.frames, run.steps, 41}, {2, "Bob", 9000, 6000, 42}};
  boards.shownBoard.own = OnlineEntry{2, "Bob", 9000, 6000, 42};
  boards.shownBoard.count = 2;
  boards.lastShared = SharedRun{SharedRun::State::Accepted, 2, 2, "", 0};
  boards.replay = replay;
  game.engine().parts().give<OnlineBoards>(std::move(fake));
  MazeCodes::lastPlayed = MazeCodes::Pin{1, *MazeCode::parse(run.code)};
  ReplaySession session(game.engine(), "", {});
  game.drive([&](Engine& e) { return session(e); });
  std::string title, row1, row2, own, shared, watchedScene, banner;
  bool row3Shown = true;
  game.at(3, [](Engine& e) { pushClick(e, "Canvas/Boards"); });
  game.at(5, [&](Engine& e) {
    const std::string box = "BoardsCanvas/Panel/Box/";
    title = text(e, box + "Title");
    row1 = text(e, box + "Rows/Row1");
    row2 = text(e, box + "Rows/Row2");
    row3Shown = shown(e, box + "Rows/Row3");
    own = text(e, box + "Own");
    shared = text(e, box + "Shared");
    pushClick(e, box + "Rows/Row1/Watch");
  });
  game.at(9, [&](Engine& e) {
    watchedScene = e.sceneName();
    banner = text(e, "Canvas/CodeText");
  });
  game.run("Menu", 10);
  EXPECT_EQ(title, "Board of level 1, maze " + run.code);
  EXPECT_EQ(row1, "1.  Ada   " + formatClock(run.steps));
  EXPECT_EQ(row2, "2.  Bob   2:00.0");
  EXPECT_FALSE(row3Shown);
  EXPECT_EQ(own, "You: rank 2 of 2, 2:00.0");
  EXPECT_EQ(shared, "Your last run here: accepted, rank 2 of 2");
  EXPECT_EQ(boards.fetched, (std::vector<long long>{41}));
  EXPECT_EQ(watchedScene, "level1");
  EXPECT_NE(banner.find("Replay"), std::string::npos) << banner;
  EXPECT_EQ(Watching::whose, "Ada");
  session.end();
}

// "Race the fastest" plays the board's best run in a child of the game to learn its way, then
// starts its maze with that way as the ghost.
TEST_F(DesktopTest, TheFastestBoardRunRacesAsTheGhost) {
  const std::string replay = botRunOfLevel1(dir_);
  ASSERT_FALSE(replay.empty());
  const Replay run = parseReplay(replay, "the bot's run");
  markControlsListSeen(dir_);
  Desktop game(dir_);
  auto fake = std::make_unique<FakeBoards>();
  fake->shownBoard.state = OnlineBoard::State::Shown;
  fake->shownBoard.top = {{1, "Ada", run.frames, run.steps, 41}};
  fake->replay = replay;
  game.engine().parts().give<OnlineBoards>(std::move(fake));
  MazeCodes::lastPlayed = MazeCodes::Pin{1, *MazeCode::parse(run.code)};
  Ghost::raced.reset();
  ReplaySession session(game.engine(), "", {});
  session.ghost().program = MAZEROLL_BIN;
  game.drive([&](Engine& e) { return session(e); });
  game.at(3, [](Engine& e) { pushClick(e, "Canvas/Boards"); });
  game.at(5, [](Engine& e) { pushClick(e, "BoardsCanvas/Panel/Box/Race"); });
  std::string raced;
  bool following = false, started = false;
  // Read a frame after the level was loaded, once its components have started.
  for (long f = 7; f < 3000; f += 10)
    game.at(f, [&](Engine& e) {
      if (e.sceneName() != "level1") return;
      if (!std::exchange(started, true)) return;
      raced = currentMazeCodeText();
      const Object* ghost = e.scene()->find("Ghost");
      following = ghost && ghost->getComponent<Ghost>() && ghost->getComponent<Ghost>()->following();
      e.app().quit();
    });
  game.run("Menu", 3000);
  EXPECT_EQ(raced, run.code);
  EXPECT_TRUE(following);
  ASSERT_TRUE(Ghost::raced);
  EXPECT_EQ(Ghost::raced->level, 1);
  EXPECT_FALSE(Ghost::raced->path.empty());
  Ghost::raced.reset();
}

}  // namespace
}  // namespace mz
