/*
 * Checks the network layer against a server on the same machine. A request goes out through send,
 * its result waits until pump is called, and pump runs the completion on the calling thread.
 * Failures arrive through the same completion as a Response with status 0. Offline mode, the
 * reachability override and the browser hook are process-wide, so the fixture resets them after
 * each test. Some tests hold the server to keep a request in flight while they look at the rest.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "tests/LoopbackServer.h"

namespace {

using tc::net::Request;
using tc::net::Response;

// Sends and waits (in the test only) until the completion ran on this thread.
Response roundTrip(Request request) {
  std::optional<Response> got;
  // The callback writes to a local by reference, which works because this function does not return
  // before the callback has run. The response is copied since the callback only borrows it.
  tc::net::send(std::move(request), [&](const Response& r) { got = r; });
  while (!got) {
    EXPECT_TRUE(tc::net::waitForResult(10)) << "no reply within 10 s";
    // Polls without blocking, so a wait that timed out records a failure and goes round again
    // instead of pumping nothing.
    if (!tc::net::waitForResult(0)) continue;
    tc::net::pump();
  }
  return *got;
}

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override { tc::log::setQuiet(true); }
  void TearDown() override {
    tc::net::setOffline(false);
    // No value means no override, which differs from forcing false.
    tc::net::setReachableOverride(std::nullopt);
    tc::net::setBrowser(nullptr);
  }
  test::LoopbackServer server;
};

TEST_F(NetTest, GetAndPostOverLoopbackCarryBodiesAndHeaders) {
  std::string posted, postedType;
  server.server.Get("/doc", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("ETag", "\"v1\"");
    res.set_content("hello " + req.get_header_value("X-Probe"), "text/plain");
  });
  server.server.Post("/logs", [&](const httplib::Request& req, httplib::Response& res) {
    // Written by the server's handler before it replies, so the values are ready once roundTrip
    // returns.
    posted = req.body;
    postedType = req.get_header_value("Content-Type");
    res.status = 202;
  });
  Request get;
  get.url = server.url("/doc");
  get.headers = {{"X-Probe", "probe"}};
  const Response r = roundTrip(get);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello probe");
  EXPECT_EQ(r.header("ETag"), "\"v1\"");  // any case in, lower case kept
  Request post;
  post.method = "POST";
  post.url = server.url("/logs");
  post.body = "{\"a\":1}";
  post.contentType = "application/json";
  EXPECT_EQ(roundTrip(post).status, 202);
  EXPECT_EQ(posted, "{\"a\":1}");
  EXPECT_EQ(postedType, "application/json");
  EXPECT_EQ(tc::net::inFlight(), 0u);
}

TEST_F(NetTest, CompletionsRunOnlyInPumpAndASlowServerHoldsNothingElse) {
  server.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    server.waitIfHeld();
    res.set_content("late", "text/plain");
  });
  server.server.Get("/fast",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("quick", "text/plain"); });
  server.hold();
  bool slowDone = false;
  Request slow;
  slow.url = server.url("/slow");
  tc::net::send(slow, [&](const Response& r) {
    slowDone = true;
    EXPECT_EQ(r.body, "late");
  });
  // Waits until the slow request is inside its handler. Without this, the checks below could pass
  // merely because the request had not arrived yet.
  server.waitForParked();
  // The return value counts the completions run, and none can be ready while the server is held.
  EXPECT_EQ(tc::net::pump(), 0u);
  EXPECT_FALSE(slowDone);
  Request fast;
  fast.url = server.url("/fast");
  // roundTrip pumps too, so it would also run the slow completion if that were ready. The flag
  // staying false shows it is still pending.
  EXPECT_EQ(roundTrip(fast).body, "quick");  // another request is not queued behind the slow one
  EXPECT_FALSE(slowDone);
  server.release();
  while (!slowDone) {
    ASSERT_TRUE(tc::net::waitForResult(10));
    tc::net::pump();
  }
}

TEST_F(NetTest, FailuresComeBackAsResponsesWithoutAStatus) {
  server.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "text/plain");
  });
  Request big;
  big.url = server.url("/big");
  // The body is 5000 bytes, five times this limit. The reply is reported as too long with status
  // 0, although the server itself answered normally.
  big.maxBytes = 1000;
  const Response tooLong = roundTrip(big);
  EXPECT_EQ(tooLong.status, 0);
  EXPECT_TRUE(tooLong.tooLong);

  Request refused;
  {
    // The server is destroyed at the end of this block, leaving an address where nothing listens,
    // so the connection fails.
    test::LoopbackServer gone;
    refused.url = gone.url("/x");
  }
  const Response r = roundTrip(refused);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(r.ok());

  Request odd;
  odd.url = "gopher://example.org/";
  EXPECT_EQ(roundTrip(odd).status, 0);
}

TEST_F(NetTest, FileAddressesReadBundledDataAlsoOffline) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("tc_net_test_" + std::to_string(getpid()) + ".json");
  // The temporary stream closes at the end of this statement, so the data is on disk before the
  // request reads it.
  std::ofstream(path) << "{\"k\": true}";
  tc::net::setOffline(true);
  Request file;
  file.url = "file://" + path.string();
  const Response r = roundTrip(file);
  // A file that was read reports 200, so callers can treat it like a web reply.
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "{\"k\": true}");
  Request http;
  http.url = server.url("/anything");
  const Response off = roundTrip(http);
  EXPECT_EQ(off.status, 0);
  EXPECT_EQ(off.error, "offline");
  // Offline requests fail before anything is sent, so the server has counted none.
  EXPECT_EQ(server.requests, 0);
  EXPECT_FALSE(tc::net::internetReachable());
  Request missing;
  missing.url = "file://" + (path.string() + ".missing");
  EXPECT_EQ(roundTrip(missing).status, 0);
  std::filesystem::remove(path);
}

// A file address is outside input (--config-url): a folder is an error and a
// device that never ends stops at the reply limit instead of filling memory.
TEST_F(NetTest, FileAddressesStopAtTheReplyLimit) {
  struct Case {
    const char* url;
    bool tooLong;
  } cases[] = {{"file:///dev/zero", true}, {"file:///tmp", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Request file;
    file.url = c.url;
    // 1 MiB. The endless device passes it and is marked too long, while the folder fails for
    // another reason. Neither hands over a partial body.
    file.maxBytes = 1 << 20;
    const Response r = roundTrip(file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.tooLong, c.tooLong);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(NetTest, ReachabilityFollowsOfflineBeforeAnyOverride) {
  tc::net::setReachableOverride(true);
  EXPECT_TRUE(tc::net::internetReachable());
  // The override still says reachable here, but offline mode wins.
  tc::net::setOffline(true);
  EXPECT_FALSE(tc::net::internetReachable());
  tc::net::setOffline(false);
  tc::net::setReachableOverride(false);
  EXPECT_FALSE(tc::net::internetReachable());
}

TEST_F(NetTest, OnlyHttpsAddressesReachTheBrowser) {
  std::vector<std::string> opened;
  tc::net::setBrowser([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  // Only the first three may open. The others fail on the scheme, a missing host, a user name
  // before the host, or a space or line break. The scheme must be in lower case, so HTTPS is
  // refused as well.
  const Case cases[] = {
      {"https://example.org/2023/08/privacy-policy.html", true},
      {"https://example.org", true},
      {"https://example.org/page?id=com.example&hl=en", true},
      {"http://example.org/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@evil.example/", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {"HTTPS://example.org/", false},
      {"", false},
  };
  // Must exist before the loop, as it gathers the warnings logged while the addresses are tried.
  tc::log::Capture log;
  for (const Case& c : cases) EXPECT_EQ(tc::net::openInBrowser(c.url), c.opens) << c.url;
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_TRUE(log.contains(tc::log::Level::Warning,
                           "Refused to open http://example.org/: only https addresses open in the browser"));
}

}  // namespace

namespace {

TEST_F(NetTest, ShutdownCancelsWhatIsInFlightAndALaterRequestStartsAgain) {
  server.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    server.waitIfHeld();
    res.set_content("late", "text/plain");
  });
  server.server.Get("/fast",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server.hold();
  std::optional<Response> slow;
  Request r;
  r.url = server.url("/slow");
  tc::net::send(r, [&](const Response& got) { slow = got; });
  server.waitForParked();
  tc::net::shutdown();  // aborts the request the server sits on
  // Shutdown does not run the completion itself. The cancelled result still has to be pumped, so
  // each request gets its callback.
  while (!slow) {
    ASSERT_TRUE(tc::net::waitForResult(10));
    tc::net::pump();
  }
  EXPECT_TRUE(slow->cancelled);
  EXPECT_EQ(slow->status, 0);
  Request fast;
  fast.url = server.url("/fast");
  // The server is still held, but this handler does not wait on the hold. The reply shows that
  // sending after a shutdown starts the network layer again.
  EXPECT_EQ(roundTrip(fast).body, "ok");
}

}  // namespace
