/*
 * Parses strictly, so a level has one accepted spelling: "level7" gives 7, while "level07",
 * "level7b" and "level31" give 0.
 */
#include "level/level_scene.h"

#include <charconv>

#include "level/level_flags.h"

namespace mz {

int levelOfScene(std::string_view sceneName) {
  constexpr std::string_view prefix = "level";
  if (!sceneName.starts_with(prefix)) return 0;
  const std::string_view digits = sceneName.substr(prefix.size());
  if (digits.empty() || digits.front() == '0') return 0;
  int level = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
  // from_chars stops at the first non-digit without an error, so the end check is what rejects
  // "7b".
  if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
  return level >= 1 && level <= LevelFlags::kLevelCount ? level : 0;
}

}  // namespace mz
