#include "level/daily_maze.h"

#include "level/level_flags.h"

namespace mz {
namespace {

// splitmix64: spreads neighbouring days over the whole range of levels and codes.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

DailyMaze dailyMaze(std::chrono::year_month_day date) {
  const auto day = static_cast<uint64_t>(std::chrono::sys_days(date).time_since_epoch().count());
  const uint64_t first = mix(day);
  return {static_cast<int>(first % LevelFlags::kLevelCount) + 1, MazeCode{mix(first) % MazeCode::kCount}};
}

DailyMaze todaysMaze() {
  return dailyMaze(
      std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())));
}

}  // namespace mz
