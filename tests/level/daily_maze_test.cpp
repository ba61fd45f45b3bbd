// Today's maze follows from the date alone: pinned for a few dates, so every player and build
// of this version agrees on it.
#include <gtest/gtest.h>

#include <set>

#include "level/daily_maze.h"

namespace mz {
namespace {

using namespace std::chrono;

TEST(DailyMaze, GoldenDates) {
  const std::pair<year_month_day, std::pair<int, const char*>> golden[] = {
      {2026y / December / 23d, {30, "PW7HWAZS"}},
      {2027y / January / 1d, {17, "GARQ2MZR"}},
      {2030y / February / 28d, {15, "WYTGARSD"}},
  };
  for (const auto& [date, want] : golden) {
    const DailyMaze maze = dailyMaze(date);
    EXPECT_EQ(maze.level, want.first)
        << static_cast<int>(date.year()) << "-" << static_cast<unsigned>(date.month()) << "-"
        << static_cast<unsigned>(date.day());
    EXPECT_EQ(maze.code.text(), want.second);
  }
}

TEST(DailyMaze, EachDayItsOwnMazeOnEveryLevel) {
  std::set<std::string> codes;
  std::set<int> levels;
  for (sys_days day = sys_days(2026y / January / 1d); day < sys_days(2027y / January / 1d); day += days(1)) {
    const DailyMaze maze = dailyMaze(year_month_day(day));
    ASSERT_GE(maze.level, 1);
    ASSERT_LE(maze.level, 30);
    levels.insert(maze.level);
    codes.insert(maze.code.text());
    EXPECT_EQ(dailyMaze(year_month_day(day)), maze);
  }
  EXPECT_EQ(levels.size(), 30u);
  EXPECT_EQ(codes.size(), 365u);
}

}  // namespace
}  // namespace mz
