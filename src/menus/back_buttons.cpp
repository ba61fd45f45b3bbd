/*
 * Handles presses on the buttons that leave, replay or quit, and on the one that trades coins for
 * health. A press enlarges a button, and the pointer-up handlers restore the scale. The scene
 * changes to the menus go through mayLeave(), which may hold back the first press; PlayPressed()
 * skips that check. The replay and the refill are deferred with after(), so their effects follow
 * the press by a second and half a second.
 */
#include "menus/back_buttons.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/notice_board.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/render_components.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_language.h"
#include "rules/hp.h"
#include "rules/level_clock.h"
#include "rules/score.h"
#include "rules/watching.h"

namespace mz {

void nazad::start() {
  Score_Player = engine().store().getInt("Score", Score_Player);
  engine().ads().initialize(engine().ads().settings.appId);
  RequestInterstitial();
}

void nazad::RequestInterstitial() {
  interstitial = engine().ads().createInterstitial(engine().ads().settings.interstitialUnit);
  interstitial->load(AdRequest{});
}

void nazad::enlarge(Object* o) { o->setLocalScale({1.1f, 1.1f, 1.1f}); }

// Leaving needs no second press without a clock, with a stopped one, under 250 steps or in a
// watched run. Otherwise a press at 10.0 s asks and returns false, one at 12.5 s leaves, and one
// at 14.0 s would ask afresh.
bool nazad::mayLeave() {
  const Object* clockObject = scene().find("LevelClock");
  const auto* clock = clockObject ? clockObject->getComponent<LevelClock>() : nullptr;
  if (!clock || clock->stopped() || clock->steps() < kAskAfterSteps || Watching::active) return true;
  const double now = engine().time().time;
  if (askedAt_ >= 0 && now - askedAt_ <= kConfirmSeconds) return true;
  askedAt_ = now;
  sayNotice(scene(), N_("Press again to leave: this run ends"));
  return false;
}

void nazad::onPointerDown() {
  enlarge(n1);
  if (mayLeave()) engine().loadScene("Menu");
}

void nazad::onPointerUp() {
  n1->setLocalScale({1, 1, 1});
  n2->setLocalScale({1, 1, 1});
}

void nazad::Glav() {
  enlarge(n1);
  if (mayLeave()) engine().loadScene("glav");
}

void nazad::Menu2() {
  enlarge(n1);
  if (mayLeave()) engine().loadScene("Menu2");
}

void nazad::PlayPressed() {
  enlarge(n2);
  after(1.0f, [this] {
    // An ad that has not loaded is skipped, and the current scene is reloaded either way.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    engine().loadScene(engine().sceneName());
  });
}

void resume::onPointerDown() {
  object().setLocalScale({1.2f, 1.2f, 1.2f});
  // At full health the coins would buy nothing.
  if (HP::hp >= 1.0f && !pending_) {
    sayNotice(scene(), "Health is already full");
    return;
  }
  // While a refill waits, both notices stay silent and the press ends at the next check.
  if (Score::coin < 3 && !pending_)
    sayNotice(scene(), "Need 3 coins, you have " + std::to_string(Score::coin));
  if (Score::coin < 3 || pending_) return;
  audio = object().getComponent<AudioSource>();
  if (audio) audio->playOneShot();
  pending_ = true;
  after(0.5f, [this] {
    pending_ = false;
    Score::coin -= 3;
    HP::hp = 1.0f;
  });
}

void resume::onPointerUp() { object().setLocalScale({1, 1, 1}); }

void exit::onPointerDown() {
  object().setLocalScale({1.2f, 1.2f, 1.0f});
  if (engine().app().isAndroid()) engine().app().quit();
}

void exit::onPointerUp() { object().setLocalScale({1, 1, 1}); }

void exit::update() {
  if (engine().app().isAndroid() && engine().input().keyDown(Key::Escape)) engine().app().quit();
}

}  // namespace mz
