// The replay reader refuses what no run can be (counts beyond an hour, numbers that are not
// finite or out of range), naming the file and the line, and still reads the older format.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "replay/replay_file.h"
#include "support/temp_dir.h"

namespace mz {
namespace {

// The tests write a small valid replay as text, change one place in it, and check what parseReplay
// makes of the result. An edited text goes through sealReplayText again before it is parsed.
// Refusals arrive as ReplayError, and the tests look for the reason in the message, so being
// refused for something else does not pass. The values set here appear in the text as "finish 120
// 90", "ax 0.5 -1" and so on, and the cases search for those pieces, so a change here needs the
// same change there.
Replay small() {
  Replay r;
  r.level = 3;
  r.code = "6T7S9DX2";
  r.frames = 120;
  r.steps = 90;
  InputState s;
  r.changes.push_back({0, s});
  s.axes = {0.5f, -1};
  s.pointer = {100, 200};
  s.wheel = 1;
  r.changes.push_back({10, s});
  return r;
}

// Only the first occurrence is replaced. A missing piece throws std::logic_error, which the
// ReplayError handlers do not catch, so a case that no longer matches the sample fails instead of
// testing an unedited text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no '" + from + "' in the sample");
  return text.replace(at, from.size(), to);
}

TEST(ReplayBounds, RefusesWhatNoRunCanBeNamingTheLine) {
  const std::string good = formatReplay(small());
  const std::string platform = std::string("platform ") + thisPlatform();
  // The bounds are tried just past their edge where they have one: 216000 frames is an hour at 60
  // a second, so 216001 is refused. Clock steps may not exceed frames, so 121 fails against 120,
  // and frames count from 0, so an input change at frame 120 is already too late. Where the
  // message shows 1.0000000150474662e+30, that is 1e30 rounded to the nearest float.
  const struct {
    std::string from, to, why;
  } cases[] = {
      {"finish 120 90", "finish 9223372036854775807 90",
       "run.replay:11: frames 9223372036854775807 is out of"},
      {"finish 120 90", "finish 216001 90", "run.replay:11: frames 216001 is out of 1 … 216000"},
      {"finish 120 90", "finish 0 0", "run.replay:11: frames 0"},
      {"finish 120 90", "finish 120 121", "clock steps 121"},
      {"finish 120 90 0 0", "finish 120 90 -1 0", "coins taken -1"},
      {"finish 120 90 0 0", "finish 120 90 0 2147483647", "deaths 2147483647"},
      {"coins 0", "coins 2147483647", "run.replay:6: coins 2147483647"},
      {"coins 0", "coins -5", "coins -5"},
      {"start 0 0", "start nan 0", "run.replay:7: start time nan"},
      {"start 0 0", "start inf 0", "start time inf"},
      {"start 0 0", "start 0 -1", "start frame -1"},
      {"screen 1280 720", "screen 1e30 1e30", "run.replay:8: screen width 1.0000000150474662e+30"},
      {"screen 1280 720", "screen 1280 -inf", "screen height -inf"},
      {"zoom 0", "zoom nan", "'nan' is not a number"},
      {"ads 0 0 0", "ads 0 inf 0", "rewarded video due in inf"},
      {"ads 0 0 0", "ads 0 0 nan", "fill nan"},
      {"ax 0.5 -1", "ax nan -1", "run.replay:13: axis nan"},
      {"ax 0.5 -1", "ax 0.5 3", "axis 3"},
      {"p 100 200", "p 100 1e30", "pointer 1.0000000150474662e+30"},
      {"w 1", "w inf", "wheel inf"},
      {"f 10", "f 120", "frame 120 out of order"},
      {platform, "platform Linux/../x", "not a platform name"},
      {platform + "\n", "", "lacks"},
      {"level 3", "level 3 4", "run.replay:4: unexpected '4'"},
  };
  for (const auto& c : cases) {
    try {
      parseReplay(sealReplayText(replaced(good, c.from, c.to)), "run.replay");
      ADD_FAILURE() << "accepted: " << c.to;
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what() << "\nwanted: " << c.why;
    }
  }
}

TEST(ReplayBounds, ReadsFormatTwoWithoutAPlatformAndWritesItsOwn) {
  const std::string now = formatReplay(small());
  const std::string platformLine = std::string("platform ") + thisPlatform() + "\n";
  // The platform line is removed with its newline, since format 2 has no such line and an empty
  // one would be left in its place.
  const std::string old =
      sealReplayText(replaced(replaced(now, "mazeroll-replay 3", "mazeroll-replay 2"), platformLine, ""));
  const Replay r = parseReplay(old, "old.replay");
  EXPECT_EQ(r.format, 2);
  EXPECT_EQ(r.platform, "");
  EXPECT_EQ(r.frames, 120);
  ASSERT_EQ(r.changes.size(), 2u);
  EXPECT_EQ(r.changes[1].input.axes, Vec2(0.5f, -1));
  const Replay back = parseReplay(now, "new.replay");
  EXPECT_EQ(back.format, 3);
  EXPECT_EQ(back.platform, thisPlatform());
  // A platform line is only part of format 3.
  EXPECT_THROW(parseReplay(sealReplayText(replaced(now, "mazeroll-replay 3", "mazeroll-replay 2")), "x"),
               ReplayError);
}

TEST(ReplayBounds, AFileLargerThanAnyReplayIsRefusedWithoutReadingItAll) {
  test::TempDir dir("mazeroll-replay-size");
  const auto file = dir.path / "huge.replay";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string line = "f 1\n";
    // The loop stops only once the count has passed the limit, so the file is always over it. With
    // a limit of 8 bytes, the 4-byte line would be written at 0, 4 and 8, giving 12.
    for (size_t written = 0; written <= Replay::kMaxFileBytes; written += line.size()) out << line;
  }
  try {
    loadReplay(file);
    ADD_FAILURE() << "a huge file was read";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than any replay"), std::string::npos) << e.what();
  }
}

TEST(ReplayBounds, FrameLinesNeverOutnumberTheFramesClaimed) {
  // 200 frame lines under a claim of 120 frames: refused at the first line past the claim, so
  // what is kept stays within the claim and the claim within an hour.
  Replay r = small();
  r.changes.clear();
  for (long f = 0; f < 200; ++f) {
    InputState s;
    // The axis alternates between 0 and 1, so each frame's input differs from the one before it.
    s.axes = {f % 2 ? 1.0f : 0.0f, 0};
    r.changes.push_back({f, s});
  }
  try {
    parseReplay(formatReplay(r), "many.replay");
    ADD_FAILURE() << "accepted";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("many.replay:132: frame 120 out of order"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace mz
