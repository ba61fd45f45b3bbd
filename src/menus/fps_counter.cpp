/*
 * Shows the rounded inverse of the smoothed frame time, so 0.02 s reads "50 FPS"; a pause or
 * near-zero time keeps the last text.
 */
#include "menus/fps_counter.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/store/settings_prefs.h"
#include "platform/ui/ui.h"

namespace mz {

void FpsCounter::update() {
  const float dt = engine().time().smoothDeltaTime;
  if (!engine().preferences().showFps)
    text->text.clear();
  else if (dt > 1e-4f && !engine().paused())
    text->text = std::to_string(std::lround(1 / dt)) + " FPS";
}

}  // namespace mz
