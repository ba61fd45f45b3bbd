#pragma once
// Asks the player now and then to rate the game: counts the starts of its scene in the
// settings store and shows the prompt at "Canvas/Rater" when the count runs out and the
// device is online.

#include <string>

#include "platform/core/component.h"

namespace mz {

class Rater : public Component {
 public:
  void start() override { showAPIRaterFinalX(); }
  void btnRatingRateIt();
  void btnRatingRemindMeLater();

 private:
  void showAPIRaterFinalX();
  void showAPIRateFinal();
  bool canShowRateIt();
  void rateAppShow();
  std::string getRateURL() const;

  int initialLaunchCount = 5;
  int remindLaterLaunchCount = 10;
  Object* raterObj = nullptr;
};

}  // namespace mz
