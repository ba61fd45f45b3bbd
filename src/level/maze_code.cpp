/*
 * Converts maze codes between number and text and decides which code a level starts with. The text
 * is seven base-31 digits, most significant first, plus a check digit that text() appends and
 * parse() compares. startSceneMazeCode takes the pinned code or draws one, records it in the
 * MazeCodes statics and reseeds the engine's random source with it.
 */
#include "level/maze_code.h"

#include <cctype>

#include "level/level_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_language.h"

namespace mz {
namespace {

constexpr uint64_t kBase = MazeCode::kAlphabet.size();
constexpr int kValueDigits = MazeCode::kLength - 1;

int digitOf(char c) {
  // The inner cast matters: std::toupper is undefined for negative char values other than EOF.
  const size_t at = MazeCode::kAlphabet.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Weighted by position, so both a wrong character and two swapped neighbours change it.
int checkDigit(const int (&digits)[kValueDigits]) {
  // The weights run from 2 to 8. Value 1 has the digits 0 0 0 0 0 0 1, so the sum is 8, the digit
  // 'A', and the code reads 2222223A.
  int sum = 0;
  for (int i = 0; i < kValueDigits; ++i) sum += digits[i] * (i + 2);
  return sum % static_cast<int>(kBase);
}

}  // namespace

std::string MazeCode::text() const {
  int digits[kValueDigits];
  uint64_t v = value % kCount;
  for (int i = kValueDigits - 1; i >= 0; --i) {
    digits[i] = static_cast<int>(v % kBase);
    v /= kBase;
  }
  std::string out;
  for (int d : digits) out += kAlphabet[d];
  out += kAlphabet[checkDigit(digits)];
  return out;
}

std::optional<MazeCode> MazeCode::parse(std::string_view text, std::string* error) {
  // In the player's language: it is shown on a level page as well as on the command line.
  auto fail = [&](const std::string& why) -> std::optional<MazeCode> {
    if (error) *error = translated(N_("bad maze code '%s': %s"), {printable(text), why});
    return std::nullopt;
  };
  if (text.size() != kLength)
    return fail(translated(N_("a code has %s characters"), {std::to_string(kLength)}));
  int digits[kValueDigits];
  uint64_t value = 0;
  for (int i = 0; i < kLength; ++i) {
    const int d = digitOf(text[i]);
    if (d < 0)
      return fail(translated(N_("'%s' is not used in codes (they use %s)"),
                             {printable(text.substr(i, 1)), std::string(kAlphabet)}));
    if (i < kValueDigits) {
      digits[i] = d;
      value = value * kBase + static_cast<uint64_t>(d);
    } else if (d != checkDigit(digits)) {
      // The check character comes last, so all seven digits are filled by now.
      return fail(translated(N_("a character is mistyped")));
    }
  }
  return MazeCode{value};
}

void MazeCodes::reset() {
  pinned.reset();
  current.reset();
  currentLevel = 0;
  lastPlayed.reset();
}

void startSceneMazeCode(Engine& engine, const std::string& sceneName) {
  const int level = levelOfScene(sceneName);
  // Restarting the same level keeps the pin; a scene that is no level has number 0 and drops a
  // level's pin.
  if (MazeCodes::pinned && MazeCodes::pinned->level != level) MazeCodes::pinned.reset();
  MazeCodes::currentLevel = level;
  if (level == 0) {
    MazeCodes::current.reset();
    return;
  }
  Random& random = engine.random();
  const MazeCode code =
      MazeCodes::pinned ? MazeCodes::pinned->code : MazeCode{random.next() % MazeCode::kCount};
  MazeCodes::current = code;
  MazeCodes::lastPlayed = MazeCodes::Pin{level, code};
  // Seeding comes after the draw above, so the level's sequence depends on the code alone, whether
  // pinned or drawn.
  random.seed(code.value);
}

std::string currentMazeCodeText() { return MazeCodes::current ? MazeCodes::current->text() : std::string(); }

}  // namespace mz
