/*
 * Checks how remote settings are fetched, stored, activated and read. A fetch only puts the
 * server's values aside; activate() makes them the ones getBoolean() answers with, and defaults
 * answer until then. A local server replies with the status, headers and body a test has set, and
 * counts its requests, which shows when a fetch was answered without the network. The tests move
 * the clock by hand to cross expiry and throttle times. Callbacks arrive after the call returns,
 * so tests wait for them.
 */
#include <nlohmann/json.hpp>

#include "tests/platform/services/ServicesFixture.h"

namespace {

using tc::services::FetchFailureReason;
using tc::services::LastFetchStatus;
using tc::services::RemoteConfig;
using tc::services::TaskStatus;

class RemoteConfigTest : public services::test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    server.server.Get("/config.json", [this](const httplib::Request& req, httplib::Response& res) {
      // Empty when the request carries no such header, which is how a test sees that no tag was
      // sent.
      lastIfNoneMatch = req.get_header_value("If-None-Match");
      res.status = status;
      for (const auto& [k, v] : headers) res.set_header(k, v);
      // Only a 200 carries the document, so a 304 or an error reply comes without one.
      if (status == 200) res.set_content(body, "application/json");
    });
  }
  std::unique_ptr<RemoteConfig> make() {
    RemoteConfig::Options o;
    o.url = server.url("/config.json");
    o.dataDir = dir.string();
    o.clock = clock;
    auto rc = std::make_unique<RemoteConfig>(o);
    // These are the opposite of what the server's default body says, so each answer tells its
    // source: show_banner is true from the defaults and false from the server.
    rc->setDefaults({{"show_banner", "true"}, {"idle_ad", "false"}});
    return rc;
  }
  // Turns the callback into a return value by waiting for it. An expiry of 0 accepts no cached
  // copy, so the server is asked unless a throttle is in force.
  TaskStatus fetch(RemoteConfig& rc, double expiry = 0) {
    std::optional<TaskStatus> result;
    rc.fetch(expiry, [&](TaskStatus s) { result = s; });
    until([&] { return result.has_value(); });
    // If the wait ends without an answer, this gives a status that none of the tests expect, so
    // the test fails instead of reading an empty optional.
    return result.value_or(TaskStatus::Canceled);
  }

  int status = 200;
  std::string body = R"({"show_banner": false, "idle_ad": true})";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string lastIfNoneMatch;
};

