/*
 * Simulates ad loading and showing on a clock that moves only in pump(). A load draws its outcome
 * from filled() at the request and queues a completion through schedule(), which a later pump()
 * runs. beginShow() keeps one advertisement on screen until pump() passes its end or
 * closeShowing() cuts it short, and either way the stored callback learns which it was. state()
 * and restore() carry the rewarded video and the fill count from one run to another.
 */
#include "platform/services/ads.h"

#include <algorithm>
#include <utility>

namespace mz {

// The event keeps only a weak reference, so the caller must hold the token for as long as it wants
// calls.
AdEvent::Token AdEvent::subscribe(std::function<void()> handler) {
  auto token = std::make_shared<char>(0);
  entries_.push_back({token, std::move(handler)});
  return token;
}

void AdEvent::raise() {
  std::erase_if(entries_, [](const Entry& e) { return e.alive.expired(); });
  // A handler may subscribe or drop tokens; call a copy.
  const auto entries = entries_;
  // The second expiry check silences a handler whose token was dropped by one called earlier in
  // this same raise.
  for (const auto& e : entries)
    if (!e.alive.expired()) e.handler();
}

Ads::Ads() : rewarded_(*this) {}

void Ads::initialize(const std::string& /*appId*/) { initialized_ = true; }

std::unique_ptr<InterstitialAd> Ads::createInterstitial(const std::string& unitId) {
  return std::make_unique<InterstitialAd>(*this, unitId);
}

std::unique_ptr<BannerView> Ads::createBanner(const std::string& unitId) {
  return std::make_unique<BannerView>(*this, unitId);
}

bool Ads::filled() {
  // A deterministic fill: a rate of 0.5 fills every other request.
  fillAccumulator_ += std::clamp(behaviour.fillRate, 0.0f, 1.0f);
  // At a rate of 0.25 the sum reaches 1 on the fourth request, which fills and leaves 0. The small
  // tolerance absorbs rounding in the repeated addition.
  if (fillAccumulator_ >= 1.0 - 1e-9) {
    fillAccumulator_ -= 1.0;
    return true;
  }
  return false;
}

void Ads::schedule(float delay, std::function<void()> complete, int rewarded) {
  // The delay counts from the time of the last pump.
  pending_.push_back({now_ + std::max(0.0f, delay), std::move(complete), rewarded});
}

AdsState Ads::state(double now) const {
  using S = RewardBasedVideoAd::State;
  AdsState s;
  s.fill = fillAccumulator_;
  switch (rewarded_.state_) {
    case S::Loading:
      for (const Pending& p : pending_)
        if (p.rewarded) {
          s.rewarded = p.rewarded == 1 ? 1 : 4;
          // Stored relative to now, so a load due at 12.5 and saved at 12 completes at 40.5 when
          // restored at 40.
          s.rewardedDueIn = p.due - now;
        }
      break;
    case S::Loaded:
      s.rewarded = 2;
      break;
    case S::Failed:
      s.rewarded = 3;
      break;
    default:
      break;  // idle, or showing: a video on screen ends before a level starts
  }
  return s;
}

void Ads::restore(const AdsState& s, double now) {
  using S = RewardBasedVideoAd::State;
  fillAccumulator_ = s.fill;
  // Drops only the rewarded video's queued load; interstitial and banner loads stay queued.
  std::erase_if(pending_, [](const Pending& p) { return p.rewarded != 0; });
  const bool loading = s.rewarded == 1 || s.rewarded == 4;
  const S states[] = {S::Idle, S::Loading, S::Loaded, S::Failed, S::Loading};
  rewarded_.state_ = states[std::clamp(s.rewarded, 0, 4)];
  if (!loading) return;
  // The load in flight completes when and as it did in the run.
  const bool fill = s.rewarded == 1;
  pending_.push_back({now + s.rewardedDueIn,
                      [this, fill] {
                        rewarded_.state_ = fill ? S::Loaded : S::Failed;
                        if (fill) rewarded_.OnAdLoaded.raise();
                      },
                      fill ? 1 : 2});
}

void Ads::pump(double now) {
  now_ = now;
  if (showingUntil_ > 0 && now >= showingUntil_) {
    // Cleared before the callback runs, so the callback can begin another show without being
    // refused or having its own callback overwritten.
    showingUntil_ = 0;
    if (auto done = std::exchange(showDone_, nullptr)) done(true);
  }
  // Due entries leave the queue before any runs, because a completion may schedule another load
  // and grow pending_. Such a load waits for a later pump, even with no latency.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) p.complete();
}

void Ads::beginShow(const std::string& kind, std::function<void(bool)> done) {
  if (showingUntil_ > 0) return;  // one advertisement at a time
  showingKind_ = kind;
  const float seconds = kind == "rewarded" ? behaviour.showSeconds : behaviour.interstitialSeconds;
  // The minimum keeps the end time above zero, which is the value that means nothing is showing.
  showingUntil_ = now_ + std::max(0.01f, seconds);
  showDone_ = std::move(done);
}

void Ads::closeShowing() {
  if (showingUntil_ <= 0) return;
  showingUntil_ = 0;
  if (auto done = std::exchange(showDone_, nullptr)) done(false);
}

void InterstitialAd::load(const AdRequest&) {
  if (state_ == State::Loading || state_ == State::Loaded) return;
  state_ = State::Loading;
  const bool fill = ads_->filled();
  // The caller owns the advertisement and may destroy it before the load completes, so the
  // completion checks this before touching any member.
  std::weak_ptr<bool> alive = alive_;
  ads_->schedule(ads_->behaviour.loadLatency, [this, alive, fill] {
    if (alive.expired()) return;
    state_ = fill ? State::Loaded : State::Failed;
  });
}

void InterstitialAd::show() {
  if (state_ != State::Loaded) return;
  state_ = State::Shown;
  ++ads_->interstitialsShown;
  ads_->beginShow("interstitial", [](bool) {});
}

void BannerView::load(const AdRequest&) {
  const bool fill = ads_->filled();
  std::weak_ptr<bool> alive = alive_;
  ads_->schedule(ads_->behaviour.loadLatency, [this, alive, fill] {
    if (!alive.expired()) loaded_ = fill;
  });
}

void RewardBasedVideoAd::loadAd(const AdRequest&, const std::string&) {
  // A load while one is loaded loads afresh and reports it again, so a new scene's listeners
  // hear of the video that an earlier scene loaded.
  if (state_ == State::Loading || state_ == State::Showing) return;
  state_ = State::Loading;
  const bool fill = ads_->filled();
  ads_->schedule(
      ads_->behaviour.loadLatency,
      [this, fill] {
        // Set before the event, so a handler that asks isLoaded() gets true and can show the video
        // at once.
        state_ = fill ? State::Loaded : State::Failed;
        if (fill) OnAdLoaded.raise();
      },
      fill ? 1 : 2);
}

void RewardBasedVideoAd::show() {
  if (state_ != State::Loaded) return;
  state_ = State::Showing;
  ++ads_->rewardedShown;
  ads_->beginShow("rewarded", [this](bool completed) {
    // Idle comes first so that a handler may call loadAd() straight away. The reward is raised
    // before the close, and an early close raises only the close.
    state_ = State::Idle;
    if (completed && ads_->behaviour.rewardOnClose) OnAdRewarded.raise();
    OnAdClosed.raise();
  });
}

}  // namespace mz
