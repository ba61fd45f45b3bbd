#pragma once
// Leaving a level: back to a page or the main menu, replay, buy back health, quit.

#include <memory>

#include "platform/core/component.h"
#include "platform/services/ads.h"

namespace mz {

class AudioSource;
class Text;

class nazad : public Component {
 public:
  Object* n1 = nullptr;
  Object* n2 = nullptr;
  static inline int Score_Player = 0;
  Text* txt = nullptr;
  std::unique_ptr<InterstitialAd> interstitial;

  void start() override;
  void onPointerDown() override;
  void onPointerUp() override;
  void Glav();
  void Menu2();
  void PlayPressed();
  void RequestInterstitial();

  // Leaving a level whose clock has run this long asks once: the first press says what a
  // second press within kConfirmSeconds will do.
  static constexpr long kAskAfterSteps = 250;  // 5 s on the level clock
  static constexpr double kConfirmSeconds = 3.0;

 private:
  void enlarge(Object* o);
  bool mayLeave();
  double askedAt_ = -1;
};

class resume : public Component {
 public:
  AudioSource* audio = nullptr;

  void onPointerDown() override;
  void onPointerUp() override;

 private:
  // A press while a refill waits is ignored, so one refill never takes coins twice.
  bool pending_ = false;
};

class exit : public Component {
 public:
  void onPointerDown() override;
  void onPointerUp() override;
  void update() override;
};

}  // namespace mz