TEST_F(RemoteConfigTest, DefaultsAnswerUntilFetchedValuesAreActivated) {
  auto rc = make();
  EXPECT_TRUE(rc->getBoolean("show_banner"));
  EXPECT_FALSE(rc->getBoolean("idle_ad"));
  // A key with neither a default nor a fetched value reads as false.
  EXPECT_FALSE(rc->getBoolean("not_a_key"));
  EXPECT_EQ(rc->info().lastFetchStatus, LastFetchStatus::Pending);
  EXPECT_EQ(fetch(*rc), TaskStatus::Completed);
  EXPECT_EQ(rc->info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(rc->info().fetchTime, now);
  EXPECT_TRUE(rc->getBoolean("show_banner")) << "fetched values wait for activation";
  EXPECT_TRUE(rc->activate());
  EXPECT_FALSE(rc->getBoolean("show_banner"));
  EXPECT_TRUE(rc->getBoolean("idle_ad"));
  // The values were taken over by the first call, so a second one reports no change.
  EXPECT_FALSE(rc->activate()) << "nothing new to activate";
}

TEST_F(RemoteConfigTest, ActivatedValuesSurviveARestartWithoutNetwork) {
  {
    auto rc = make();
    ASSERT_EQ(fetch(*rc), TaskStatus::Completed);
    rc->activate();
  }
  // With no network, the values the new instance answers with can only come from the data folder.
  tc::net::setOffline(true);
  auto again = make();
  EXPECT_FALSE(again->getBoolean("show_banner"));
  EXPECT_TRUE(again->getBoolean("idle_ad"));
  EXPECT_EQ(fetch(*again), TaskStatus::Faulted);
  EXPECT_EQ(again->info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_TRUE(again->getBoolean("idle_ad")) << "a failed fetch keeps what was activated";
  // The switch is not tied to an instance, so it is put back for the tests that follow.
  tc::net::setOffline(false);
}

TEST_F(RemoteConfigTest, TheServersETagMakesAnUnchangedDocumentA304) {
  headers = {{"ETag", "\"rev-7\""}};
  auto rc = make();
  ASSERT_EQ(fetch(*rc), TaskStatus::Completed);
  EXPECT_EQ(lastIfNoneMatch, "");
  // From here the server says that nothing has changed and sends no document. The fetch must still
  // succeed and renew the fetch time.
  status = 304;
  now += 60;
  EXPECT_EQ(fetch(*rc), TaskStatus::Completed);
  EXPECT_EQ(lastIfNoneMatch, "\"rev-7\"");
  EXPECT_EQ(rc->info().fetchTime, now);
  // The first reply was never activated. Its values must still be waiting after the 304, which
  // brought none of its own.
  rc->activate();
  EXPECT_TRUE(rc->getBoolean("idle_ad"));
}

TEST_F(RemoteConfigTest, ThrottledRepliesHoldFetchesBackUntilRetryAfter) {
  struct Case {
    const char* retryAfter;
    double wait;
  };
  // 1'800'000'000 is Fri, 15 Jan 2027 08:00:00 GMT.
  const Case cases[] = {{"120", 120}, {"Fri, 15 Jan 2027 08:05:00 GMT", 300}, {"", 60}, {"soon", 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryAfter);
    // Each case starts with an empty folder, so nothing stored by the one before can affect it.
    std::filesystem::remove_all(dir);
    now = 1'800'000'000;
    status = 429;
    headers.clear();
    if (*c.retryAfter) headers = {{"Retry-After", c.retryAfter}};
    auto rc = make();
    server.requests = 0;
    EXPECT_EQ(fetch(*rc), TaskStatus::Faulted);
    EXPECT_EQ(rc->info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_DOUBLE_EQ(rc->info().throttledEndTime, now + c.wait);
    status = 200;
    // One second before the throttle ends, a fetch fails without reaching the server and the count
    // stays at 1. At the exact end time it goes through and the count becomes 2. For "120" these
    // are 119 and 120 seconds after the reply.
    now += c.wait - 1;
    EXPECT_EQ(fetch(*rc), TaskStatus::Faulted);
    EXPECT_EQ(server.requests, 1) << "no request while throttled";
    now += 1;
    EXPECT_EQ(fetch(*rc), TaskStatus::Completed);
    EXPECT_EQ(server.requests, 2);
  }
}

TEST_F(RemoteConfigTest, MalformedWrongTypedAndOversizedRepliesAreInvalid) {
  // Values must be real JSON booleans: the text "false" is refused here although defaults are
  // given as text. The long run of brackets checks that very deep nesting is turned down rather
  // than followed until the stack runs out.
  const std::string cases[] = {
      "",
      "not json",
      "[true, false]",
      R"({"show_banner": "false"})",
      R"({"show_banner": 0})",
      R"({"show_banner": null})",
      R"({"show_banner": {"nested": true}})",
      R"({"show_banner": [false]})",
      R"({"show_banner": false)",
      R"({"bad key!": false})",
      std::string(200000, '['),
      "{\"show_banner\": false, \"pad\": \"" + std::string(70000, 'x') + "\"}",
  };
  // One instance goes through all the cases, so a value wrongly accepted from one reply would also
  // show in those after it.
  auto rc = make();
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 40));
    body = c;
    EXPECT_EQ(fetch(*rc), TaskStatus::Faulted);
    EXPECT_EQ(rc->info().lastFetchFailureReason, FetchFailureReason::Invalid);
    rc->activate();
    EXPECT_TRUE(rc->getBoolean("show_banner")) << "defaults kept";
  }
}

