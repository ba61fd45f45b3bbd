/*
 * Looks up today's maze once at start, writes its level, code and best time into two optional
 * texts, and keeps the result so that a press starts the maze the texts describe.
 */
#include "menus/daily_maze_button.h"

#include "level/level_flags.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"

namespace mz {

void DailyMazeButton::start() {
  today_ = todaysMaze();
  if (auto* text = detail ? detail->getComponent<Text>() : nullptr)
    text->text =
        translated(N_("Level %s"), {std::to_string(today_.level)}) + "  \u00b7  " + today_.code.text();
  if (auto* text = best ? best->getComponent<Text>() : nullptr) {
    const std::optional<long> steps = runStore(engine()).best(today_.level, today_.code.text());
    text->text = steps ? translated(N_("Best %s"), {formatClock(*steps)}) : N_("Not finished yet");
  }
}

void DailyMazeButton::Play() {
  LevelFlags::select(today_.level);
  // Level and code are both set before the load, so they are in place whenever the scene begins.
  MazeCodes::pin(today_.level, today_.code);
  engine().loadScene("level" + std::to_string(today_.level));
}

}  // namespace mz
