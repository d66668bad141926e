/*
 * Checks the timer that asks for an interstitial when the player does nothing. Idle time grows
 * with game time, passes about five seconds into a visible countdown, and ends in a request to the
 * ads manager, after which the cycle restarts. Held input, frozen time and an open full-screen ad
 * keep it from growing. The fixture supplies both ads managers, the animator whose flag shows the
 * countdown, and the label it writes.
 */
#include "game/ads/IdleDetector.h"

#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "tests/game/ServicesFixture.h"

namespace {

using game::test::ServicesGameTest;

class IdleDetectorTest : public ServicesGameTest {
 protected:
  void SetUp() override {
    ServicesGameTest::SetUp();
    tc::Input::reset();
    manager = makeAdsManager(false);
    manager->isServiceInitialized = true;
    AdsManager::Instance = manager;
    ads = makeAdsManagerNEW();
    auto controller = std::make_shared<tc::AnimatorController>();
    controller->addBool("show");
    controller->addState({"countdown"});
    tc::GameObject* go = tc::GameObject::create("IdleDetector");
    // The object stays inactive until its animator and label are assigned, so the detector does
    // not become active with those fields unset.
    go->setActive(false);
    idle = go->addComponent<IdleDetector>();
    idle->AdTimer = go->addComponent<tc::Animator>(std::make_shared<tc::Skeleton>(), controller);
    tc::GameObject* label = tc::GameObject::create("AdTxt");
    idle->AdTxt = label->addComponent<tc::ui::Text>();
    go->setActive(true);
  }
  void TearDown() override {
    tc::Input::reset();
    ServicesGameTest::TearDown();
  }
  // Sets the two inputs of the condition: whether remote data has arrived, and what the idle_ad
  // setting says.
  void gate(bool fetched, bool idleAd) {
    manager->isDataFetched = fetched;
    config->setDefaults({{"idle_ad", idleAd ? "true" : "false"}});
  }
  bool shown() const { return idle->AdTimer->getBool("show"); }

  AdsManager* manager = nullptr;
  AdsManagerNEW* ads = nullptr;
  IdleDetector* idle = nullptr;
};

TEST_F(IdleDetectorTest, TheCountdownCountsFiveToZeroAndAsksForTheAdBelowHalfASecond) {
  gate(true, true);
  framesUntil([&] { return ads->interstitialAd() != nullptr; });
  // Back-dates the start to when the idle timer stood at zero. With a clock of 3 s and 1 s already
  // idle, the start is 2 s.
  const double start = tc::Time::time() - idle->idleTime();
  tc::log::Capture log;
  std::vector<std::string> labels;
  // The 20 s bound ends the loop if the ad is never requested, so the test fails instead of
  // hanging.
  while (!log.contains("Showing interstitial ad.") && tc::Time::time() - start < 20) {
    frames(1);
    // A label is stored only when it differs from the last one, which turns many frames into one
    // entry per number.
    if (idle->isIdle() && (labels.empty() || labels.back() != idle->AdTxt->text)) labels.push_back(idle->AdTxt->text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_NEAR(tc::Time::time() - start, 10.25, 1.0 / 30);
  EXPECT_FALSE(idle->isIdle()) << "a new cycle starts";
  EXPECT_FALSE(shown());
}

TEST_F(IdleDetectorTest, OneConditionDecidesTheCountdownAndTheAd) {
  struct Case {
    bool fetched, idleAd, shows;
  };
  // The ad is allowed unless data was fetched and idle_ad is false. Before the fetch the setting
  // has no say, so false/false still shows.
  for (const Case c :
       {Case{true, true, true}, Case{false, false, true}, Case{false, true, true}, Case{true, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.fetched << c.idleAd);
    gate(c.fetched, c.idleAd);
    idle->ResetIdleState();
    tc::log::Capture log;
    seconds(5.05);
    // The idle state is reached in every case; the condition decides only the countdown and the
    // request.
    EXPECT_TRUE(idle->isIdle());
    EXPECT_EQ(shown(), c.shows);
    frames(int(5.3 * 60));  // frames, not game time: the ad stops game time
    // Either message proves a request, since the ad may not have loaded yet.
    const bool asked = log.contains("Showing interstitial ad.") || log.contains("Interstitial ad is not ready yet.");
    EXPECT_EQ(asked, c.shows);
    // An ad left open would hold the idle timer in the next case.
    if (ads->interstitialAd() && ads->interstitialAd()->isShowing()) {
      framesUntil([&] { return ads->interstitialAd()->closeVisible(); });
      ads->interstitialAd()->pressClose();
    }
  }
}

TEST_F(IdleDetectorTest, HeldInputKeepsTheTimerAtZeroAndPausedTimeStopsIt) {
  gate(true, true);
  tc::Input::press({100, 100});
  tc::Input::latch();
  seconds(8);
  EXPECT_FLOAT_EQ(idle->idleTime(), 0);
  tc::Input::release({100, 100});
  tc::Input::latch();
  // 4.9 s stays just short of the idle limit. The 600 frozen frames add nothing, and 0.2 s more
  // brings it to 5.1 s, past the limit.
  seconds(4.9);
  EXPECT_FALSE(idle->isIdle());
  tc::Time::setTimeScale(0);
  frames(600);
  EXPECT_FALSE(idle->isIdle());
  tc::Time::setTimeScale(1);
  seconds(0.2);
  EXPECT_TRUE(idle->isIdle());
}

TEST_F(IdleDetectorTest, TheTimerWaitsWhileAFullScreenAdIsOpen) {
  // With this gate the detector asks for no ad itself, so the open one comes only from the call
  // below.
  gate(true, false);
  framesUntil([&] { return ads->interstitialAd() != nullptr; });
  ads->ShowInterstitialAd();
  framesUntil([&] { return ads->interstitialAd()->isShowing(); });
  const float before = idle->idleTime();
  // At 60 frames a second this is 8 s, longer than the idle limit, so a running timer would be
  // noticed.
  frames(480);
  EXPECT_FLOAT_EQ(idle->idleTime(), before);
  EXPECT_FALSE(idle->isIdle());
}

}  // namespace
