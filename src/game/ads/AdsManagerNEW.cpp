/*
 * Keeps one ad of each format loaded and shows it on request. Each full-screen format goes round a
 * cycle: load, keep the ad in its member, attach its events, show, then load again when it closes
 * or fails. The ad events also drive the game: opening freezes time and sound, closing or failing
 * restores them, and a click is timed so that a return to the foreground soon after does not bring
 * up an app-open ad. Callbacks hold a Ref to the manager and test it, because they can arrive
 * after it is gone.
 */
#include "game/ads/AdsManagerNEW.h"

#include <chrono>

#include "platform/ads/Ads.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"

using tc::ads::AdValue;
using tc::ads::Format;
using tc::ads::FullScreenAd;
using tc::ads::MobileAds;

// Set by awake and emptied by onDestroy, so it is null outside a manager's life and callers have
// to test it.
tc::Ref<AdsManagerNEW> AdsManagerNEW::Instance;

namespace {

double wallClock() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string paid(const char* what, const AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".";
}

// The player has accepted the privacy notice (the settings store's consent mark).
bool consentGiven() {
  tc::Settings* s = tc::Settings::current();
  // No current settings store counts as no consent.
  return s && s->getInt("Once") != 0;
}

}  // namespace

AdsManagerNEW::AdsManagerNEW() : BannerAdPosition(tc::ads::AdPosition::Bottom), localClock(wallClock) {}
AdsManagerNEW::~AdsManagerNEW() = default;

bool AdsManagerNEW::adsOn() const { return MobileAds::settings().enabled; }

void AdsManagerNEW::awake() {
  Instance = this;
  // The ids must be replaced before the loads below, which hand them to the views and requests.
  // Both banners share the one banner test id.
  if (ShowTestAds) {
    Banner_ID = Rect_ID = MobileAds::testUnitId(Format::Banner);
    Inter_ID = MobileAds::testUnitId(Format::Interstitial);
    Rewarded_ID = MobileAds::testUnitId(Format::Rewarded);
    AppOpen_ID = MobileAds::testUnitId(Format::AppOpen);
  }
  if (adsOn()) {
    MobileAds::initialize([] {});
    LoadBannerAd();
    LoadInterstitialAd();
    LoadRewardedAd();
    LoadRectBannerAd();
    LoadAppOpenAd();
  } else {
    tc::log::info("Advertising is off");
  }
  tc::app::setNeverSleep();
  tc::Ref<AdsManagerNEW> self = this;
  // Registered even with advertising off; ShowAppOpenAd makes its own adsOn check. The id is kept
  // so that onDestroy can remove the listener.
  _appStateListener = MobileAds::addAppStateListener([self](tc::ads::AppState state) {
    if (AdsManagerNEW* m = self.get()) m->OnAppStateChanged(state);
  });
  // The root is kept, not just this object, so the whole hierarchy above the manager survives a
  // scene change.
  tc::dontDestroyOnLoad(&transform().root()->gameObject());
}

void AdsManagerNEW::onDestroy() {
  MobileAds::removeAppStateListener(_appStateListener);
  // If the manager goes while an ad is open, the close handler finds no manager and returns early,
  // so time and sound have to be restored here.
  unfreeze();
  // A later manager's awake may already have taken Instance over; only the current holder clears
  // it.
  if (Instance.get() == this) Instance.reset();
}

bool AdsManagerNEW::fullScreenAdOpen() const { return MobileAds::fullScreenOpen(); }

// ---- Time and sound while a full-screen ad is open ------------------------------------

void AdsManagerNEW::freeze() {
  // A second open must not save the frozen state as the one to return to. With a scale of 1, the
  // first call saves 1 and sets 0; without this guard a second would save 0 and the game would
  // stay stopped after the close.
  if (_frozen) return;
  _frozen = true;
  _scaleBefore = tc::Time::timeScale();
  _audioPausedBefore = tc::AudioListener::paused();
  tc::Time::setTimeScale(0);
  tc::AudioListener::setPaused(true);
}

