// Replays: the file keeps what a run read and refuses what it cannot trust; a recorded run plays
// back to the same finish at another frame rate.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/frame_pacer.h"
#include "app/replay_session.h"
#include "control/play_preferences.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "rules/run_store.h"
#include "rules/score.h"
#include "rules/watching.h"
#include "support/run_game.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// A run with a value in each part of the format the tests damage or compare. The refusal cases
// search for its exact text, such as "zoom 40" or "ax 0.1", so changing a value here means
// changing them too.
Replay sample() {
  Replay r;
  r.level = 7;
  r.code = "6T7S9DX2";
  r.coins = 12;
  // This is 6200 / 60, which has no finite decimal form. The round trip compares it with
  // EXPECT_EQ, so the text must keep enough digits to restore the same double.
  r.startTime = 103.33333333333333;
  r.startFrame = 6200;
  // Change frames count from 0, so 299 is the last one a run of 300 frames can hold.
  r.frames = 300;
  r.steps = 240;
  r.coinsTaken = 3;
  r.deaths = 1;
  r.controlsShown = true;
  r.zoom = 40;
  r.ads = {4, 0.25, 0.5};
  InputState s;
  // Each change stores a copy of the whole input state, and s is edited on between them. What is
  // not reset carries over: the held KeypadPeriod set for frame 4 is also in the changes at 5 and
  // 299.
  r.changes.push_back({0, s});
  s.axes = {0.1f, -1.0f / 3.0f};
  s.keys[static_cast<size_t>(Key::Up)] = InputState::kHeld | InputState::kDown;
  s.keys[static_cast<size_t>(Key::KeypadPeriod)] = InputState::kHeld;
  s.pads[static_cast<size_t>(PadButton::Start)] = InputState::kDown | InputState::kUp;
  r.changes.push_back({4, s});
  s.keys[static_cast<size_t>(Key::Up)] = InputState::kHeld;
  s.pointer = s.downPosition = {170.25f, 280.5f};
  s.pointerHeld = s.pointerDown = 1;
  s.wheel = -1;
  r.changes.push_back({5, s, true});
  s.pointerDown = 0;
  s.pointerUp = 1;
  s.pointerHeld = 0;
  s.upPosition = {171, 281};
  r.changes.push_back({299, s});
  return r;
}

TEST(ReplayFile, ReadsBackExactlyWhatItWrote) {
  const Replay r = sample();
  const Replay back = parseReplay(formatReplay(r), "sample");
  EXPECT_EQ(back.level, r.level);
  EXPECT_EQ(back.code, r.code);
  EXPECT_EQ(back.coins, r.coins);
  EXPECT_EQ(back.startTime, r.startTime);
  EXPECT_EQ(back.startFrame, r.startFrame);
  EXPECT_EQ(back.screen, r.screen);
  EXPECT_EQ(back.frames, r.frames);
  EXPECT_EQ(back.steps, r.steps);
  EXPECT_EQ(back.coinsTaken, r.coinsTaken);
  EXPECT_EQ(back.deaths, r.deaths);
  EXPECT_EQ(back.controlsShown, r.controlsShown);
  EXPECT_EQ(back.zoom, r.zoom);
  EXPECT_TRUE(back.ads == r.ads);
  ASSERT_EQ(back.changes.size(), r.changes.size());
  for (size_t i = 0; i < r.changes.size(); ++i) {
    EXPECT_EQ(back.changes[i].frame, r.changes[i].frame);
    EXPECT_TRUE(back.changes[i].input == r.changes[i].input) << "change " << i;
    EXPECT_EQ(back.changes[i].paused, r.changes[i].paused) << "change " << i;
  }
}

// The assists that change play ride on the state line; a run without any names none, so the
// files of such runs read as before.
TEST(ReplayFile, CarriesTheAssistsThatChangePlay) {
  Replay r = sample();
  EXPECT_EQ(formatReplay(r).find("assists"), std::string::npos);
  EXPECT_EQ(parseReplay(formatReplay(r), "sample").assists, 0);
  r.assists = 2;
  EXPECT_NE(formatReplay(r).find(" assists 2\n"), std::string::npos);
  EXPECT_EQ(parseReplay(formatReplay(r), "sample").assists, 2);
}

