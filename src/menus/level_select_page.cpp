/*
 * Decides whether the selected level may start, and starts it in two steps. A press checks the
 * levels of the page, shows the loading overlay and schedules Wait, which checks again after the
 * delay and loads the scene. The selection is read from LevelFlags, progress and unlocks from
 * Score, so the page itself holds just its range and its scene objects.
 */
#include "menus/level_select_page.h"

#include "level/level_flags.h"
#include "menus/notice.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "rules/score.h"

namespace mz {

bool levelStartable(int n) {
  if (!LevelFlags::l[n]) return false;
  if (n == 1 || n == 21) return true;
  // The second page counts its own progress from 1: level 25 needs a Score_Level1 of at least 5
  // and b[25] equal to 1.
  const int reached = n <= 20 ? Score::Score_Level : Score::Score_Level1;
  const int needed = n <= 20 ? n : n - 20;
  return reached >= needed && Score::b[n] == 1;
}

std::string levelSceneName(int n) { return "level" + std::to_string(n); }

int LevelSelectPage::progressStep(int n) const { return first_ == 1 ? n : n - 20; }

void LevelSelectPage::start() {
  sen->setActive(true);
  Perehod->setActive(false);
  // Clears the other page's selection, so a level picked there does not stay selected beside one
  // picked here.
  LevelFlags::clearPage(first_ == 1 ? 2 : 1);
}

void LevelSelectPage::update() {
  const int progress = first_ == 1 ? Score::Score_Level : Score::Score_Level1;
  // Progress 3 hides the overlays of levels 2 and 3 on the first page, and of 22 and 23 on the
  // second. The unlock objects below go by Score::b alone, whatever the progress.
  for (int n = first_ + 1; n <= last_ && progress >= progressStep(n); ++n) z[n]->setActive(false);
  for (int n = first_ + 1; n <= last_; ++n)
    if (Score::b[n] == 1) b[n]->setActive(false);
}

// Why PLAY does nothing for the selected level, or "" when it starts.
std::string LevelSelectPage::refusal() const {
  int selected = 0;
  for (int n = first_; n <= last_ && !selected; ++n)
    if (LevelFlags::l[n]) selected = n;
  if (!selected) return "Choose a level first";
  if (selected > lastStartable_ || levelStartable(selected)) return "";
  const int progress = first_ == 1 ? Score::Score_Level : Score::Score_Level1;
  // A page's first level does not get this far, as it may start once selected, so selected - 1 is
  // on the same page.
  if (progress < progressStep(selected)) return "Finish level " + std::to_string(selected - 1) + " first";
  return "Unlock level " + std::to_string(selected) + " first";
}

void LevelSelectPage::onPointerDown() {
  object().setLocalScale({1.2f, 1.2f, 1.0f});
  if (const std::string why = refusal(); !why.empty()) Notice::say(scene(), why);
  for (int n = first_; n <= lastStartable_; ++n) {
    if (levelStartable(n)) {
      // The overlay goes with the release; the notice stays for the wait.
      const std::string loading = "Loading level " + std::to_string(n) + "\u2026";
      if (Object* label = Perehod->findChild("Label"))
        if (auto* text = label->getComponent<Text>()) text->text = loading;
      Notice::say(scene(), loading);
      Perehod->setActive(true);
      sen->setActive(false);
      after(2.0f, [this] { Wait(); });
    } else if (resetsScale_ && !LevelFlags::l[n] && n >= 12) {
      object().setLocalScale({1, 1, 1});
    }
  }
}

void LevelSelectPage::onPointerUp() {
  object().setLocalScale({2, 2, 2});
  Perehod->setActive(false);
}

void LevelSelectPage::Wait() {
  // The rules are checked again because the selection can change during the delay.
  for (int n = first_; n <= lastStartable_; ++n) {
    if (levelStartable(n))
      engine().loadScene(levelSceneName(n));
    else if (resetsScale_ && !LevelFlags::l[n] && n >= 12)
      object().setLocalScale({1, 1, 1});
  }
}

}  // namespace mz
