#include "game/menu/ModeScript.h"

#include "game/ads/AdsManagerNEW.h"
#include "game/services/AdsManager.h"

void ModeScript::onEnable() {
  if (LoadingPanle) LoadingPanle->setActive(true);
  // Opening the panel again restarts the cover instead of running two.
  if (_routine) stopRoutine(_routine);
  _routine = startRoutine(cover());
  if (AdsManagerNEW* a = AdsManagerNEW::Instance.get(); a && AdsManager::RemoteGate("show_rect")) a->ShowRectBannerAd();
}

tc::Routine ModeScript::cover() {
  // Game time: the menu runs at scale 1, and a rewarded video holds the cover.
  co_await tc::WaitForSeconds{2};
  if (AdsManagerNEW* a = AdsManagerNEW::Instance.get(); a && AdsManager::RemoteGate("mode_inter"))
    a->ShowInterstitialAd();
  co_await tc::WaitForSeconds{2};
  if (LoadingPanle) LoadingPanle->setActive(false);
  if (AdsManagerNEW* a = AdsManagerNEW::Instance.get()) a->HideRectBannerAd();
  _routine = 0;
}