void AdsManagerNEW::unfreeze() {
  // An ad can fail without ever having opened. Restoring then would overwrite the current scale
  // and pause state with stale values, such as a scale of 0.5 with the default 1.
  if (!_frozen) return;
  _frozen = false;
  tc::Time::setTimeScale(_scaleBefore);
  tc::AudioListener::setPaused(_audioPausedBefore);
}

// ---- Banners -----------------------------------------------------------------------

void AdsManagerNEW::LoadBannerAd() {
  if (!adsOn()) return;
  // The view is made once and reused; later loads only ask it for another ad.
  if (!_bannerView) CreateBannerView();
  tc::log::info("Loading banner ad.");
  _bannerView->loadAd();
}

void AdsManagerNEW::CreateBannerView() {
  tc::log::info("Creating banner view");
  if (_bannerView) DestroyBannerView();
  _bannerView = std::make_unique<tc::ads::BannerView>(Banner_ID, tc::ads::AdSize::banner(), BannerAdPosition);
  tc::ads::BannerView* view = _bannerView.get();
  tc::Ref<AdsManagerNEW> self = this;
  // The raw pointer is enough here, as the handler is stored in the very view it points at.
  view->events.onBannerAdLoaded = [view] {
    tc::log::info("Banner view loaded an ad with response : " + view->responseInfo().toString());
  };
  view->events.onBannerAdLoadFailed = [](const tc::ads::AdError& e) {
    tc::log::info("Banner view failed to load an ad with error : " + e.toString());
  };
  view->events.onAdPaid = [](const AdValue& v) { tc::log::info(paid("Banner view", v)); };
  view->events.onAdImpressionRecorded = [] { tc::log::info("Banner view recorded an impression."); };
  view->events.onAdClicked = [self] {
    // OnAppStateChanged reads this time; clicks on every format write the same field, so the
    // latest one counts.
    if (self) self->_lastAdClick = tc::Time::realtimeSinceStartup();
    tc::log::info("Banner view was clicked.");
  };
  view->events.onAdFullScreenContentOpened = [] { tc::log::info("Banner view full screen content opened."); };
  view->events.onAdFullScreenContentClosed = [] { tc::log::info("Banner view full screen content closed."); };
  // A new view starts hidden, so a finished load puts nothing on screen until ShowBannerAd is
  // called.
  view->hide();
}

// With no view this only creates a hidden one and starts its load; a further call is what makes it
// visible.
void AdsManagerNEW::ShowBannerAd() {
  if (_bannerView)
    _bannerView->show();
  else
    LoadBannerAd();
}

void AdsManagerNEW::HideBannerAd() {
  if (_bannerView) _bannerView->hide();
}

void AdsManagerNEW::DestroyBannerView() {
  if (!_bannerView) return;
  tc::log::info("Destroying banner view.");
  _bannerView->destroy();
  _bannerView.reset();
}

void AdsManagerNEW::LoadRectBannerAd() {
  if (!adsOn()) return;
  if (!_rectBannerView) CreateRectBannerView();
  tc::log::info("Loading rect banner ad.");
  _rectBannerView->loadAd();
}

void AdsManagerNEW::CreateRectBannerView() {
  tc::log::info("Creating rect banner view");
  const tc::ads::AdSize size{240, 200};
  if (_rectBannerView) DestroyRectBannerView();
  // Size and corner are fixed here; BannerAdPosition affects only the plain banner.
  _rectBannerView = std::make_unique<tc::ads::BannerView>(Rect_ID, size, tc::ads::AdPosition::BottomLeft);
  tc::ads::BannerView* view = _rectBannerView.get();
  tc::Ref<AdsManagerNEW> self = this;
  view->events.onBannerAdLoaded = [view] {
    tc::log::info("Rect Banner view loaded an ad with response : " + view->responseInfo().toString());
  };
  view->events.onBannerAdLoadFailed = [](const tc::ads::AdError& e) {
    tc::log::info("Rect Banner view failed to load an ad with error : " + e.toString());
  };
  view->events.onAdPaid = [](const AdValue& v) { tc::log::info(paid("Rect Banner view", v)); };
  view->events.onAdImpressionRecorded = [] { tc::log::info("Rect Banner view recorded an impression."); };
  view->events.onAdClicked = [self] {
    if (self) self->_lastAdClick = tc::Time::realtimeSinceStartup();
    tc::log::info("Rect Banner view was clicked.");
  };
  view->events.onAdFullScreenContentOpened = [] { tc::log::info("Rect Banner view full screen content opened."); };
  view->events.onAdFullScreenContentClosed = [] { tc::log::info("Rect Banner view full screen content closed."); };
  view->hide();
}

