/*
 * Keeps the selection flags and the label sizes of a page in step. At start a button shows its
 * best time, and the selected one also places the strip and enlarges its label; a press rewrites
 * the flags and labels of its own page and leaves the other page's flags alone.
 */
#include "menus/level_button.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"

namespace mz {

void LevelButton::start() {
  for (const auto& child : object().children())
    if (child->name() == "Best")
      if (auto* text = child->getComponent<Text>()) {
        const std::optional<long> best = runStore(engine()).best(level_);
        // A star: some run of the level beat the par of its maze.
        text->text = best ? translated(N_("Best %s"), {formatClock(*best)}) +
                                (runStore(engine()).medal(level_) ? " \u2605" : "")
                          : "";
      }
  if (!LevelFlags::l[level_]) return;
  if (auto* strip = cam->getComponent<RectTransform>()) strip->anchoredPosition = kStripPositions[level_];
  lab[level_]->setLocalScale(kSelectedLabel);
}

void LevelButton::onPointerDown() {
  // A press on level 7 sets flag 7 and clears 1 to 6 and 8 to 20. Every lab slot in the range must
  // be filled.
  const int first = LevelFlags::pageOf(level_) == 1 ? 1 : 21;
  const int last = first == 1 ? 20 : 30;
  for (int k = first; k <= last; ++k) {
    LevelFlags::l[k] = k == level_;
    lab[k]->setLocalScale(k == level_ ? kSelectedLabel : kUnselectedLabel);
  }
}

}  // namespace mz
