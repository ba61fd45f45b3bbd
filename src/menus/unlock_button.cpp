/*
 * A press with enough coins starts a half-second wait, after which Wait() takes the price and sets
 * the level's flag in Score. update() copies that flag to the settings store each frame, so
 * neither step saves it.
 */
#include "menus/unlock_button.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/notice_board.h"
#include "platform/store/settings_store.h"
#include "rules/score.h"

namespace mz {

void UnlockButton::onPointerDown() {
  object().setLocalScale({1.2f, 1.2f, 1.2f});
  if (pending_) return;
  if (Score::coin < kUnlockPrices[level_].needed) {
    Score::b[level_] = 0;
    sayNotice(scene(), "Need " + std::to_string(kUnlockPrices[level_].needed) + " coins, you have " +
                           std::to_string(Score::coin));
    return;
  }
  audio = object().getComponent<AudioSource>();
  if (audio) audio->playOneShot();
  pending_ = true;
  after(0.5f, [this] { Wait(); });
}

void UnlockButton::Wait() {
  pending_ = false;
  // With 5 coins, level 2 passes the check and leaves 1.
  Score::coin -= kUnlockPrices[level_].taken;
  Score::b[level_] = 1;
}

void UnlockButton::onPointerUp() { object().setLocalScale({1, 1, 1}); }

void UnlockButton::update() { engine().store().setInt(key_, Score::b[level_]); }

}  // namespace mz
