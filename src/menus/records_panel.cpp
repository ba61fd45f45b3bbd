/*
 * Fills the overlay from the run store each time it opens and keeps the runs in shown_, so that a
 * row's index finds its run again when it is to be watched. watch() starts nothing itself: it
 * leaves the run's id and date in Watching, where reopenRecords later makes start() open the panel
 * again.
 */
#include "menus/records_panel.h"

#include "level/level_flags.h"
#include "platform/core/engine.h"
#include "platform/core/notice_board.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"
#include "rules/watching.h"

namespace mz {

std::string recordLine(int place, const RunRecord& run) {
  return translated(N_("%s.  %s   %s   %s coins   %s deaths   %s"),
                    {std::to_string(place), formatClock(run.steps), run.code, std::to_string(run.coins),
                     std::to_string(run.deaths), run.date.substr(0, 10)});
}

void RecordsPanel::start() {
  if (panel) panel->setActive(false);
  // Back from watching one of the runs.
  if (Watching::reopenRecords) {
    // Cleared first, so a later start does not open the panel again.
    Watching::reopenRecords = false;
    Open();
  }
}

void RecordsPanel::Open() {
  int level = 0;
  // The lowest level whose flag is set wins; 0 means none is.
  for (int n = 1; n <= LevelFlags::kLevelCount && !level; ++n)
    if (LevelFlags::l[n]) level = n;
  if (!level) {
    sayNotice(scene(), N_("Choose a level first"));
    return;
  }
  if (auto* text = title ? title->getComponent<Text>() : nullptr)
    text->text = translated(N_("Records of level %s"), {std::to_string(level)});
  shown_ = runStore(engine()).fastest(level, kShown);
  if (auto* text = list ? list->getComponent<Text>() : nullptr)
    text->text = shown_.empty() ? N_("No finished runs yet") : "";
  for (size_t i = 0; rows && i < kShown; ++i) {
    Object* row = rows->findChild("Row" + std::to_string(i + 1));
    if (!row) continue;
    // With 3 runs, rows 1 to 3 show and the rest are hidden, keeping their old text.
    row->setActive(i < shown_.size());
    if (i >= shown_.size()) continue;
    if (auto* text = row->getComponent<Text>()) text->text = recordLine(static_cast<int>(i + 1), shown_[i]);
    if (Object* button = row->findChild("Watch"))
      button->setActive(!runStore(engine()).replay(shown_[i].id).empty());
  }
  if (panel) panel->setActive(true);
}

void RecordsPanel::Close() {
  if (panel) panel->setActive(false);
}

void RecordsPanel::watch(size_t index) {
  if (index >= shown_.size()) return;
  Watching::requested = shown_[index].id;
  Watching::date = shown_[index].date;
}

}  // namespace mz
