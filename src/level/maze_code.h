#pragma once
// Maze codes: eight characters that fix a level's maze and its whole population. The shared
// random source is seeded from the code when a level scene starts, before anything in the scene
// draws from it, so the same code and level give the same maze, blocks, fire and monsters.
//
// Seven characters carry the value (31^7 codes), the eighth is a check character that catches
// a mistyped or swapped character. The alphabet leaves out 0, 1, I, L and O, which look alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mz {

class Engine;

struct MazeCode {
  static constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  static constexpr int kLength = 8;
  static constexpr uint64_t kCount = 27512614111ull;  // 31^7

  uint64_t value = 0;  // below kCount

  std::string text() const;
  // Upper or lower case; nullopt with `error` set when the text is not a code.
  static std::optional<MazeCode> parse(std::string_view text, std::string* error = nullptr);
  bool operator==(const MazeCode&) const = default;
};

// Which code the level scenes start with. A code chosen by the player (typed, the daily maze,
// a replay) holds for its level, restarts included, until another scene loads; otherwise every
// level start draws a new one.
struct MazeCodes {
  struct Pin {
    int level = 0;
    MazeCode code;
  };
  static inline std::optional<Pin> pinned;
  static inline std::optional<MazeCode> current;  // the running level's code
  static inline int currentLevel = 0;
  static inline std::optional<Pin> lastPlayed;  // the last level started and its code, for "Again"

  static void pin(int level, MazeCode code) { pinned = Pin{level, code}; }
  static void reset();
};

// Called as a scene is set up, before its objects are built: picks the code of a level scene
// and seeds the shared random from it.
void startSceneMazeCode(Engine& engine, const std::string& sceneName);

// The running level's code as shown to the player ("" outside a level), e.g. for the pause panel.
std::string currentMazeCodeText();

}  // namespace mz
