#include "rules/ghost.h"

#include "control/play_preferences.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"
#include "rules/watching.h"

namespace mz {

void Ghost::start() {
  // A watched run plays alone.
  if (!Watching::active && MazeCodes::current) {
    const std::string code = currentMazeCodeText();
    const bool racing = raced && raced->level == MazeCodes::currentLevel && raced->code == code;
    path_ =
        GhostPath::parse(racing ? raced->path : runStore(engine()).bestPath(MazeCodes::currentLevel, code));
  }
  update();
}

void Ghost::update() {
  // The settings may switch it off or on again in the middle of a level.
  const bool shown = following() && playPreferences(engine()).ghost;
  if (visual && visual->activeSelf() != shown) visual->setActive(shown);
  if (shown && clock) object().setPosition(path_.at(clock->steps()));
}

}  // namespace mz
