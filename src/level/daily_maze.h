#pragma once
// Today's maze: a level and a maze code that follow from the UTC date alone, so every player
// gets the same one on the same day, whatever they have unlocked.

#include <chrono>

#include "level/maze_code.h"

namespace mz {

struct DailyMaze {
  int level = 0;  // 1 … 30
  MazeCode code;
  bool operator==(const DailyMaze&) const = default;
};

DailyMaze dailyMaze(std::chrono::year_month_day date);
DailyMaze todaysMaze();  // from the system clock, in UTC

}  // namespace mz
