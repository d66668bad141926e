#pragma once
// Every advertisement of the game: banner, rectangle banner, interstitial,
// rewarded and app-open, over the platform's ad network. Requests never block
// and never report back; a format that is not ready is skipped and reloaded.
// While a full-screen ad is open the game's time stands still and its sound is
// paused; both come back as they were before the ad.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Scene.h"

namespace tc::ads {
class BannerView;
class FullScreenAd;
enum class AdPosition;
enum class AppState;
}  // namespace tc::ads

class AdsManagerNEW : public tc::Component {
 public:
  AdsManagerNEW();
  ~AdsManagerNEW() override;

  static tc::Ref<AdsManagerNEW> Instance;

  std::string Banner_ID, Rect_ID, Inter_ID, Rewarded_ID, AppOpen_ID;
  bool ShowTestAds = false;
  tc::ads::AdPosition BannerAdPosition;

  tc::Ref<tc::GameObject> AdError;      // shown when a rewarded ad was asked for and none was ready
  tc::Ref<tc::GameObject> VideoReward;  // shown whenever a reward is granted
  int T_reward = 0;

  // How long an app-open ad waits after another full-screen ad or an ad click
  // before the return to the foreground may show one (seconds of real time).
  double AppOpenQuietSeconds = 30;
  // Wall clock for the app-open expiry (Unix seconds); tests replace it.
  std::function<double()> localClock;

  void ShowBannerAd();
  void HideBannerAd();
  void LoadBannerAd();
  void ShowRectBannerAd();
  void HideRectBannerAd();
  void LoadRectBannerAd();
  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  bool IsAdAvailable() const;
  void LoadAllAds_Again();
  void ShowRewardedAd();
  void LoadRewardedAd();

  // The reward callback of rewarded ads (what a reward does: RewardHandler.cpp).
  void HandleUserEarnedReward();

  void OnAppStateChanged(tc::ads::AppState state);
  // A full-screen ad of ours is open now.
  bool fullScreenAdOpen() const;
  // What the game holds (tests and the ad screenshots look at these).
  tc::ads::BannerView* bannerView() const { return _bannerView.get(); }
  tc::ads::BannerView* rectBannerView() const { return _rectBannerView.get(); }
  tc::ads::FullScreenAd* interstitialAd() const { return _interstitialAd.get(); }
  tc::ads::FullScreenAd* rewardedAd() const { return _rewardedAd.get(); }
  tc::ads::FullScreenAd* appOpenAd() const { return _appOpenAd.get(); }
  double expireTime() const { return _expireTime; }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  enum class Kind { Interstitial, Rewarded, AppOpen };
  void CreateBannerView();
  void DestroyBannerView();
  void CreateRectBannerView();
  void DestroyRectBannerView();
  tc::Routine Delay2();
  tc::Routine ReloadRewardedNextFrame();
  void attachEvents(Kind kind);
  void freeze();
  void unfreeze();
  bool adsOn() const;

  std::unique_ptr<tc::ads::BannerView> _bannerView, _rectBannerView;
  std::shared_ptr<tc::ads::FullScreenAd> _interstitialAd, _rewardedAd, _appOpenAd;
  double _expireTime = 0;
  bool _interLoading = false, _rewardedLoading = false, _appOpenLoading = false;
  bool _interShowPending = false;
  bool _rewardedReloadPending = false;
  double _lastAdClick = -1;  // real time
  int _appStateListener = 0;
  bool _frozen = false;
  float _scaleBefore = 1;
  bool _audioPausedBefore = false;
};
