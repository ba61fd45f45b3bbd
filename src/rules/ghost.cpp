#include "rules/ghost.h"

#include "control/play_preferences.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "rules/run_store.h"
#include "rules/level_clock.h"
#include "rules/watching.h"

namespace mz {

void Ghost::start() {
  // A watched run plays alone.
  if (!Watching::active && MazeCodes::current)
    path_ = GhostPath::parse(runStore(engine()).bestPath(MazeCodes::currentLevel, currentMazeCodeText()));
  update();
}

void Ghost::update() {
  // The settings may switch it off or on again in the middle of a level.
  const bool shown = following() && playPreferences(engine()).ghost;
  if (visual && visual->activeSelf() != shown) visual->setActive(shown);
  if (shown && clock) object().setPosition(path_.at(clock->steps()));
}

}  // namespace mz