TEST(ReplayFile, RefusesDamagedAndForeignFiles) {
  const std::string good = formatReplay(sample());
  // The text to replace must occur in the sample: otherwise find gives npos and replace throws, so
  // a case cannot silently test an unchanged file.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  std::string flipped = good;
  // Turns "ax 0.1" into "ax 9.1", which is still a well-formed number, so only the check line can
  // give it away.
  flipped[good.find("ax 0.1") + 3] = '9';
  // The cases without sealReplayText must fail on the check line. The sealed ones get a matching
  // check again, so they reach the parser's own rules: "f 4" after "f 5" goes backwards, and "f
  // 300" lies past the last frame, 299.
  const std::pair<std::string, std::string> cases[] = {
      {"", "no check line"},
      {"hello\n", "no check line"},
      {good.substr(0, good.size() / 2), "no check line"},
      {flipped, "damaged"},
      {good.substr(0, good.find("f 5")) + good.substr(good.find("f 299")), "damaged"},
      {sealReplayText(replaced("mazeroll-replay 3", "mazeroll-replay 1")),
       "replay format 1 is not this version's (2 … 3)"},
      {sealReplayText(replaced("state controls 1 zoom 40\n", "")), "lacks"},
      {sealReplayText(replaced("ads 4 0.25 0.5\n", "")), "lacks"},
      {sealReplayText(replaced("zoom 40", "zoom 400")), "zoom 400"},
      {sealReplayText(replaced("ads 4", "ads 7")), "no rewarded video state 7"},
      {sealReplayText(replaced("simulation " + std::to_string(Replay::kSimulation), "simulation 9")),
       "another version"},
      {sealReplayText(replaced("code 6T7S9DX2", "code 6T7S9DX3")), "bad maze code"},
      {sealReplayText(replaced("level 7", "level 31")), "no level 31"},
      {sealReplayText(replaced("k Up", "k Jump")), "unknown key or button 'Jump'"},
      {sealReplayText(replaced("f 299", "f 4")), "out of order"},
      {sealReplayText(replaced("f 299", "f 300")), "out of order"},
      {sealReplayText(replaced("ax 0.1", "ax zero")), "'zero' is not a number"},
      {sealReplayText(replaced("finish 300 240 3 1\n", "")), "before the finish line"},
      {sealReplayText(good.substr(0, good.find("finish"))), "lacks"},
  };
  for (const auto& [text, why] : cases) {
    try {
      parseReplay(text, "run.replay");
      ADD_FAILURE() << "accepted: " << why;
    } catch (const ReplayError& e) {
      // The message must name the file as well as the reason.
      EXPECT_NE(std::string(e.what()).find("run.replay"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
}

class ReplayRun : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs running side by side out of each other's
  // folder.
  ReplayRun()
      : dir(std::filesystem::temp_directory_path() / ("mazeroll-replay-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~ReplayRun() override { std::filesystem::remove_all(dir); }
  // All runs of one test share the same data folder, so what one game stores can be read by the
  // next or by the test itself.
  test::GameRun game(const std::string& args) {
    return test::runGame(MAZEROLL_BIN,
                         "--headless --mute --data-dir " + (dir / "data").string() + " " + args);
  }
  // Gives the whole finish line, or an empty string if there is none. Level, time, frames and
  // coins are all in it, so comparing two of these strings compares the entire result. Callers
  // check the recorded one for emptiness, as two missing lines would also be equal.
  static std::string finishOf(const std::string& output) {
    std::smatch m;
    if (!std::regex_search(output, m,
                           std::regex("finish: level \\d+ in [0-9.]+ s \\(\\d+ frames\\), \\d+ coins")))
      return "";
    return m.str();
  }
  std::filesystem::path dir;
};

TEST_F(ReplayRun, AnAutoplayRunRecordedAt30FpsFinishesTheSameAt144And60) {
  const std::string file = (dir / "level1.replay").string();
  const auto recorded = game("--scene level1 --autoplay --levels 1 --seed 3 --fps 30 --record " + file);
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  const std::string finish = finishOf(recorded.output);
  ASSERT_FALSE(finish.empty()) << recorded.output;
  // Neither rate is the recorded 30. The game runs 60 frames a second, so at 144 some shown frames
  // run no game frame and at 60 each runs one.
  for (const char* fps : {"144", "60"}) {
    const auto replayed = game(std::string("--fps ") + fps + " --replay " + file);
    EXPECT_EQ(replayed.code, 0) << fps << ": " << replayed.output;
    EXPECT_EQ(finishOf(replayed.output), finish) << fps << ": " << replayed.output;
    EXPECT_EQ(replayed.output.find("differs"), std::string::npos) << replayed.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "mazeroll.db")) << "watching stores nothing";
}

TEST_F(ReplayRun, ADamagedFileIsAClearError) {
  const std::string file = (dir / "bad.replay").string();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the game opens it.
  std::ofstream(file) << "mazeroll-replay 1\nlevel 1\ncheck 0000000000000000\n";
  const auto run = game("--replay " + file);
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.output.find("damaged replay"), std::string::npos) << run.output;
  const auto missing = game("--replay " + (dir / "none.replay").string());
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.output.find("cannot read replay"), std::string::npos) << missing.output;
}

// The ghost is only drawn: a recorded run plays back to the same finish on the same step with
// the best run's ghost rolling beside it as without.
TEST_F(ReplayRun, TheGhostLeavesTheRunAsItWas) {
  const std::string file = (dir / "level1.replay").string();
  const auto recorded = game("--scene level1 --autoplay --levels 1 --seed 3 --record " + file);
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  const Replay replay = loadReplay(file);
  Log log;
  log.setQuiet(true);
  // The recording run also stored its path in the data folder. That path becomes the ghost below.
  const std::string way = RunStore::open(dir / "data", log)->bestPath(1, replay.code);
  ASSERT_FALSE(way.empty()) << "the finished run kept the ball's way";
  std::vector<std::string> reports;
  // Both rounds use a new engine, the same replay and the same stored run. Only the ghost
  // preference differs, so a difference between the reports can come from nothing else.
  for (const bool ghost : {true, false}) {
    test::TestEngine t;
    runStore(*t).add({0, replay.level, replay.code, replay.steps, 0, 0, "", "", way});
    playPreferences(*t).ghost = ghost;
    ReplayPlayer player(replay);
    player.begin(*t);
    t->setInputHook([&](Input& input) { player.onInput(*t, input); });
    bool followed = false;
    // The limit ends a replay that never finishes: 20000 frames at 60 a second are about 333
    // seconds of play.
    for (long frame = 0; frame < 20000 && player(*t); ++frame) {
      t->runFrame(FramePacer::kGameFrame);
      // Once seen, the ghost stays noted, as it need not be in the scene on every frame. The check
      // below works both ways: it must appear when switched on and must not when switched off.
      followed |= t->scene()->findPath("Ghost/Visual") != nullptr;
    }
    // The hook refers to player, which is destroyed before the engine at the end of the round, so
    // it is removed first.
    t->setInputHook({});
    EXPECT_TRUE(player.asRecorded()) << player.report();
    EXPECT_EQ(followed, ghost);
    reports.push_back(player.report());
  }
  EXPECT_EQ(reports[0], reports[1]);
  // Equal reports could both be wrong in the same way, so one is also held against the finish line
  // the recording game printed.
  EXPECT_NE(reports[0].find(finishOf(recorded.output)), std::string::npos) << reports[0];
}

// "Watch" in a game with progress of its own: the stored run plays to its recorded finish,
// and the player's record and runs are as before.
TEST_F(ReplayRun, AWatchedRunFinishesAsRecordedInAGameWithProgress) {
  const auto recorded = game("--scene level1 --autoplay --levels 1 --seed 3");
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  Log log;
  log.setQuiet(true);
  auto stored = RunStore::open(dir / "data", log);
  // Read before the store is handed to the engine, because stored is moved from below and the
  // run's id is still needed.
  const auto runs = stored->fastest(1, 1);
  ASSERT_EQ(runs.size(), 1u);
  test::TestEngine t;
  t->exchange<RunStore>(std::move(stored));
  t->store().setInt("Score", 2);
  t->store().setInt("Score1", 14);
  t->store().setInt("ControlsPanelShown", 1);
  // Brings the values just stored into Score, so the checks at the end can tell whether watching
  // changed them in memory or in the store.
  Score::loadRecord(t->store());
  t.load("Menu");
  ReplaySession session(*t, "", {});
  // Only leaves a request; the session picks it up when it is called in the loop.
  Watching::requested = runs[0].id;
  // The session is called before each frame. The loop ends once it reports a watched run, or at
  // the frame limit, in which case the checks below fail on the empty report.
  for (long frame = 0; frame < 20000 && session.lastWatch().empty(); ++frame) {
    session(*t);
    t->runFrame(FramePacer::kGameFrame);
  }
  session(*t);
  EXPECT_TRUE(session.lastWatchAsRecorded()) << session.lastWatch();
  EXPECT_EQ(session.lastWatch(), finishOf(recorded.output));
  EXPECT_EQ(t->sceneName(), "Menu");
  EXPECT_EQ(Score::coin, 14);
  // The default of -1 tells a lost entry from a stored number.
  EXPECT_EQ(t->store().getInt("Score1", -1), 14);
  // Still the one run that was recorded: watching it must not add another.
  EXPECT_EQ(runStore(*t).count(), 1);
}

}  // namespace
}  // namespace mz