void AdsManagerNEW::ShowRectBannerAd() {
  if (_rectBannerView)
    _rectBannerView->show();
  else
    LoadRectBannerAd();
}

void AdsManagerNEW::HideRectBannerAd() {
  if (_rectBannerView) _rectBannerView->hide();
}

void AdsManagerNEW::DestroyRectBannerView() {
  if (!_rectBannerView) return;
  tc::log::info("Destroying Rect banner view.");
  _rectBannerView->destroy();
  _rectBannerView.reset();
}

// ---- Full-screen events -------------------------------------------------------------

void AdsManagerNEW::attachEvents(Kind kind) {
  FullScreenAd* ad = kind == Kind::Interstitial ? _interstitialAd.get()
                     : kind == Kind::Rewarded   ? _rewardedAd.get()
                                                : _appOpenAd.get();
  const char* name = kind == Kind::Interstitial ? "Interstitial ad"
                     : kind == Kind::Rewarded   ? "Rewarded ad"
                                                : "App open ad";
  tc::Ref<AdsManagerNEW> self = this;
  ad->events.onAdPaid = [name](const AdValue& v) { tc::log::info(paid(name, v)); };
  ad->events.onAdImpressionRecorded = [name] { tc::log::info(std::string(name) + " recorded an impression."); };
  ad->events.onAdClicked = [self, name] {
    if (self) self->_lastAdClick = tc::Time::realtimeSinceStartup();
    tc::log::info(std::string(name) + " was clicked.");
  };
  ad->events.onAdFullScreenContentOpened = [self, name] {
    // Frozen on the opened event, not when show is called, so a show that never opens leaves the
    // game running.
    if (self) self->freeze();
    tc::log::info(std::string(name) + " full screen content opened.");
  };
  ad->events.onAdFullScreenContentClosed = [self, name, kind] {
    AdsManagerNEW* m = self.get();
    // Without a manager there is nothing to restore: onDestroy has already unfrozen the game.
    if (!m) return;
    if (kind == Kind::Interstitial) m->LoadInterstitialAd();
    if (kind == Kind::AppOpen) m->LoadAppOpenAd();
    // A late reward callback of the closing ad must still find it: reload next frame.
    if (kind == Kind::Rewarded && !m->_rewardedReloadPending) {
      // The flag keeps a repeated close event from starting a second reload routine.
      m->_rewardedReloadPending = true;
      m->startRoutine(m->ReloadRewardedNextFrame());
    }
    m->unfreeze();
    tc::log::info(std::string(name) + " full screen content closed.");
  };
  // Takes the same way back as a close, except that a rewarded ad is reloaded at once instead of a
  // frame later. The unfreeze does nothing if the ad never opened.
  ad->events.onAdFullScreenContentFailed = [self, name, kind](const tc::ads::AdError& e) {
    AdsManagerNEW* m = self.get();
    if (!m) return;
    if (kind == Kind::Interstitial) m->LoadInterstitialAd();
    if (kind == Kind::Rewarded) m->LoadRewardedAd();
    if (kind == Kind::AppOpen) m->LoadAppOpenAd();
    m->unfreeze();
    tc::log::info(std::string(name) + " failed to open full screen content with error : " + e.toString());
  };
}

// ---- Interstitial ---------------------------------------------------------------------

