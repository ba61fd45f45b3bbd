/*
 * Initialises the ads service at scene start, then requests a rewarded video, an interstitial and
 * a banner. Showing is separate, and does nothing unless the ad has loaded. The interstitial and
 * banner are owned here, while the rewarded video is a plain pointer to an object the service
 * hands out by reference.
 */
#include "rules/velmora_demo_script.h"

#include "platform/core/engine.h"

namespace mz {

void VelmoraDemoScript::start() {
  Ads& ads = engine().ads();
  ads.initialize(ads.settings.appId);
  RequestRewardBasedVideo();
  RequestInterstitial();
  RequestBanner();
}

void VelmoraDemoScript::RequestRewardBasedVideo() {
  Ads& ads = engine().ads();
  rewardBasedVideo = &ads.rewardBasedVideo();
  rewardBasedVideo->loadAd(AdRequest{}, ads.settings.rewardedUnit);
}

void VelmoraDemoScript::RequestInterstitial() {
  Ads& ads = engine().ads();
  // Assigning to the unique_ptr destroys any interstitial held from an earlier request.
  interstitial = ads.createInterstitial(ads.settings.interstitialUnit);
  interstitial->load(AdRequest{});
}

// The banner is the standard size at the bottom of the screen: the only kind the game uses.
void VelmoraDemoScript::RequestBanner() {
  Ads& ads = engine().ads();
  bannerView = ads.createBanner(ads.settings.bannerUnit);
  bannerView->load(AdRequest{});
}

void VelmoraDemoScript::LoadIntestellarAds() {
  if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void VelmoraDemoScript::DiplayRewardVideo() {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) rewardBasedVideo->show();
}

}  // namespace mz
