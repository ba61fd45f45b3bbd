#include "rules/destroy.h"

#include "platform/core/engine.h"
#include "platform/core/notice_board.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "rules/hp.h"
#include "rules/level_clock.h"
#include "rules/score.h"

namespace mz {

void destroy::start() {
  m_Rigidbody = object().getComponent<Rigidbody>();
  if (Object* o = scene().find("LevelClock")) clock_ = o->getComponent<LevelClock>();
  Ads& ads = engine().ads();
  ads.initialize(ads.settings.appId);
  rewardBasedVideo = &ads.rewardBasedVideo();
  loaded_ = rewardBasedVideo->OnAdLoaded.subscribe([this] { HandleRewardBasedVideoLoaded(); });
  closed_ = rewardBasedVideo->OnAdClosed.subscribe([this] { HandleRewardBasedVideoClosed(); });
  rewarded_ = rewardBasedVideo->OnAdRewarded.subscribe([this] { HandleRewardBasedVideoRewarded(); });
  // The ball may drop onto the floor but not drift sideways while the level settles.
  after(kHoldSeconds, [this] {
    held_ = false;
    constrain();
  });
  constrain();
}

void destroy::update() {
  if (HP::hp > 0 || (clock_ && clock_->stopped())) return;
  if (Pole) Pole->setActive(true);
  if (Player) Player->setActive(false);
  if (!dead_) {
    dead_ = true;
    constrain();
  }
}

// Dead, the ball stands still whatever pushes it; held, it may only fall; else it is free.
void destroy::constrain() {
  if (!m_Rigidbody) return;
  if (dead_)
    m_Rigidbody->setConstraints(constraints::FreezePositionX | constraints::FreezePositionY |
                                constraints::FreezePositionZ | constraints::FreezeRotation);
  else if (held_)
    m_Rigidbody->setConstraints(constraints::FreezePositionX | constraints::FreezePositionZ);
  else
    m_Rigidbody->setConstraints(constraints::None);
}

void destroy::Playreklama() {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded())
    rewardBasedVideo->show();
  else
    engine().log().info("Rewarded ad is not ready yet");
}

void destroy::addmaneu() {
  if (Score::coin < kContinuePrice) {
    sayNotice(scene(), "Not enough coins to continue");
    return;
  }
  Score::coin -= kContinuePrice;
  revive();
}

void destroy::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->loadAd(AdRequest{}, engine().ads().settings.rewardedUnit);
}

void destroy::HandleRewardBasedVideoLoaded() {
  if (kino) kino->setActive(true);
  if (bue) bue->setActive(false);
}

// Requests the next video, whether or not this one was watched to its reward.
void destroy::HandleRewardBasedVideoClosed() { RequestRewardBasedVideo(); }

// Only the reward continues: a video closed early grants nothing.
void destroy::HandleRewardBasedVideoRewarded() { revive(); }

void destroy::revive() {
  HP::hp = 1.0f;
  if (Pole) Pole->setActive(false);
  if (Player) Player->setActive(true);
  if (dead_) {
    dead_ = false;
    constrain();  // it rolls on from rest, where it was hidden
  }
}

}  // namespace mz
