/*
 * Checks that analytics events are queued on disk, sent in order and kept or dropped according to
 * the collector's answer. logEvent() puts an event in the queue of the data folder, tick() starts
 * an upload when one is due, and the test then waits for it to finish. A local server answers with
 * the status a test has chosen and records what it accepted. Time comes from a clock the tests
 * move by hand, so backoffs pass without real waiting. One test runs this binary again as a child
 * process to show that a kill loses nothing.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "tests/platform/services/ServicesFixture.h"

// POSIX leaves it to the program to declare this. The killed-writer test copies it into its
// child's environment.
extern char** environ;

namespace {

using tc::services::Analytics;

// A loopback OTLP/HTTP logs receiver: checks each body's shape and keeps the
// event names in the order they arrived.
class AnalyticsTest : public services::test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The handler runs on the server's side while the test waits, so tests set and read the fields
    // below between uploads.
    server.server.Post("/v1/logs", [this](const httplib::Request& req, httplib::Response& res) {
      res.status = status;
      if (!retryAfter.empty()) res.set_header("Retry-After", retryAfter);
      // Refused requests leave no record, so a batch that fails and is sent again appears once in
      // the lists.
      if (status != 200) return;
      contentTypes.push_back(req.get_header_value("Content-Type"));
      // With exceptions off, malformed JSON becomes a discarded value. It still counts in bodies,
      // but it is not an object, so the next check returns before any names are read.
      bodies.push_back(nlohmann::json::parse(req.body, nullptr, false));
      const auto& doc = bodies.back();
      if (!doc.is_object() || !doc.contains("resourceLogs")) return;
      for (const auto& rl : doc["resourceLogs"])
        for (const auto& sl : rl["scopeLogs"])
          for (const auto& rec : sl["logRecords"]) received.push_back(rec["body"]["stringValue"].get<std::string>());
    });
  }
  // Every instance uses the same data folder, so making a second one acts as a restart that finds
  // the first one's queue. An empty url means the test server.
  std::unique_ptr<Analytics> make(size_t batch = 100, std::string url = "") {
    Analytics::Options o;
    o.dataDir = dir.string();
    o.collectorUrl = url.empty() ? server.url("/v1/logs") : url;
    o.clock = clock;
    o.batchSize = batch;
    return std::make_unique<Analytics>(o);
  }
  // Ticks until the uploader is idle again.
  void upload(Analytics& a) {
    // Sends at most one batch. If tick() starts nothing, uploading() is already false and the wait
    // ends at once.
    a.tick();
    until([&] { return !a.uploading(); });
  }

  int status = 200;
  std::string retryAfter;
  std::vector<nlohmann::json> bodies;
  std::vector<std::string> contentTypes;
  std::vector<std::string> received;
};

// OTLP attributes are a list of key and value pairs, not an object, so the key has to be searched
// for. A missing key gives a marker text that shows up in the failed comparison.
std::string attr(const nlohmann::json& list, const std::string& key) {
  for (const auto& a : list)
    if (a["key"] == key)
      return a["value"].contains("stringValue") ? a["value"]["stringValue"].get<std::string>()
                                                : a["value"]["intValue"].get<std::string>();
  return "<missing>";
}

TEST_F(AnalyticsTest, TheBodyIsOtlpLogsWithOneRecordPerEvent) {
  auto a = make();
  a->logEvent("play_btn_click");
  now += 1.5;
  a->logEvent("mode1_level_0_start");
  upload(*a);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(contentTypes[0], "application/json");
  const auto& rl = bodies[0]["resourceLogs"];
  ASSERT_EQ(rl.size(), 1u);
  EXPECT_EQ(attr(rl[0]["resource"]["attributes"], "service.name"), tc::app::applicationId());
  EXPECT_EQ(attr(rl[0]["resource"]["attributes"], "service.instance.id"), a->installId());
  const auto& records = rl[0]["scopeLogs"][0]["logRecords"];
  ASSERT_EQ(records.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& r = records[i];
    // The name travels twice, as the record's body and as an attribute, and the two must agree.
    EXPECT_EQ(attr(r["attributes"], "event.name"), r["body"]["stringValue"]);
    EXPECT_EQ(attr(r["attributes"], "session.id"), a->sessionId());
    ASSERT_TRUE(r["timeUnixNano"].is_string());  // 64-bit integers travel as strings in OTLP/JSON
    EXPECT_EQ(r["severityNumber"], 9);
  }
  // Seconds on the test clock times 10^9: 1,800,000,000 s gives this value, and the 1.5 s step
  // between the events adds 1,500,000,000.
  EXPECT_EQ(records[0]["timeUnixNano"], "1800000000000000000");
  EXPECT_EQ(records[1]["timeUnixNano"], "1800000001500000000");
  EXPECT_EQ(received, (std::vector<std::string>{"play_btn_click", "mode1_level_0_start"}));
  EXPECT_EQ(a->queued(), 0u);
}

TEST_F(AnalyticsTest, AFailingCollectorBacksOffThenTheQueueDrainsInOrder) {
  auto a = make(3);
  const std::vector<std::string> names = {"e1", "e2", "e3", "e4", "e5", "e6", "e7"};
  for (const auto& n : names) a->logEvent(n);
  status = 503;
  const double waits[] = {5, 10, 20, 40};
  // Each failure doubles the wait. After the first one at time T, the tick at T + 4.5 must send
  // nothing. The clock then moves to T + 5, exactly when the next attempt is due, so the next
  // round's upload goes out.
  for (double w : waits) {
    upload(*a);
    EXPECT_DOUBLE_EQ(a->nextAttemptTime(), now + w);
    const int before = server.requests;
    now += w - 0.5;
    a->tick();
    EXPECT_FALSE(a->uploading()) << "no attempt before the backoff ends";
    EXPECT_EQ(server.requests, before);
    now += 0.5;
  }
  EXPECT_EQ(a->queued(), 7u);
  status = 200;
  // Seven events in batches of three go out as 3, 3 and 1. After a success the next batch needs no
  // wait, as the clock stands still here.
  for (int i = 0; i < 3; ++i) upload(*a);
  EXPECT_EQ(received, names);
  EXPECT_EQ(bodies.size(), 3u) << "batches of three";
  EXPECT_EQ(a->queued(), 0u);
  upload(*a);
  EXPECT_EQ(bodies.size(), 3u) << "nothing left to send";
}

TEST_F(AnalyticsTest, RetryAfterStretchesTheWaitAndARejectedBatchIsDropped) {
  auto a = make();
  a->logEvent("x");
  status = 429;
  retryAfter = "90";
  upload(*a);
  // The server's 90 seconds replace the 5 that a first failure would otherwise give.
  EXPECT_DOUBLE_EQ(a->nextAttemptTime(), now + 90);
  retryAfter.clear();
  now += 90;
  // Unlike 429 or 503, this status says the batch itself is bad. Sending it again would fail the
  // same way and hold up the events behind it, so it leaves the queue with a warning.
  status = 400;
  tc::log::Capture log;
  upload(*a);
  EXPECT_EQ(a->queued(), 0u);
  EXPECT_TRUE(log.contains(tc::log::Level::Warning, "Analytics collector rejected a batch with status 400; dropped"));
}

TEST_F(AnalyticsTest, NoCollectorOrNoNetworkKeepsEverythingQueued) {
  Analytics::Options o;
  o.dataDir = dir.string();
  o.clock = clock;
  Analytics quiet(o);
  quiet.logEvent("a");
  quiet.tick();
  EXPECT_FALSE(quiet.uploading());
  // Opened while the first instance is still alive on the same folder, so its count at the end
  // includes "a" as well as "b".
  auto a = make();
  a->logEvent("b");
  tc::net::setReachableOverride(false);
  a->tick();
  EXPECT_FALSE(a->uploading());
  EXPECT_EQ(server.requests, 0);
  EXPECT_EQ(a->queued(), 2u) << "one queue for the data folder";
}

TEST_F(AnalyticsTest, BadNamesAndAnUnwritableQueueThrow) {
  auto a = make();
  // A name must have 1 to 100 characters: 101 is refused, 100 is accepted.
  EXPECT_THROW(a->logEvent(""), std::invalid_argument);
  EXPECT_THROW(a->logEvent(std::string(101, 'a')), std::invalid_argument);
  EXPECT_NO_THROW(a->logEvent(std::string(100, 'a')));
  // Quotes and SQL in a name are plain text to the queue. The count of two below shows that both
  // good names were stored and the refused ones left nothing.
  EXPECT_NO_THROW(a->logEvent("name'); DROP TABLE events; --"));
  EXPECT_EQ(a->queued(), 2u);
  // A data folder that is a file: the queue cannot open.
  const auto file = dir.string() + "-file";
  std::ofstream(file) << "x";
  Analytics::Options o;
  o.dataDir = file;
  // Construction must succeed even though the folder is unusable; the error comes from the first
  // logEvent().
  Analytics broken(o);
  EXPECT_THROW(broken.logEvent("x"), std::runtime_error);
  std::filesystem::remove(file);
}

// The killed writer is this test again, in a process of its own started afresh:
// a fork of this one, whose server thread may hold a lock, can hang in the child.
TEST_F(AnalyticsTest, QueuedEventsSurviveTheProcessBeingKilled) {
  // Only the child has this variable set. It writes its events and dies at the raise, so it never
  // reaches the parent's half below.
  if (const char* writerDir = std::getenv("TC_ANALYTICS_KILLED_WRITER")) {
    Analytics::Options o;
    o.dataDir = writerDir;
    Analytics a(o);
    for (int i = 0; i < 20; ++i) a.logEvent("killed_" + std::to_string(i));
    raise(SIGKILL);  // no destructor, no flush
  }
  std::filesystem::create_directories(dir);
  // On Linux this path names the running binary, and the filter limits the child to this one test.
  std::vector<std::string> args = {"/proc/self/exe",
                                   "--gtest_filter=AnalyticsTest.QueuedEventsSurviveTheProcessBeingKilled"};
  std::vector<std::string> env = {"TC_ANALYTICS_KILLED_WRITER=" + dir.string()};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> argv, envp;
  // These pointers lead into the strings of args and env, so both vectors must be complete by now:
  // growing one would move its strings and leave the pointers dangling.
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  int st = 0;
  ASSERT_EQ(waitpid(child, &st, 0), child);
  // Death by SIGKILL proves that the child got through all its logEvent() calls; an ordinary exit
  // would mean it stopped earlier or never took the writer's branch.
  ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << "the writer did not reach its kill";
  auto a = make(100);
  // The child ran no destructor, so each event must have been stored by the time its logEvent()
  // returned.
  EXPECT_EQ(a->queued(), 20u);
  upload(*a);
  ASSERT_EQ(received.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(received[size_t(i)], "killed_" + std::to_string(i));
}

TEST_F(AnalyticsTest, TheInstallIdStaysAndTheSessionIdChanges) {
  std::string install, session;
  {
    auto a = make();
    install = a->installId();
    session = a->sessionId();
  }
  // The first instance is gone by now, so the install id can only come from the data folder, while
  // the session id is made anew for each instance.
  auto b = make();
  EXPECT_EQ(b->installId(), install);
  EXPECT_NE(b->sessionId(), session);
  EXPECT_EQ(install.size(), 32u);
}

}  // namespace
