/*
 * Polls the settings store each frame and rewrites the line only when the problem differs from the
 * last one shown, clearing it once there is none.
 */
#include "menus/saving_notice.h"

#include "platform/store/settings_store.h"

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"

namespace mz {

void SavingNotice::update() {
  std::string problem = engine().store().savingProblem();
  if (problem == shown_) return;
  text->text = problem.empty() ? std::string() : translated(N_("Progress is not being saved: %s"), {problem});
  shown_ = std::move(problem);
}

}  // namespace mz
