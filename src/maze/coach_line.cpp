/*
 * Shows or hides the coaching text on each update, judging by the stored key first, then the zoom
 * and the hint line, and last the level clock.
 */
#include "maze/coach_line.h"

#include "control/cameramotor.h"
#include "maze/hint_renderer.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/store/settings_store.h"
#include "rules/assists.h"
#include "rules/level_clock.h"

namespace mz {

void CoachLine::start() {
  if (line) line->setActive(false);
  // The baseline for update(): any later difference from it counts as the zoom having been used.
  if (camera) startZoom_ = camera->zoom();
}

void CoachLine::update() {
  if (!line) return;
  SettingsStore& store = engine().store();
  if (store.hasKey(kUsedKey)) {
    line->setActive(false);
    return;
  }
  // With the way-shown assist on, the hint is drawn by itself, not by the player.
  const bool hintUsed = HintRenderer && HintRenderer->shown() && !(assistsOn(store) & kAssistShowTheWay);
  const bool used = (camera && camera->zoom() != startZoom_) || hintUsed;
  if (used) {
    // Once this is stored, later updates take the early return above, in other levels too.
    store.setInt(kUsedKey, 1);
    line->setActive(false);
    return;
  }
  line->setActive(clock && clock->running() && clockSeconds(clock->steps()) >= kAfterSeconds);
}

}  // namespace mz