void AdsManagerNEW::LoadInterstitialAd() {
  if (!adsOn() || _interLoading) return;                        // one load in flight
  if (_interstitialAd && _interstitialAd->isShowing()) return;  // its close reloads
  // A load replaces an ad that is held but not showing, even an unused one, so callers that want
  // to keep it must test for it first, as ShowInterstitialAd does.
  if (_interstitialAd) {
    _interstitialAd->destroy();
    _interstitialAd.reset();
  }
  tc::log::info("Loading the interstitial ad.");
  // Set before the request, so that a callback running inside load() would still leave it cleared.
  _interLoading = true;
  tc::Ref<AdsManagerNEW> self = this;
  FullScreenAd::load(Format::Interstitial, Inter_ID,
                     [self](std::shared_ptr<FullScreenAd> ad, std::optional<tc::ads::AdError> error) {
                       AdsManagerNEW* m = self.get();
                       if (!m) return;
                       // Cleared before the result is looked at; otherwise one failed load would
                       // block every later one.
                       m->_interLoading = false;
                       // A missing ad or a reported error both count as failure. The member stays
                       // empty and no retry is timed; the next show request starts a new load.
                       if (!ad || error) {
                         tc::log::info("interstitial ad failed to load an ad with error : " +
                                       (error ? error->toString() : std::string()));
                         return;
                       }
                       tc::log::info("Interstitial ad loaded with response : " + ad->responseInfo().toString());
                       // The response is logged before this line because the move empties ad, and
                       // attachEvents comes after it because it reads the member.
                       m->_interstitialAd = std::move(ad);
                       m->attachEvents(Kind::Interstitial);
                     });
}

void AdsManagerNEW::ShowInterstitialAd() {
  if (!adsOn() || fullScreenAdOpen() || _interShowPending) return;  // one full-screen ad at a time
  if (_interstitialAd && _interstitialAd->canShowAd()) {
    tc::log::info("Showing interstitial ad.");
    // Held until Delay2 resumes, so several requests in the same frame start one routine.
    _interShowPending = true;
    startRoutine(Delay2());
  } else {
    if (!_interstitialAd) LoadInterstitialAd();  // one held but capped stays for later
    tc::log::info("Interstitial ad is not ready yet.");
  }
}

// Shows the interstitial one frame after the request. The conditions are tested again after the
// wait, because in that frame the ad may have been dropped or another full-screen ad opened. The
// pending flag is cleared first, whether or not the show goes ahead, so later requests are not
// blocked.
tc::Routine AdsManagerNEW::Delay2() {
  co_await tc::NextFrame{};
  _interShowPending = false;
  if (_interstitialAd && !fullScreenAdOpen()) _interstitialAd->show();
  co_await tc::NextFrame{};
}

// ---- App-open -------------------------------------------------------------------------

void AdsManagerNEW::LoadAppOpenAd() {
  if (!adsOn() || _appOpenLoading) return;
  if (_appOpenAd && _appOpenAd->isShowing()) return;
  if (_appOpenAd) {
    _appOpenAd->destroy();
    _appOpenAd.reset();
  }
  tc::log::info("Loading the app open ad.");
  _appOpenLoading = true;
  tc::Ref<AdsManagerNEW> self = this;
  FullScreenAd::load(
      Format::AppOpen, AppOpen_ID, [self](std::shared_ptr<FullScreenAd> ad, std::optional<tc::ads::AdError> error) {
        AdsManagerNEW* m = self.get();
        if (!m) return;
        m->_appOpenLoading = false;
        if (!ad || error) {
          tc::log::info("app open ad failed to load an ad with error : " + (error ? error->toString() : std::string()));
          return;
        }
        tc::log::info("App open ad loaded with response : " + ad->responseInfo().toString());
        // Four hours from the load, in seconds: an ad loaded at clock 1000 expires at 1000 + 14400
        // = 15400, and IsAdAvailable is already false at exactly 15400.
        m->_expireTime = m->localClock() + 4 * 3600.0;
        m->_appOpenAd = std::move(ad);
        m->attachEvents(Kind::AppOpen);
      });
}

bool AdsManagerNEW::IsAdAvailable() const { return _appOpenAd && localClock() < _expireTime; }

