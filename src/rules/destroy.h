#pragma once
// Death and continue, on the ball. At zero health the ball is hidden and the death panel
// shown; the player continues where the ball stood by watching a rewarded video to its
// reward or by paying coins. A dead ball stands still until then, so it can neither roll on
// unseen nor reach the exit. The ball is also held in place sideways for the first moments
// of a level. A finished level is over: health no longer counts, so a hit in the step the
// ball reaches the exit (or in the wait after it) shows no death.

#include "platform/core/component.h"
#include "platform/services/ads.h"

namespace mz {

class AudioSource;
class LevelClock;
class Rigidbody;

class destroy : public Component {
 public:
  static constexpr int kContinuePrice = 3;     // coins
  static constexpr float kHoldSeconds = 1.5f;  // sideways freeze at level start

  AudioSource* audio = nullptr;
  Object* Player = nullptr;                        // the ball's visible object
  Object* Pole = nullptr;                          // the death panel
  Object* kino = nullptr;                          // shown once a rewarded video has loaded
  Object* bue = nullptr;                           // hidden once a rewarded video has loaded
  RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the one shared instance of the process
  Rigidbody* m_Rigidbody = nullptr;

  void start() override;
  void update() override;
  // The death panel is up: the ball waits for a continue or a restart.
  bool dead() const { return dead_; }

  void Playreklama();
  void addmaneu();
  void RequestRewardBasedVideo();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded();

 private:
  void revive();
  void constrain();
  bool held_ = true;             // the start-up hold is on
  bool dead_ = false;            // shown dead, frozen in place
  LevelClock* clock_ = nullptr;  // stopped once the ball has reached the exit
  // Held for the component's life: dropping them withdraws the subscriptions, so only the
  // running level's ball hears the shared video.
  AdEvent::Token loaded_, closed_, rewarded_;
};

}  // namespace mz
