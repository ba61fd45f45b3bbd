#pragma once
// The advertising SDK, simulated. Loads complete after a latency with a configurable fill;
// showing an advertisement keeps it on screen for a few seconds (the window draws a panel
// with a close button; a headless run completes it by itself). Every event reaches its
// handlers on the main thread, between frames, through pump().

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mz {

// Identifiers of the deployment: never in code, read from assets/config/deployment.json.
struct DeploymentSettings {
  std::string appId = "ca-app-pub-0000000000000000~0000000000";
  std::string interstitialUnit = "ca-app-pub-0000000000000000/0000000001";
  std::string rewardedUnit = "ca-app-pub-0000000000000000/0000000002";
  std::string bannerUnit = "ca-app-pub-0000000000000000/0000000003";
  std::string packageId = "com.example.mazeroll";
  std::string boardServer;  // the online boards' server, "http(s)://…"; none when empty
};

struct AdRequest {};  // the game only builds requests without options

class Ads;

// An event with subscribers; a subscription ends when its token is dropped, so a destroyed
// component can never be called.
class AdEvent {
 public:
  using Token = std::shared_ptr<void>;
  [[nodiscard]] Token subscribe(std::function<void()> handler);
  void raise();

 private:
  struct Entry {
    std::weak_ptr<void> alive;
    std::function<void()> handler;
  };
  std::vector<Entry> entries_;
};

class InterstitialAd {
 public:
  InterstitialAd(Ads& ads, std::string unitId) : ads_(&ads), unitId_(std::move(unitId)) {}
  void load(const AdRequest& request);
  bool isLoaded() const { return state_ == State::Loaded; }
  void show();
  const std::string& unitId() const { return unitId_; }

 private:
  friend class Ads;
  enum class State { Idle, Loading, Loaded, Failed, Shown };
  Ads* ads_;
  std::string unitId_;
  State state_ = State::Idle;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class BannerView {
 public:
  BannerView(Ads& ads, std::string unitId) : ads_(&ads), unitId_(std::move(unitId)) {}
  void load(const AdRequest& request);
  bool isLoaded() const { return loaded_; }

 private:
  friend class Ads;
  Ads* ads_;
  std::string unitId_;
  bool loaded_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The one rewarded video of the process, shared by every component.
class RewardBasedVideoAd {
 public:
  explicit RewardBasedVideoAd(Ads& ads) : ads_(&ads) {}
  void loadAd(const AdRequest& request, const std::string& unitId);
  bool isLoaded() const { return state_ == State::Loaded; }
  void show();

  AdEvent OnAdLoaded;
  AdEvent OnAdClosed;
  AdEvent OnAdRewarded;

 private:
  friend class Ads;
  enum class State { Idle, Loading, Loaded, Failed, Showing };
  Ads* ads_;
  State state_ = State::Idle;
};

// The part of the advertising state a level run depends on, kept with its replay: the shared
// rewarded video (a load in flight carries over from one scene to the next) and the running
// count of the deterministic fill.
struct AdsState {
  int rewarded = 0;          // 0 idle, 1 loading to be filled, 2 loaded, 3 failed, 4 loading to fail
  double rewardedDueIn = 0;  // seconds until a load in flight completes
  double fill = 0;
  bool operator==(const AdsState&) const = default;
};

class Ads {
 public:
  Ads();

  // How the simulated network answers.
  struct Behaviour {
    float loadLatency = 1.0f;  // seconds until a load completes
    float fillRate = 1.0f;     // 1 = always filled, 0 = never
    float showSeconds = 3.0f;  // how long a shown rewarded video stays up
    // An advertisement the player did not choose keeps them waiting no longer than this.
    float interstitialSeconds = 1.0f;
    bool rewardOnClose = true;  // a rewarded video closed after its time grants the reward
  };
  Behaviour behaviour;
  DeploymentSettings settings;

  void initialize(const std::string& appId);
  bool initialized() const { return initialized_; }
  RewardBasedVideoAd& rewardBasedVideo() { return rewarded_; }
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId);
  std::unique_ptr<BannerView> createBanner(const std::string& unitId);

  // Delivers what has completed by `now` (seconds of game time). Main thread, between frames.
  void pump(double now);

  // The advertisement on screen, if any, for the window to draw; closing it early (the
  // close button) ends a rewarded video without its reward.
  bool showing() const { return showingUntil_ > 0; }
  std::string showingKind() const { return showingKind_; }
  void closeShowing();

  AdsState state(double now) const;
  // Puts the rewarded video and the fill back as `s` says, `now` being the moment it was taken.
  void restore(const AdsState& s, double now);

  // Counters for tests and the demo's summary.
  int interstitialsShown = 0;
  int rewardedShown = 0;

 private:
  friend class InterstitialAd;
  friend class BannerView;
  friend class RewardBasedVideoAd;
  struct Pending {
    double due;
    std::function<void()> complete;
    int rewarded = 0;  // the load of the shared rewarded video: 1 to be filled, 2 to fail
  };
  void schedule(float delay, std::function<void()> complete, int rewarded = 0);
  bool filled();
  void beginShow(const std::string& kind, std::function<void(bool completed)> done);

  bool initialized_ = false;
  double now_ = 0;
  double fillAccumulator_ = 0;
  RewardBasedVideoAd rewarded_;
  std::vector<Pending> pending_;
  double showingUntil_ = 0;
  std::string showingKind_;
  std::function<void(bool)> showDone_;
};

}  // namespace mz
