#pragma once
// The advertising loader: prepares the rewarded video, an interstitial and a banner when its
// scene starts. It is the only place that asks for the first rewarded video of a run.

#include <memory>

#include "platform/core/component.h"
#include "platform/services/ads.h"

namespace mz {

class VelmoraDemoScript : public Component {
 public:
  std::unique_ptr<BannerView> bannerView;
  std::unique_ptr<InterstitialAd> interstitial;
  RewardBasedVideoAd* rewardBasedVideo = nullptr;

  void start() override;

  void RequestRewardBasedVideo();
  void RequestInterstitial();
  void RequestBanner();
  // For controls: show what has loaded.
  void LoadIntestellarAds();
  void DiplayRewardVideo();
};

}  // namespace mz
