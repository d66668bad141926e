/*
 * Exercises the ad network in simulated time: loading, full-screen ads, rewards, banners and
 * application state. The network reads its clock from the fixture's `now`, and advance moves that
 * clock and then runs one network frame, in which load results, ad events and rewards are
 * delivered. Tests therefore follow a pattern of load, show, advance and then look at what was
 * recorded. The network is one shared instance, so SetUp configures and resets it and TearDown
 * puts the defaults back.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/ads/Ads.h"
#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/ui/Ui.h"

namespace {

using tc::ads::AdError;
using tc::ads::Format;
using tc::ads::FullScreenAd;
using tc::ads::MobileAds;

class AdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tc::log::setQuiet(true);
    tc::Engine::get().reset();
    tc::net::setReachableOverride(true);
    settings.clock = [this] { return now; };
    settings.loadLatency = 0.5;
    settings.closeDelay = 3;
    settings.rewardedSeconds = 5;
    settings.frequencyCapSeconds = 30;
    MobileAds::configure(settings);
    MobileAds::reset();
  }
  void TearDown() override {
    MobileAds::reset();
    // The configured clock captures this fixture, so default settings must replace it before the
    // fixture goes away.
    MobileAds::configure({});
    tc::net::setReachableOverride(std::nullopt);
    tc::Engine::get().reset();
  }
  // Moves the network's clock and runs its frame.
  void advance(double seconds) {
    // The clock moves first, so the frame already sees the new time. advance(0) runs a frame with
    // no time passing, which is enough to deliver waiting events.
    now += seconds;
    tc::ads::AdNetwork::instance().beginFrame();
  }
  std::shared_ptr<FullScreenAd> load(Format format, std::optional<AdError>* error = nullptr) {
    std::shared_ptr<FullScreenAd> got;
    bool done = false;
    FullScreenAd::load(format, "unit", [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
      got = std::move(ad);
      if (error) *error = e;
      done = true;
    });
    // The two steps add up to the 0.5 s load latency, so the callback has to run in the second
    // one. Each call therefore moves `now` on by half a second, which counts in tests that measure
    // time.
    advance(0.4);
    EXPECT_FALSE(done) << "not before the load latency";
    advance(0.1);
    EXPECT_TRUE(done);
    return got;
  }
  // Turns each event into a short text in order of arrival, so a test can compare whole sequences
  // and not just counts.
  struct Seen {
    std::vector<std::string> events;
    void attach(FullScreenAd& ad) {
      ad.events.onAdFullScreenContentOpened = [this] { events.push_back("opened"); };
      ad.events.onAdImpressionRecorded = [this] { events.push_back("impression"); };
      ad.events.onAdPaid = [this](const tc::ads::AdValue& v) {
        events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode);
      };
      ad.events.onAdClicked = [this] { events.push_back("clicked"); };
      ad.events.onAdFullScreenContentClosed = [this] { events.push_back("closed"); };
      ad.events.onAdFullScreenContentFailed = [this](const AdError& e) {
        events.push_back("failed " + std::to_string(e.code));
      };
    }
  };

  double now = 1000;
  tc::ads::NetworkSettings settings;
};

TEST_F(AdNetworkTest, LoadsFailWhileOfflineWithoutFillOrUnitOrWhenSwitchedOff) {
  struct Case {
    const char* name;
    std::function<void()> set;
    int code;
  };
  // Each case breaks one condition and names the error code it should give. The settings are
  // changed on a copy, so the fixture's own stay as they were for the restore at the end of the
  // loop.
  const Case cases[] = {
      {"offline", [] { tc::net::setReachableOverride(false); }, 2},
      {"no fill",
       [this] {
         auto s = settings;
         s.fillRate = 0;
         MobileAds::configure(s);
       },
       3},
      {"off",
       [this] {
         auto s = settings;
         s.enabled = false;
         MobileAds::configure(s);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    std::optional<AdError> error;
    EXPECT_EQ(load(Format::Interstitial, &error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, c.code);
    tc::net::setReachableOverride(true);
    MobileAds::configure(settings);
  }
  bool failed = false;
  FullScreenAd::load(Format::Interstitial, "", [&](auto ad, auto e) { failed = !ad && e && e->code == 1; });
  advance(1);
  EXPECT_TRUE(failed) << "an empty unit identifier is an invalid request";
}

TEST_F(AdNetworkTest, AShownInterstitialOpensPaysAndClosesOnlyByItsControl) {
  auto ad = load(Format::Interstitial);
  ASSERT_TRUE(ad);
  Seen seen;
  seen.attach(*ad);
  EXPECT_TRUE(ad->canShowAd());
  ad->show();
  EXPECT_TRUE(seen.events.empty()) << "events come in the network's frame";
  EXPECT_TRUE(MobileAds::fullScreenOpen());
  ASSERT_NE(ad->element(), nullptr);
  advance(0);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"opened", "impression", "paid 1500 USD"}));
  EXPECT_FALSE(ad->closeVisible());
  // No time has passed since the ad opened, so the 3 s close delay still holds and the press is
  // ignored.
  ad->pressClose();
  EXPECT_TRUE(ad->isShowing()) << "no close control yet";
  ad->pressCreative();
  advance(3);
  EXPECT_TRUE(ad->closeVisible());
  ad->pressClose();
  EXPECT_FALSE(ad->isShowing());
  EXPECT_FALSE(MobileAds::fullScreenOpen());
  EXPECT_EQ(seen.events.back(), "closed");
  // Index 3 follows opened, impression and paid, so the click was reported once and after the
  // payment.
  EXPECT_EQ(seen.events[3], "clicked");
  EXPECT_FALSE(ad->canShowAd()) << "an ad shows once";
  ad->show();
  // The refusal arrives as an event in the next frame, just like the events of a successful show.
  advance(0);
  EXPECT_EQ(seen.events.back(), "failed 4");
}

TEST_F(AdNetworkTest, OneFullScreenAdAtATimeAndNoneInsideTheFrequencyCap) {
  auto first = load(Format::Interstitial);
  auto second = load(Format::AppOpen);
  Seen seen;
  seen.attach(*second);
  first->show();
  EXPECT_FALSE(second->canShowAd());
  second->show();
  advance(0);
  EXPECT_EQ(seen.events, std::vector<std::string>{"failed 5"});
  advance(3);
  first->pressClose();
  auto third = load(Format::AppOpen);
  // The first ad closes at 1004: two loads of 0.5 s, then 3 s of showing. The third load ends at
  // 1004.5, and 29 s more make 1033.5, half a second inside the 30 s cap. At 1034 exactly 30 s
  // have passed and the ad may show.
  advance(29);
  EXPECT_FALSE(third->canShowAd()) << "29.5 s after the close";
  advance(0.5);
  EXPECT_TRUE(third->canShowAd());
  EXPECT_DOUBLE_EQ(MobileAds::lastFullScreenClose(), 1004);
}

TEST_F(AdNetworkTest, ARewardedAdPaysItsRewardOnceAfterTheCountdown) {
  auto ad = load(Format::Rewarded);
  int rewards = 0;
  ad->show([&](const tc::ads::Reward& r) {
    ++rewards;
    EXPECT_EQ(r.amount, 1);
  });
  advance(0);
  auto* statement = ad->element()->transform().find("Statement")->gameObject().getComponent<tc::ui::Text>();
  EXPECT_EQ(statement->text, "Watch for 5 s to earn 1 Reward") << "the reward is stated before it starts";
  auto* count = ad->element()->transform().find("Countdown")->gameObject().getComponent<tc::ui::Text>();
  EXPECT_EQ(count->text, "Reward in 5 s");
  advance(4.5);
  // Half a second is left and the text rounds it up, so the countdown does not read 0 before the
  // reward is paid.
  EXPECT_EQ(count->text, "Reward in 1 s");
  EXPECT_EQ(rewards, 0);
  advance(0.5);
  EXPECT_EQ(rewards, 1);
  // Neither a later frame nor closing the ad may pay a second time.
  advance(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(ad->closeVisible());
  ad->pressClose();
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdNetworkTest, SkippingARewardedAdEarlyPaysNothing) {
  auto ad = load(Format::Rewarded);
  bool rewarded = false;
  ad->show([&](const tc::ads::Reward&) { rewarded = true; });
  // The close control comes after 3 s but the reward takes 5, so the ad can be left early. The 10
  // s afterwards run past the end of the countdown to show that nothing is paid late.
  advance(3);
  ASSERT_TRUE(ad->closeVisible());
  ad->pressClose();
  advance(10);
  EXPECT_FALSE(rewarded);
}

TEST_F(AdNetworkTest, ABannerDrawsOnlyWhenLoadedAndShownAndCountsOneImpressionPerLoad) {
  tc::ads::BannerView banner("unit", {240, 200}, tc::ads::AdPosition::BottomLeft);
  std::vector<std::string> seen;
  banner.events.onBannerAdLoaded = [&] { seen.push_back("loaded"); };
  banner.events.onAdImpressionRecorded = [&] { seen.push_back("impression"); };
  // Hidden before loading, so the load completes without an element and without an impression. The
  // impression comes in the first frame after show, and hiding and showing again does not add
  // another.
  banner.hide();
  banner.loadAd();
  advance(0.5);
  EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
  EXPECT_EQ(banner.element(), nullptr) << "loaded hidden";
  banner.show();
  ASSERT_NE(banner.element(), nullptr);
  advance(0);
  banner.hide();
  banner.show();
  advance(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "impression"}));
  auto* rect = banner.element()->getComponent<tc::ui::RectTransform>();
  EXPECT_EQ(rect->anchorMin, glm::vec2(0, 0));
  EXPECT_EQ(rect->sizeDelta, glm::vec2(240, 200));
  EXPECT_NE(banner.responseInfo().toString(), "");
  banner.destroy();
  EXPECT_EQ(banner.element(), nullptr);
}

TEST_F(AdNetworkTest, TheAppStateNotifierReportsChangesOfFocus) {
  std::vector<std::string> states;
  const int id = MobileAds::addAppStateListener([&](tc::ads::AppState s) { states.push_back(tc::ads::toString(s)); });
  auto& net = tc::ads::AdNetwork::instance();
  net.applicationPause(true);
  // A repeated pause is no change and is not reported. The pause after the listener is removed is
  // a change, but it must not reach the list.
  net.applicationPause(true);
  net.applicationPause(false);
  MobileAds::removeAppStateListener(id);
  net.applicationPause(true);
  EXPECT_EQ(states, (std::vector<std::string>{"Background", "Foreground"}));
}

TEST_F(AdNetworkTest, TestUnitsAreOursAndBannersShareOne) {
  EXPECT_EQ(MobileAds::testUnitId(Format::Banner), "house-test/banner");
  std::set<std::string> ids;
  for (Format f : {Format::Banner, Format::Interstitial, Format::Rewarded, Format::AppOpen})
    ids.insert(MobileAds::testUnitId(f));
  // The set drops duplicates, so four entries mean that no two formats share an identifier.
  EXPECT_EQ(ids.size(), 4u);
}

}  // namespace
