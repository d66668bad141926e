/*
 * Runs the ads manager against a local ad network, with frames, wall clock and connectivity set by
 * the tests. The evidence is captured log lines, the ad objects the manager holds, and the global
 * time scale and sound pause. A typical path is to wait for the preloads, ask for an ad, wait
 * until it is on screen, close it and check what was restored or reloaded. Loading takes frames,
 * so tests wait for an ad pointer before they use it.
 */
#include "game/ads/RewardHandler.h"
#include "platform/audio/Audio.h"
#include "tests/game/ServicesFixture.h"

namespace {

using game::test::ServicesGameTest;
using tc::ads::MobileAds;

class AdsManagerNEWTest : public ServicesGameTest {
 protected:
  // Creates the manager and waits for its five preloads.
  AdsManagerNEW* ready() {
    AdsManagerNEW* m = makeAdsManagerNEW();
    // The wait ends once all three full-screen ads are held; the two banner views are not part of
    // the condition.
    framesUntil([&] { return m->interstitialAd() && m->rewardedAd() && m->appOpenAd(); });
    return m;
  }
  // The close button appears only some time after the ad opens, so the press has to wait for it.
  // The ad must already be showing or about to show.
  void closeOpenAd(tc::ads::FullScreenAd* ad) {
    framesUntil([&] { return ad->closeVisible(); });
    ad->pressClose();
  }
};

TEST_F(AdsManagerNEWTest, CreationPreloadsEveryFormatWithTheTestUnits) {
  tc::log::Capture log;
  AdsManagerNEW* m = ready();
  for (const char* line :
       {"Creating banner view", "Loading banner ad.", "Loading the interstitial ad.", "Loading the rewarded ad.",
        "Creating rect banner view", "Loading rect banner ad.", "Loading the app open ad."})
    EXPECT_TRUE(log.contains(line)) << line;
  // Both banner shapes use one unit id, so the check against the test unit below covers the two of
  // them.
  EXPECT_EQ(m->Banner_ID, m->Rect_ID);
  EXPECT_EQ(m->Banner_ID, MobileAds::testUnitId(tc::ads::Format::Banner));
  EXPECT_EQ(m->Inter_ID, MobileAds::testUnitId(tc::ads::Format::Interstitial));
  EXPECT_EQ(AdsManagerNEW::Instance.get(), m);
  EXPECT_TRUE(m->gameObject().persistent());
}

TEST_F(AdsManagerNEWTest, TheFirstBannerShowShowsThePreloadedBanner) {
  AdsManagerNEW* m = ready();
  ASSERT_TRUE(m->bannerView());
  EXPECT_FALSE(m->bannerView()->isVisible()) << "preloaded hidden";
  m->ShowBannerAd();
  EXPECT_TRUE(m->bannerView()->isVisible());
  EXPECT_NE(m->bannerView()->element(), nullptr);
  m->ShowRectBannerAd();
  m->HideRectBannerAd();
  EXPECT_FALSE(m->rectBannerView()->isVisible());
}

TEST_F(AdsManagerNEWTest, AnInterstitialNotReadyLoadsOnceAndTheNextRequestShowsItNextFrame) {
  tc::log::Capture log;
  AdsManagerNEW* m = makeAdsManagerNEW();
  // Both requests come before any frame has run, so the preload started at creation is still in
  // flight. Each is refused with a message, and neither starts a second load.
  m->ShowInterstitialAd();
  m->ShowInterstitialAd();
  EXPECT_EQ(countLines(log, "Interstitial ad is not ready yet."), 2u);
  EXPECT_EQ(countLines(log, "Loading the interstitial ad."), 1u) << "one load in flight";
  framesUntil([&] { return m->interstitialAd() != nullptr; });
  m->ShowInterstitialAd();
  EXPECT_TRUE(log.contains("Showing interstitial ad."));
  // A request only schedules the ad: it is still closed in the same frame and open after the next
  // one.
  EXPECT_FALSE(m->interstitialAd()->isShowing());
  frames(1);
  ASSERT_TRUE(m->interstitialAd()->isShowing());
  // Clearing here makes the empty-log check cover just the three requests below, and lets the
  // later loading line come only from the reload after closing.
  log.clear();
  m->ShowInterstitialAd();
  m->ShowAppOpenAd();
  m->ShowRewardedAd();
  EXPECT_TRUE(log.lines().empty()) << "requests while a full-screen ad is open are ignored";
  EXPECT_TRUE(m->interstitialAd()->isShowing());
  closeOpenAd(m->interstitialAd());
  EXPECT_TRUE(log.contains("Interstitial ad full screen content closed."));
  EXPECT_TRUE(log.contains("Loading the interstitial ad.")) << "reloaded at once";
  framesUntil([&] { return m->interstitialAd() != nullptr; });
}

TEST_F(AdsManagerNEWTest, FullScreenAdsFreezeTimeAndSoundAndRestoreWhatWasBefore) {
  AdsManagerNEW* m = ready();
  // A scale of 0 or 0.5 tells restoring the earlier value apart from simply setting 1 when the ad
  // closes.
  for (float before : {1.0f, 0.0f, 0.5f}) {
    SCOPED_TRACE(before);
    // From the second pass on, the previous ad has been used up, so its replacement must be loaded
    // and showable first.
    framesUntil([&] { return m->interstitialAd() && m->interstitialAd()->canShowAd(); });
    tc::Time::setTimeScale(before);
    tc::AudioListener::setPaused(false);
    m->ShowInterstitialAd();
    framesUntil([&] { return tc::AudioListener::paused(); });
    EXPECT_TRUE(m->interstitialAd()->isShowing());
    EXPECT_FLOAT_EQ(tc::Time::timeScale(), 0);
    closeOpenAd(m->interstitialAd());
    EXPECT_FLOAT_EQ(tc::Time::timeScale(), before);
    EXPECT_FALSE(tc::AudioListener::paused());
  }
}

TEST_F(AdsManagerNEWTest, ARewardedAdPaysOnceLeavesTimeFrozenWhenPaidAndReloadsAFrameAfterClosing) {
  tc::log::Capture log;
  AdsManagerNEW* m = ready();
  tc::Time::setTimeScale(0);  // a finished match
  requestReward(RewardFor::Ball);
  // The pointer is taken while the manager still holds this ad, so the same object can be closed
  // later.
  tc::ads::FullScreenAd* ad = m->rewardedAd();
  framesUntil([&] { return log.contains("Rewarded ad paid 1500 USD."); });
  EXPECT_FLOAT_EQ(tc::Time::timeScale(), 0) << "the payment leaves time alone";
  // The payment line comes first and the reward is handed out later, so the pending flag is still
  // set here and clears in the next wait.
  EXPECT_TRUE(pendingReward()) << "no reward before the countdown ends";
  framesUntil([&] { return !pendingReward(); });
  closeOpenAd(ad);
  EXPECT_FLOAT_EQ(tc::Time::timeScale(), 0) << "back to the scale before the ad";
  EXPECT_TRUE(log.contains("Rewarded ad full screen content closed."));
  // The capture began before the preload, so the count of 1 is that first load; the reload makes
  // it 2 one frame later.
  EXPECT_EQ(countLines(log, "Loading the rewarded ad."), 1u) << "the reload waits a frame";
  frames(1);
  EXPECT_EQ(countLines(log, "Loading the rewarded ad."), 2u);
}

TEST_F(AdsManagerNEWTest, ARewardedRequestWithNothingReadyShowsAdErrorAndClosingEarlyPaysNothing) {
  AdsManagerNEW* m = makeAdsManagerNEW();
  // The request stays pending after the error panel appears, which is why the ad shown further
  // down could still pay it.
  requestReward(RewardFor::Ball);
  EXPECT_TRUE(m->AdError->activeSelf());
  EXPECT_FALSE(m->VideoReward->activeSelf());
  framesUntil([&] { return m->rewardedAd() != nullptr; });
  auto ads = MobileAds::settings();
  m->ShowRewardedAd();
  framesUntil([&] { return m->rewardedAd()->closeVisible(); });
  // Guards the premise: the close button must come before the reward time is up, or closing would
  // not be early.
  EXPECT_LT(ads.closeDelay, ads.rewardedSeconds);
  m->rewardedAd()->pressClose();
  // Leaves time for a late payment to show up before the reward is checked.
  realSeconds(5);
  EXPECT_TRUE(pendingReward()) << "no reward was handed out";
  EXPECT_FLOAT_EQ(tc::Time::timeScale(), 1);
}

TEST_F(AdsManagerNEWTest, TheAppOpenAdShowsOnReturnWithinFourHoursAfterConsentAndOutsideTheQuietTime) {
  AdsManagerNEW* m = ready();
  m->AppOpenQuietSeconds = 30;
  struct Case {
    const char* what;
    double sinceLoad;
    bool consent;
    bool shows;
  };
  const Case cases[] = {
      {"3 h 59 min", 4 * 3600.0 - 60, true, true},
      {"4 h", 4 * 3600.0, true, false},
      {"before consent", 60, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Expiry less four hours is the moment of loading, so the clock lands the given time after it.
    // For 3 h 59 min that is 60 s before expiry; for 4 h it is exactly the expiry, which already
    // counts as too old.
    wallClock = m->expireTime() - 4 * 3600 + c.sinceLoad;
    // The third case is only 60 s after loading, so the missing consent alone keeps the ad away.
    settings->setInt("Once", c.consent ? 1 : 0);
    tc::log::Capture log;
    auto& network = tc::ads::AdNetwork::instance();
    // Pausing and resuming the application stands for leaving and returning; the ad opens within
    // the resume call, with no frame in between.
    network.applicationPause(true);
    network.applicationPause(false);
    EXPECT_TRUE(log.contains("App State changed to : Background"));
    EXPECT_TRUE(log.contains("App State changed to : Foreground"));
    EXPECT_EQ(m->appOpenAd()->isShowing(), c.shows);
    if (c.shows) {
      closeOpenAd(m->appOpenAd());
      framesUntil([&] { return m->appOpenAd() != nullptr; });
      // Right after that ad (a click-through comes back this way) no other shows.
      wallClock = m->expireTime() - 3600;
      network.applicationPause(true);
      network.applicationPause(false);
      EXPECT_FALSE(m->appOpenAd()->isShowing());
      // 31 s is just past the 30 s quiet time, so the same return now shows the ad.
      realSeconds(31, 0.25f);
      network.applicationPause(true);
      network.applicationPause(false);
      EXPECT_TRUE(m->appOpenAd()->isShowing());
      closeOpenAd(m->appOpenAd());
      framesUntil([&] { return m->appOpenAd() != nullptr; });
      // Waits out the quiet time again, so the next case is refused for its age and not for the ad
      // just closed.
      realSeconds(31, 0.25f);
    }
  }
}

TEST_F(AdsManagerNEWTest, LoadAllAdsAgainOfflineLoadsNothing) {
  AdsManagerNEW* m = ready();
  tc::net::setOffline(true);
  tc::log::Capture log;
  // The manager already holds loaded ads, yet the same call made online loads again; offline it
  // does not even log.
  m->LoadAllAds_Again();
  EXPECT_TRUE(log.lines().empty());
  tc::net::setOffline(false);
  m->LoadAllAds_Again();
  EXPECT_TRUE(log.contains("Loading banner ad."));
  EXPECT_TRUE(log.contains("Loading the interstitial ad."));
}

TEST_F(AdsManagerNEWTest, WithAdvertisingOffNothingLoadsOrShows) {
  auto ads = MobileAds::settings();
  ads.enabled = false;
  // The setting must be in place before the manager is created, because creation starts the
  // preloads.
  MobileAds::configure(ads);
  tc::log::Capture log;
  AdsManagerNEW* m = makeAdsManagerNEW();
  m->ShowBannerAd();
  m->ShowInterstitialAd();
  m->ShowAppOpenAd();
  frames(30);
  EXPECT_EQ(m->bannerView(), nullptr);
  EXPECT_EQ(m->interstitialAd(), nullptr);
  EXPECT_FALSE(MobileAds::fullScreenOpen());
  EXPECT_TRUE(log.contains("Advertising is off"));
  EXPECT_FALSE(log.contains("Loading the interstitial ad."));
}

TEST_F(AdsManagerNEWTest, OfflineLoadsFailWithTheirMessages) {
  tc::net::setOffline(true);
  tc::log::Capture log;
  makeAdsManagerNEW();
  realSeconds(0.5);
  // One reason is shared by the five formats; only the text in front of it differs.
  const std::string why = "Code: 2, Message: Network error: no internet connection, Domain: local house network";
  EXPECT_TRUE(log.contains("interstitial ad failed to load an ad with error : " + why));
  EXPECT_TRUE(log.contains("app open ad failed to load an ad with error : " + why));
  EXPECT_TRUE(log.contains("Rewarded ad failed to load an ad with error : " + why));
  EXPECT_TRUE(log.contains("Banner view failed to load an ad with error : " + why));
  EXPECT_TRUE(log.contains("Rect Banner view failed to load an ad with error : " + why));
}

}  // namespace
