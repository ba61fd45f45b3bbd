/*
 * A scene start hides the prompt, steps a countdown kept as text in the settings store, and shows
 * the prompt again once the count is spent and the device is online. Both buttons write a new
 * count and hide the prompt; until one is pressed the spent count stays, so the prompt returns at
 * each online start.
 */
#include "menus/rater.h"

#include <charconv>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/store/settings_store.h"

namespace mz {
namespace {

constexpr const char* kFirstTime = "FirstTimeRater";
constexpr const char* kCounter = "CounterRater";

// The whole text must be a decimal integer.
int parseCount(const std::string& text) {
  int value = 0;
  // from_chars takes no leading space or plus sign, and the end check refuses trailing text such
  // as "5x".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("not an integer: '" + text + "'");
  return value;
}

}  // namespace

void Rater::showAPIRaterFinalX() {
  raterObj = scene().findPath("Canvas/Rater");
  if (!raterObj) return;
  raterObj->setActive(false);
  showAPIRateFinal();
}

void Rater::showAPIRateFinal() {
  try {
    // The countdown steps before the network is looked at, so offline starts count too.
    if (canShowRateIt() && engine().app().reachability != Reachability::NotReachable) rateAppShow();
  } catch (const std::exception&) {
    // A countdown that is not a number shows nothing and changes nothing.
  }
}

bool Rater::canShowRateIt() {
  SettingsStore& store = engine().store();
  const std::string first = store.getString(kFirstTime, "");
  if (first == "no") {
    const int n = parseCount(store.getString(kCounter, "")) - 1;
    // With 5 stored on the first start, the next four leave 4, 3, 2 and 1; the sixth gets 0 and
    // asks.
    if (n < 1) return true;
    store.setString(kCounter, std::to_string(n));
    return false;
  }
  store.setString(kFirstTime, "no");
  store.setString(kCounter, std::to_string(initialLaunchCount));
  return false;
}

void Rater::rateAppShow() { raterObj->setActive(true); }

void Rater::btnRatingRateIt() {
  engine().store().setString(kCounter, "50");
  engine().app().openUrl(getRateURL());
  if (raterObj) raterObj->setActive(false);
}

void Rater::btnRatingRemindMeLater() {
  engine().store().setString(kCounter, std::to_string(remindLaterLaunchCount));
  if (raterObj) raterObj->setActive(false);
}

std::string Rater::getRateURL() const { return "market://details?id=" + engine().ads().settings.packageId; }

}  // namespace mz