TEST_F(RemoteConfigTest, ServerErrorsAndNoReplyAreErrors) {
  auto rc = make();
  // The 503 comes without a Retry-After header and counts as a plain error, not as throttling.
  for (int code : {500, 503, 404, 403}) {
    status = code;
    EXPECT_EQ(fetch(*rc), TaskStatus::Faulted) << code;
    EXPECT_EQ(rc->info().lastFetchFailureReason, FetchFailureReason::Error) << code;
  }
  RemoteConfig::Options o;
  {
    ::test::LoopbackServer gone;
    // The server lives just long enough to give its address. After this block nothing listens
    // there, so the fetch below gets no reply at all.
    o.url = gone.url("/config.json");
  }
  o.clock = clock;
  RemoteConfig nowhere(o);
  EXPECT_EQ(fetch(nowhere), TaskStatus::Faulted);
  EXPECT_EQ(nowhere.info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigTest, AFreshCacheAnswersAndFetchesInFlightAreJoined) {
  auto rc = make();
  ASSERT_EQ(fetch(*rc), TaskStatus::Completed);
  server.requests = 0;
  now += 100;
  // The cached copy is 100 seconds old. That is within 3600, so it answers without a request; the
  // expiry of 0 below forces one.
  EXPECT_EQ(fetch(*rc, 3600), TaskStatus::Completed);
  EXPECT_EQ(server.requests, 0) << "younger than the expiry";
  EXPECT_EQ(fetch(*rc, 0), TaskStatus::Completed);
  EXPECT_EQ(server.requests, 1);

  int done = 0;
  rc->fetch(0, [&](TaskStatus) { ++done; });
  EXPECT_TRUE(rc->fetchInFlight());
  // Started before the first fetch has its reply. Both callbacks must run, yet the count rises
  // only from 1 to 2.
  rc->fetch(0, [&](TaskStatus) { ++done; });
  until([&] { return done == 2; });
  EXPECT_EQ(server.requests, 2) << "the second fetch joined the first";
}

TEST_F(RemoteConfigTest, FetchAndActivateUsesTheMinimumIntervalThenActivates) {
  auto rc = make();
  ASSERT_EQ(fetch(*rc), TaskStatus::Completed);
  std::optional<bool> changed;
  server.requests = 0;
  // The clock has not moved since the fetch above, so the cached copy is still within the minimum
  // interval and no request is made. The result is true because that copy had not been activated
  // yet.
  rc->fetchAndActivate([&](bool c) { changed = c; });
  until([&] { return changed.has_value(); });
  EXPECT_TRUE(*changed);
  EXPECT_EQ(server.requests, 0);
  EXPECT_TRUE(rc->getBoolean("idle_ad"));
}

TEST_F(RemoteConfigTest, TextValuesReadAsBooleansAndKeysAreListed) {
  RemoteConfig::Options o;
  // Nothing is fetched in this test, so the address is never read.
  o.url = "file:///nowhere.json";
  RemoteConfig rc(o);
  rc.setDefaults({{"a", "true"},
                  {"b", "1"},
                  {"c", "YES"},
                  {"d", "on"},
                  {"e", "false"},
                  {"f", "0"},
                  {"g", ""},
                  {"config_test_s1", "x"},
                  {"config_test_s2", "y"}});
  for (const char* k : {"a", "b", "c", "d"}) EXPECT_TRUE(rc.getBoolean(k)) << k;
  // Text that is not one of the accepted words reads as false, including the empty text and "x".
  for (const char* k : {"e", "f", "g", "config_test_s1"}) EXPECT_FALSE(rc.getBoolean(k)) << k;
  // Keys are listed whatever their values, so the one with empty text counts too.
  EXPECT_EQ(rc.keys().size(), 9u);
  EXPECT_EQ(rc.keysWithPrefix("config_test_s"), (std::vector<std::string>{"config_test_s1", "config_test_s2"}));
}

TEST_F(RemoteConfigTest, DependencyCheckNamesABadAddressAndAnswersLater) {
  struct Case {
    const char* url;
    tc::services::DependencyStatus status;
  };
  // The address is judged by its form, not by reaching it: a host under the reserved name .example
  // still counts as available, while an empty address or an ftp one does not.
  const Case cases[] = {{"https://cdn.example/config.json", tc::services::DependencyStatus::Available},
                        {"file:///a/b.json", tc::services::DependencyStatus::Available},
                        {"", tc::services::DependencyStatus::UnavailableInvalid},
                        {"ftp://x/y", tc::services::DependencyStatus::UnavailableInvalid}};
  for (const Case& c : cases) {
    RemoteConfig::Options o;
    o.url = c.url;
    RemoteConfig rc(o);
    std::optional<tc::services::DependencyStatus> got;
    rc.checkDependencies([&](tc::services::DependencyStatus s) { got = s; });
    // The answer must come after the call has returned, so a caller can finish its own set-up
    // before its callback runs.
    EXPECT_FALSE(got) << "not inside the call";
    until([&] { return got.has_value(); });
    EXPECT_EQ(*got, c.status) << c.url;
  }
}

}  // namespace
