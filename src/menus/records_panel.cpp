#include "menus/records_panel.h"

#include <cstdio>

#include "level/level_flags.h"
#include "menus/notice.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/store/settings_runs.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/level_clock.h"

namespace mz {

std::string recordLines(const RunStore& runs, int level, int limit) {
  std::string out;
  int place = 0;
  for (const RunRecord& run : runs.fastest(level, limit)) {
    char line[160];
    std::snprintf(line, sizeof line, "%d.  %s   %s   %d coins   %d deaths   %s\n", ++place, formatClock(run.steps).c_str(),
                  run.code.c_str(), run.coins, run.deaths, run.date.substr(0, 10).c_str());
    out += line;
  }
  if (out.empty()) return N_("No finished runs yet");
  out.pop_back();
  return out;
}

void RecordsPanel::start() {
  if (panel) panel->setActive(false);
}

void RecordsPanel::Open() {
  int level = 0;
  for (int n = 1; n <= LevelFlags::kLevelCount && !level; ++n)
    if (LevelFlags::l[n]) level = n;
  if (!level) {
    Notice::say(scene(), N_("Choose a level first"));
    return;
  }
  if (auto* text = title ? title->getComponent<Text>() : nullptr) text->text = "Records of level " + std::to_string(level);
  if (auto* text = list ? list->getComponent<Text>() : nullptr) text->text = recordLines(engine().runs(), level, kShown);
  if (panel) panel->setActive(true);
}

void RecordsPanel::Close() {
  if (panel) panel->setActive(false);
}

}  // namespace mz
