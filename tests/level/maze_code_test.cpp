// Maze codes: the text form, and a level started from a code builds the same maze and
// population on every machine and build of this version.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "level/level_flags.h"
#include "level/maze_code.h"
#include "maze/maze_spawner.h"
#include "support/test_engine.h"

namespace mz {
namespace {

TEST(MazeCode, TextRoundTripsAndCatchesTypos) {
  for (uint64_t value : {uint64_t{0}, uint64_t{1}, uint64_t{12345678}, MazeCode::kCount - 1}) {
    const std::string text = MazeCode{value}.text();
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(MazeCode::parse(text), MazeCode{value}) << text;
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(MazeCode::parse(lower), MazeCode{value}) << lower;
  }
  const std::string good = MazeCode{987654321}.text();
  std::string wrongChar = good;
  wrongChar[3] = wrongChar[3] == 'X' ? 'Y' : 'X';
  std::string swapped = good;
  std::swap(swapped[1], swapped[2]);
  ASSERT_NE(swapped, good);
  const std::pair<std::string, std::string> bad[] = {
      {"", "8 characters"},
      {"ABCDEFGHJ", "8 characters"},
      {"ABCD0FGH", "'0' is not used"},
      {"ABCDIFGH", "'I' is not used"},
      {"ABCD-FGH", "'-' is not used"},
      {wrongChar, "mistyped"},
      {swapped, "mistyped"},
  };
  for (const auto& [text, why] : bad) {
    std::string error;
    EXPECT_FALSE(MazeCode::parse(text, &error)) << text;
    EXPECT_NE(error.find("bad maze code '" + text + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
  // A control character is shown escaped: a NUL would cut the message short, a line break split it.
  std::string error;
  EXPECT_FALSE(MazeCode::parse(std::string("ABC\0\nFGH", 8), &error));
  EXPECT_NE(error.find("bad maze code 'ABC\\x00\\x0aFGH': '\\x00' is not used"), std::string::npos) << error;
  EXPECT_EQ(error.find('\0'), std::string::npos) << error;
}

// Every input the maze-code fuzzer kept: a code that parses reads back as itself.
TEST(MazeCode, FuzzRegressionInputsReadBackOrAreRefused) {
  for (const auto& entry : std::filesystem::directory_iterator(MAZEROLL_FUZZ_REGRESSIONS "/maze_code")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const std::optional<MazeCode> code = MazeCode::parse(text, &error);
    if (!code) {
      EXPECT_FALSE(error.empty()) << entry.path();
      continue;
    }
    EXPECT_EQ(MazeCode::parse(code->text()), code) << entry.path();
  }
}

// A fingerprint of what a level start built: the maze's walls and exit, and the place of every
// spawned block, fire and monster.
uint64_t levelFingerprint(int level, const std::string& code, uint64_t engineSeed = 99) {
  test::TestEngine t(engineSeed);
  LevelFlags::select(level);
  MazeCodes::pin(level, *MazeCode::parse(code));
  t.load("level" + std::to_string(level));
  t.frames(1);
  EXPECT_EQ(currentMazeCodeText(), code);
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](const std::string& s) {
    for (unsigned char c : s) hash = (hash ^ c) * 1099511628211ull;
  };
  const Maze& maze = *t.find("Maze").getComponent<MazeSpawner>()->maze;
  for (int x = 0; x < maze.Width; ++x)
    for (int y = 0; y < maze.Height; ++y)
      mix(std::string(1, char('0' + maze.cell(x, y).WallLeft + 2 * maze.cell(x, y).WallBottom)));
  mix(std::to_string(maze.finishPosition.x) + "," + std::to_string(maze.finishPosition.y));
  for (const auto& root : t.scene().roots()) {
    const std::string& name = root->name();
    if (name.rfind("kub", 0) != 0 && name.rfind("fire", 0) != 0 && name.rfind("monster", 0) != 0) continue;
    // Monsters move from their first frame; their place at spawn is not kept.
    const Vec3 p = name.rfind("monster", 0) == 0 ? Vec3(0) : root->position();
    char line[96];
    std::snprintf(line, sizeof line, "%s %.3f %.3f %.3f;", name.c_str(), p.x, p.y, p.z);
    mix(line);
  }
  return hash;
}

TEST(MazeCode, PinnedCodesBuildTheSameLevelEverywhere) {
  struct Golden {
    int level;
    const char* code;
    uint64_t fingerprint;
  };
  const Golden cases[] = {
      {1, "22222222", 14016071465752530446ull},
      {7, "6T7S9DX2", 4922938270919747004ull},
      {21, "22QMQGMH", 1945320444290602618ull},
      {30, "ZZZZZZZW", 12293275152356298305ull},
  };
  for (const auto& c : cases)
    EXPECT_EQ(levelFingerprint(c.level, c.code), c.fingerprint) << "level " << c.level << " " << c.code;
  // Whatever the random source drew before the level started plays no part.
  EXPECT_EQ(levelFingerprint(7, "6T7S9DX2", 12345), cases[1].fingerprint);
}

TEST(MazeCode, EveryLevelStartWithoutAPinDrawsANewCode) {
  test::TestEngine t(5);
  LevelFlags::select(3);
  t.load("level3");
  const std::string first = currentMazeCodeText();
  t.load("level3");
  EXPECT_EQ(first.size(), 8u);
  EXPECT_NE(currentMazeCodeText(), first);
  MazeCodes::pin(3, *MazeCode::parse(first));
  t.load("level3");
  t.load("level3");  // a restart keeps the chosen maze
  EXPECT_EQ(currentMazeCodeText(), first);
  t.load("Menu");
  EXPECT_EQ(currentMazeCodeText(), "");
  EXPECT_FALSE(MazeCodes::pinned);
}

}  // namespace
}  // namespace mz
