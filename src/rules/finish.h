#pragma once
// The level finish: a trigger volume where the level ends. The ball entering it raises the
// progress of its level-select page and, two seconds later, returns to that page, showing an
// interstitial on the way if one has loaded.

#include <memory>

#include "platform/core/component.h"
#include "platform/services/ads.h"

namespace mz {

class finish : public Component {
 public:
  static constexpr float kReturnAfter = 2.0f;

  std::unique_ptr<InterstitialAd> interstitial;
  Object* Perehod = nullptr;  // the transition overlay

  void start() override;
  void onTriggerEnter(Object& other) override;
  void update() override;
};

// What finishing level N (1 … 30) does to the record: the progress field of its page, the
// lowest value it takes, and the page scene to return to.
struct FinishRule {
  int* progress;
  int atLeast;
  const char* page;
};
FinishRule finishRule(int level);

}  // namespace mz