// Shows an app-open ad when the game returns to the foreground. An unexpired ad must be held,
// consent given, no full-screen ad open, and the quiet time over since the last full-screen close
// and the last ad click.
void AdsManagerNEW::OnAppStateChanged(tc::ads::AppState state) {
  tc::log::info(std::string("App State changed to : ") + tc::ads::toString(state));
  if (state != tc::ads::AppState::Foreground || !IsAdAvailable()) return;
  // Not over the consent panel, nor on the way back from another ad or its click-through.
  const double now = tc::Time::realtimeSinceStartup();
  const double lastClose = MobileAds::lastFullScreenClose();
  // Negative times are ignored, which is how _lastAdClick starts out. With the default 30 seconds
  // and a close at 100, a return at 120 is quiet (20 < 30), while one at 130 is not and may show
  // an ad.
  const bool quiet = (lastClose >= 0 && now - lastClose < AppOpenQuietSeconds) ||
                     (_lastAdClick >= 0 && now - _lastAdClick < AppOpenQuietSeconds);
  if (!consentGiven() || quiet || fullScreenAdOpen()) return;
  ShowAppOpenAd();
}

void AdsManagerNEW::ShowAppOpenAd() {
  if (!adsOn() || fullScreenAdOpen()) return;
  if (_appOpenAd && _appOpenAd->canShowAd()) {
    tc::log::info("Showing app open ad.");
    // Shown at once, without the one-frame delay the interstitial has.
    _appOpenAd->show();
  } else {
    if (!_appOpenAd) LoadAppOpenAd();
    tc::log::info("App open ad is not ready yet.");
  }
}

// ---- Rewarded -------------------------------------------------------------------------

void AdsManagerNEW::LoadRewardedAd() {
  if (!adsOn() || _rewardedLoading) return;
  if (_rewardedAd && _rewardedAd->isShowing()) return;
  // This destroys the ad that has just closed, which is why the close handler puts the reload off
  // by a frame.
  if (_rewardedAd) {
    _rewardedAd->destroy();
    _rewardedAd.reset();
  }
  tc::log::info("Loading the rewarded ad.");
  _rewardedLoading = true;
  tc::Ref<AdsManagerNEW> self = this;
  FullScreenAd::load(
      Format::Rewarded, Rewarded_ID, [self](std::shared_ptr<FullScreenAd> ad, std::optional<tc::ads::AdError> error) {
        AdsManagerNEW* m = self.get();
        if (!m) return;
        m->_rewardedLoading = false;
        if (!ad || error) {
          tc::log::info("Rewarded ad failed to load an ad with error : " + (error ? error->toString() : std::string()));
          return;
        }
        tc::log::info("Rewarded ad loaded with response : " + ad->responseInfo().toString());
        m->_rewardedAd = std::move(ad);
        m->attachEvents(Kind::Rewarded);
      });
}

tc::Routine AdsManagerNEW::ReloadRewardedNextFrame() {
  co_await tc::NextFrame{};
  // Cleared before the load, so the next ad's close can schedule its own reload.
  _rewardedReloadPending = false;
  LoadRewardedAd();
}

// Shows the rewarded ad if one is ready and pays through HandleUserEarnedReward when the network
// reports the reward. Otherwise it raises the AdError notice, and starts a load only if no ad is
// held.
void AdsManagerNEW::ShowRewardedAd() {
  if (fullScreenAdOpen()) return;
  if (_rewardedAd && _rewardedAd->canShowAd()) {
    // One payment per show, whatever the network calls back.
    auto paidOut = std::make_shared<bool>(false);
    tc::Ref<AdsManagerNEW> self = this;
    _rewardedAd->show([self, paidOut](const tc::ads::Reward&) {
      if (*paidOut) return;
      *paidOut = true;
      if (AdsManagerNEW* m = self.get()) m->HandleUserEarnedReward();
    });
    return;
  }
  if (!_rewardedAd) LoadRewardedAd();
  if (AdError) {
    // Switching off first makes an object that is already visible go through onEnable again, which
    // restarts the countdown of an AdNotice on it.
    AdError->setActive(false);
    AdError->setActive(true);
  }
}

// Asks for every format again, and does nothing without a connection. Full-screen formats that are
// loading or showing are left alone by their own guards; an idle one is dropped and requested
// anew. The banners keep their existing views.
void AdsManagerNEW::LoadAllAds_Again() {
  if (!tc::net::internetReachable()) return;
  LoadBannerAd();
  LoadInterstitialAd();
  LoadRewardedAd();
  LoadRectBannerAd();
  LoadAppOpenAd();
}
