/*
 * Exercises the ads manager against a local server whose status, retry header and timing each test
 * controls. The manager sets up remote config, fetches values and records the outcome in
 * isDataFetched, and the remote gates read both that flag and the values. A failed fetch schedules
 * a retry with a growing delay, a throttled one waits out its throttle, and an offline one is left
 * alone. Frames have to run for this to advance, so the tests step them until a log line, a
 * request count or a flag shows the next state.
 */
#include "tests/game/ServicesFixture.h"

namespace {

using game::test::ServicesGameTest;

class AdsManagerTest : public ServicesGameTest {};

TEST_F(AdsManagerTest, TheRemoteGateInItsFourCombinations) {
  AdsManager* m = makeAdsManager(false);
  config->setDefaults({{"on", "true"}, {"off", "false"}});
  // The flags are set by hand so that each combination of fetch state and value can be tried
  // without a real fetch.
  m->isServiceInitialized = true;
  AdsManager::Instance = m;
  struct Case {
    bool fetched;
    const char* key;
    bool runs;
  };
  // Only fetched data can close a gate: a key holding false closes it after a fetch but leaves it
  // open before one.
  const Case cases[] = {{true, "on", true}, {true, "off", false}, {false, "on", true}, {false, "off", true}};
  for (const Case& c : cases) {
    m->isDataFetched = c.fetched;
    EXPECT_EQ(AdsManager::RemoteGate(c.key), c.runs) << c.fetched << " " << c.key;
  }
  auto ads = tc::ads::MobileAds::settings();
  ads.enabled = false;
  tc::ads::MobileAds::configure(ads);
  EXPECT_FALSE(AdsManager::RemoteGate("on")) << "--ads off closes every gate";
  AdsManager::Instance.reset();
  EXPECT_FALSE(AdsManager::RemoteGate("on")) << "no manager, no ads";
}

TEST_F(AdsManagerTest, GatesFollowDefaultsUntilTheFetchIsActivatedAndNoFrameWaitsForIt) {
  tc::log::Capture log;
  // The server holds the request back, so everything up to the release shows the manager while its
  // fetch is still under way.
  server.hold();
  AdsManager* m = makeAdsManager();
  EXPECT_TRUE(AdsManager::RemoteGate("show_banner")) << "the scene's defaults before the service has them";
  EXPECT_FALSE(AdsManager::RemoteGate("show_rect"));
  framesUntil([&] { return log.contains("Fetching data..."); });
  EXPECT_TRUE(log.contains("RemoteConfig configured and ready!"));
  EXPECT_TRUE(m->isServiceInitialized);
  server.waitForParked();
  // The server sits on the request: frames go on and the gates read the defaults.
  frames(30);
  EXPECT_TRUE(AdsManager::RemoteGate("show_banner"));
  EXPECT_FALSE(AdsManager::RemoteGate("show_rect"));
  server.release();
  // The server's values are the reverse of the defaults, so both gates flipping shows that the
  // fetched values were activated.
  framesUntil([&] { return !AdsManager::RemoteGate("show_banner"); });
  EXPECT_TRUE(AdsManager::RemoteGate("show_rect"));
  EXPECT_TRUE(log.contains("Fetch completed successfully!"));
  bool loaded = false;
  // Only the start of the line is compared, up to the first digits of the year, because the rest
  // changes with the clock.
  for (const auto& l : log.lines()) loaded |= l.text.rfind("Remote data loaded and ready (last fetch time 20", 0) == 0;
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(m->isDataFetched);
}

TEST_F(AdsManagerTest, AFailedFetchOpensEveryGateAndRetriesWithBackoffUntilASuccess) {
  status = 500;
  tc::log::Capture log;
  AdsManager* m = makeAdsManager();
  framesUntil([&] { return log.contains("Fetch failed for unknown reason"); });
  EXPECT_TRUE(log.contains("Fetch encountered an error."));
  EXPECT_FALSE(m->isDataFetched);
  EXPECT_TRUE(AdsManager::RemoteGate("show_rect")) << "its default is false, but the data is not trusted";
  EXPECT_TRUE(m->retryScheduled());
  // The first retry is due after 30 s, so at 29 s the server must still have seen one request.
  realSeconds(29, 0.25f);
  EXPECT_EQ(server.requests, 1) << "no retry at once";
  framesUntil([&] { return server.requests == 2; }, 0.25f);
  framesUntil([&] { return m->retryScheduled(); }, 0.25f);
  // The second failure has scheduled its retry 60 s ahead and already doubled the delay for the
  // one after. That is why 120 is read here while the wait below stops at 59 s.
  EXPECT_DOUBLE_EQ(m->nextRetryDelay(), 120) << "30, then 60, then 120";
  realSeconds(59, 0.25f);
  EXPECT_EQ(server.requests, 2);
  status = 200;
  framesUntil([&] { return m->isDataFetched.load(); }, 0.25f);
  EXPECT_EQ(server.requests, 3);
  // Success cancels the retry and resets the delay, so a later failure would begin again at the
  // first step.
  EXPECT_FALSE(m->retryScheduled());
  EXPECT_DOUBLE_EQ(m->nextRetryDelay(), AdsManager::kFirstRetry);
  framesUntil([&] { return !AdsManager::RemoteGate("show_banner"); });
}

TEST_F(AdsManagerTest, AThrottledFetchWaitsOutItsThrottleAndKeepsTheFlag) {
  status = 429;
  retryAfter = "120";
  tc::log::Capture log;
  AdsManager* m = makeAdsManager();
  framesUntil([&] { return m->retryScheduled(); });
  bool throttled = false;
  for (const auto& l : log.lines()) throttled |= l.text.rfind("Fetch throttled until 20", 0) == 0;
  EXPECT_TRUE(throttled);
  EXPECT_TRUE(m->isDataFetched) << "a throttle is not an error";
  status = 200;
  realSeconds(100, 0.25f);
  // The server asked for 120 s, so a wait of 100 s passes the normal 30 s retry without a second
  // request.
  EXPECT_EQ(server.requests, 1) << "the 30 s backoff is stretched to the throttle";
  framesUntil([&] { return server.requests == 2; }, 0.25f);
}

TEST_F(AdsManagerTest, WithoutNetworkAFailedFetchIsNotRetried) {
  tc::net::setOffline(true);
  tc::log::Capture log;
  AdsManager* m = makeAdsManager();
  framesUntil([&] { return log.contains("Fetch failed for unknown reason"); });
  EXPECT_FALSE(m->retryScheduled());
  // No request left the device, and nothing is scheduled that would try again.
  EXPECT_EQ(server.requests, 0);
}

TEST_F(AdsManagerTest, LogEventQueuesOrLogsTheFailureWithoutThrowing) {
  AdsManager* m = makeAdsManager();
  tc::log::Capture log;
  m->LogEvent("play_btn_click");
  EXPECT_TRUE(log.contains("Logging an Event: play_btn_click"));
  EXPECT_EQ(analytics->queued(), 1u);
  // An empty name is refused with a logged error, and the usual event line must not appear for it.
  // The prefix runs straight into the message without a space.
  m->LogEvent("");
  EXPECT_TRUE(log.contains("Exception Generatedevent name must be 1 to 100 bytes long"));
  EXPECT_FALSE(log.contains("Logging an Event: "));
  tc::services::Analytics::setCurrent(nullptr);
  EXPECT_NO_THROW(m->LogEvent("single_mode"));
  EXPECT_TRUE(log.contains("Exception Generatedno analytics service"));
}

TEST_F(AdsManagerTest, ASecondManagerGoesAndTheFirstSurvivesSceneLoads) {
  AdsManager* first = makeAdsManager();
  // The reference turns empty once its object is destroyed, which a raw pointer could not show.
  tc::Ref<AdsManager> second = makeAdsManager();
  frames(1);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first->gameObject().persistent());
}

}  // namespace
