#pragma once
// The main menu's button for today's maze: shows the day's level, its code and the best time
// on that maze, and starts it with the code pinned, locked level or not.

#include "level/daily_maze.h"
#include "platform/core/component.h"

namespace mz {

class DailyMazeButton : public Component {
 public:
  Object* detail = nullptr;  // Text: "Level N · CODE"
  Object* best = nullptr;    // Text: the best time on today's maze

  void start() override;
  void Play();

 private:
  DailyMaze today_;
};

}  // namespace mz
