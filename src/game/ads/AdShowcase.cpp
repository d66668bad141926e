/*
 * Polls the ads manager on every update until the requested format can be shown, then calls the
 * matching show method and latches so later updates do nothing.
 */
#include "game/ads/AdShowcase.h"

#include "game/ads/AdsManagerNEW.h"
#include "platform/ads/Ads.h"

bool AdShowcase::known(const std::string& f) {
  return f == "banner" || f == "rect" || f == "interstitial" || f == "app-open" || f == "rewarded";
}

void AdShowcase::update() {
  AdsManagerNEW* ads = AdsManagerNEW::Instance.get();
  if (_shown || !ads) return;
  auto ready = [](tc::ads::FullScreenAd* ad) { return ad && ad->canShowAd(); };
  if (format == "banner" && ads->bannerView() && ads->bannerView()->isLoaded()) {
    ads->ShowBannerAd();
  } else if (format == "rect" && ads->rectBannerView() && ads->rectBannerView()->isLoaded()) {
    ads->ShowRectBannerAd();
  } else if (format == "interstitial" && ready(ads->interstitialAd())) {
    ads->ShowInterstitialAd();
  } else if (format == "app-open" && ready(ads->appOpenAd())) {
    ads->ShowAppOpenAd();
  } else if (format == "rewarded" && ready(ads->rewardedAd())) {
    ads->ShowRewardedAd();
  } else {
    // Nothing was shown, so _shown stays false and the next update tries again; an unknown format
    // ends up here every time.
    return;
  }
  _shown = true;
}
