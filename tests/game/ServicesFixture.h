/*
 * Sets up the services that the managers look up through their current instances, then lets a test
 * drive them frame by frame. SetUp makes the store, config and analytics current before it adds
 * the systems, and a test creates its manager after that. The test shapes the server's reply
 * through status, body and retryAfter, and steps the engine with framesUntil or realSeconds. Two
 * clocks are in play: the config follows the engine's real time, while wallClock moves only when a
 * test changes it.
 */
#pragma once
// Game tests of the ad and remote-config managers: a fresh engine with the
// network, services and ad network systems, a loopback config server, the
// run's services made current, and the settings store (for the consent mark).
#include <unistd.h>

#include <filesystem>

#include "game/ads/AdsManagerNEW.h"
#include "game/services/AdsManager.h"
#include "platform/ads/Ads.h"
#include "platform/net/Net.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "tests/LoopbackServer.h"
#include "tests/game/GameFixture.h"

namespace game::test {

class ServicesGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tc::net::setReachableOverride(true);
    // The process id keeps parallel runs of the same test apart; the removal below clears what an
    // earlier process with that id may have left.
    dir = std::filesystem::temp_directory_path() /
          ("tc_game_services_" + std::to_string(getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    settings = std::make_unique<tc::Settings>(dir.string());
    tc::Settings::setCurrent(settings.get());
    settings->setInt("Once", 1);
    // The fields are read when a request arrives, not when the handler is registered, so a test
    // can change the reply between fetches. A status other than 200 is sent without the body.
    server.server.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
      server.waitIfHeld();
      res.status = status;
      if (!retryAfter.empty()) res.set_header("Retry-After", retryAfter);
      if (status == 200) res.set_content(body, "application/json");
    });
    tc::services::RemoteConfig::Options rc;
    rc.url = server.url("/config.json");
    rc.dataDir = dir.string();
    // On the engine's real clock, so retry waits and throttles agree.
    rc.clock = [] { return 1'800'000'000 + tc::Time::realtimeSinceStartup(); };
    config = std::make_unique<tc::services::RemoteConfig>(rc);
    tc::services::RemoteConfig::setCurrent(config.get());
    tc::services::Analytics::Options an;
    an.dataDir = dir.string();
    analytics = std::make_unique<tc::services::Analytics>(an);
    tc::services::Analytics::setCurrent(analytics.get());
    tc::ads::NetworkSettings ads;
    ads.loadLatency = 0.1;
    ads.closeDelay = 1;
    ads.rewardedSeconds = 2;
    ads.frequencyCapSeconds = 0;
    tc::ads::MobileAds::configure(ads);
    tc::ads::MobileAds::reset();
    for (tc::System* s : systems) tc::Engine::get().addSystem(s);
  }
  // The engine is reset first, while the services are still current, so objects being destroyed
  // can still reach them. The config and analytics objects outlive this method and go with the
  // fixture, after they have stopped being current.
  void TearDown() override {
    GameTest::TearDown();
    for (tc::System* s : systems) tc::Engine::get().removeSystem(s);
    tc::ads::MobileAds::reset();
    tc::ads::MobileAds::configure({});
    tc::services::RemoteConfig::setCurrent(nullptr);
    tc::services::Analytics::setCurrent(nullptr);
    tc::net::setReachableOverride(std::nullopt);
    tc::net::setOffline(false);
    tc::Time::setTimeScale(1);
    settings.reset();
    std::filesystem::remove_all(dir);
  }

  // The object is inactive while the component is added and its keys are filled, so activation
  // finds them in place. With start false the caller gets it still inactive and can change more
  // before activating it.
  AdsManager* makeAdsManager(bool start = true) {
    tc::GameObject* go = tc::GameObject::create("AdsManager");
    go->setActive(false);
    auto* m = go->addComponent<AdsManager>();
    m->remoteConfigKeys = {{"show_banner", "true"}, {"show_rect", "false"}, {"idle_ad", "true"}};
    if (start) go->setActive(true);
    return m;
  }
  AdsManagerNEW* makeAdsManagerNEW() {
    tc::GameObject* go = tc::GameObject::create("AdsManagerNEW");
    go->setActive(false);
    auto* m = go->addComponent<AdsManagerNEW>();
    m->ShowTestAds = true;
    // The lambda holds this fixture, so the manager must not outlive it; the engine reset in
    // TearDown comes before the fixture dies.
    m->localClock = [this] { return wallClock; };
    m->AdError = tc::GameObject::create("AdError");
    m->AdError->setActive(false);
    m->VideoReward = tc::GameObject::create("VideoReward");
    m->VideoReward->setActive(false);
    go->setActive(true);
    return m;
  }
  // Runs frames (waiting for replies between them, never sleeping) until `done`.
  void framesUntil(const std::function<bool()>& done, float dt = 1.0f / 60.0f) {
    // The limit turns a condition that never comes true into a failure: 2000 frames at 1/60 s are
    // about 33 s of engine time.
    for (int i = 0; i < 2000 && !done(); ++i) {
      tc::Engine::get().frame(dt);
      if (!done() && tc::net::inFlight() > 0) tc::net::waitForResult(0.05);
    }
    // ASSERT_TRUE returns from this helper only, so the calling test carries on after a failure.
    ASSERT_TRUE(done()) << "gave up waiting";
  }
  // Runs frames for this much real time.
  void realSeconds(double s, float dt = 1.0f / 60.0f) {
    // The small tolerance stops rounding in the summed steps from adding an extra frame.
    const double end = tc::Time::realtimeSinceStartup() + s;
    while (tc::Time::realtimeSinceStartup() < end - 1e-9) tc::Engine::get().frame(dt);
  }
  // Counts lines equal to the whole text; a line that merely contains it does not count.
  size_t countLines(const tc::log::Capture& log, const std::string& text) const {
    size_t n = 0;
    for (const auto& l : log.lines()) n += l.text == text;
    return n;
  }

  std::filesystem::path dir;
  std::unique_ptr<tc::Settings> settings;
  ::test::LoopbackServer server;
  int status = 200;
  std::string body = R"({"show_banner": false, "show_rect": true, "idle_ad": true})";
  std::string retryAfter;
  std::unique_ptr<tc::services::RemoteConfig> config;
  std::unique_ptr<tc::services::Analytics> analytics;
  double wallClock = 1'800'000'000;
  // These are shared instances the fixture does not own, so TearDown must take them off the engine
  // again.
  std::vector<tc::System*> systems = {&tc::net::NetSystem::instance(), &tc::services::ServicesSystem::instance(),
                                      &tc::ads::AdNetwork::instance()};
};

}  // namespace game::test
