#include "rules/finish.h"

#include "platform/core/engine.h"
#include "platform/store/settings_store.h"
#include "rules/destroy.h"
#include "rules/level_clock.h"
#include "rules/player_tag.h"
#include "rules/score.h"
#include "rules/watching.h"

namespace mz {

FinishRule finishRule(int level) {
  // Page 1 opens the level after the one finished; page 2 counts by position on its page.
  if (level <= 20) return {&Score::Score_Level, level + 1, "Menu"};
  return {&Score::Score_Level1, level - 19, "Menu2"};
}

void finish::start() {
  if (Perehod) Perehod->setActive(false);
  Ads& ads = engine().ads();
  ads.initialize(ads.settings.appId);
  interstitial = ads.createInterstitial(ads.settings.interstitialUnit);
  interstitial->load(AdRequest{});
}

void finish::onTriggerEnter(Object& other) {
  const int level = playerLevel(other.tag());
  if (level == 0) return;
  // A dead ball finishes nothing until it is continued.
  if (const auto* ball = other.getComponent<destroy>(); ball && ball->dead()) return;
  if (Perehod) Perehod->setActive(true);
  if (Object* clock = scene().find("LevelClock"))
    if (auto* c = clock->getComponent<LevelClock>()) c->stop();
  const FinishRule rule = finishRule(level);
  if (*rule.progress <= rule.atLeast) *rule.progress = rule.atLeast;  // never lowered
  after(kReturnAfter, [this, page = rule.page] {
    // A request that failed or has not completed yet is skipped; the page loads either way.
    // Watching a stored run shows none: it plays on the player's time, not as a level.
    if (interstitial && interstitial->isLoaded() && !Watching::active) interstitial->show();
    engine().loadScene(page);
  });
}

void finish::update() {
  SettingsStore& store = engine().store();
  store.setInt("Score", Score::Score_Level);
  store.setInt("Score01", Score::Score_Level1);
}

}  // namespace mz
