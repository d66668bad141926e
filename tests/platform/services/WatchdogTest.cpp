/*
 * Exercises the stall watchdog and the bridge that maps class and method names to functions. The
 * watchdog tests replace the clock with a variable, so time passes only when the test assigns it:
 * one test calls check() by hand, the other lets the started thread notice the stall. The bridge
 * tests invoke registered functions by string, ending with the supervisor class, through which a
 * single watchdog is created and started.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/services/Services.h"

namespace {

using tc::services::NativeBridge;
using tc::services::Watchdog;

TEST(WatchdogTest, AStalledLoopIsReportedOnceWithWhatItWasDoing) {
  double t = 100;
  Watchdog::Options o;
  o.thresholdSeconds = 5;
  o.clock = [&] { return t; };
  Watchdog w(o);
  tc::log::Capture log;
  w.heartbeat("input and fixed updates", true);
  w.heartbeat("animation");
  t += 4.9;
  EXPECT_FALSE(w.check());
  t += 1.3;
  // 4.9 s since the last beat was under the threshold of 5; 4.9 + 1.3 = 6.2 is over it.
  EXPECT_TRUE(w.check());
  EXPECT_TRUE(
      log.contains(tc::log::Level::Warning, "ANRSupervisor: main loop stalled for 6.2 s in frame 1, during animation"));
  t += 10;
  EXPECT_FALSE(w.check()) << "the same stall is reported once";
  w.heartbeat("input and fixed updates", true);
  EXPECT_FALSE(w.check());
  // The new beat allows another report, and an age of exactly 5 s already counts as a stall.
  t += 5;
  EXPECT_TRUE(w.check());
  EXPECT_EQ(w.stallsReported(), 2u);
}

TEST(WatchdogTest, TheThreadNoticesAMainThreadThatStopsBeating) {
  // Atomic because the watching thread reads it through the clock while the test writes it.
  std::atomic<double> t{0};
  Watchdog::Options o;
  o.thresholdSeconds = 1;
  o.pollSeconds = 0.001;
  o.clock = [&] { return t.load(); };
  Watchdog w(o);
  w.start();
  w.start();  // again: nothing
  EXPECT_TRUE(w.running());
  w.heartbeat("rendering");
  t = 2;  // the loop stops beating; the watching thread sees it
  while (w.stallsReported() == 0) std::this_thread::yield();
  w.stop();
  EXPECT_FALSE(w.running());
  EXPECT_EQ(w.stallsReported(), 1u);
}

TEST(NativeBridgeTest, MissingClassesAndMethodsAreTheBridgesErrors) {
  std::vector<std::string> calls;
  NativeBridge::registerClass("Recorder", {{"create", [&] { calls.push_back("create"); }}});
  NativeBridge::callStatic("Recorder", "create");
  EXPECT_EQ(calls, std::vector<std::string>{"create"});
  EXPECT_THROW(NativeBridge::callStatic("Recorder", "start"), tc::services::BridgeError);
  EXPECT_THROW(NativeBridge::callStatic("NoSuchClass", "create"), tc::services::BridgeError);
  EXPECT_FALSE(NativeBridge::hasClass("NoSuchClass"));
}

TEST(NativeBridgeTest, TheSupervisorClassCreatesAndStartsOneWatchdog) {
  Watchdog::Options o;
  o.thresholdSeconds = 30;
  Watchdog::registerSupervisor(o);
  ASSERT_TRUE(NativeBridge::hasClass("ANRSupervisor"));
  NativeBridge::callStatic("ANRSupervisor", "create");
  Watchdog* w = Watchdog::current();
  ASSERT_NE(w, nullptr);
  NativeBridge::callStatic("ANRSupervisor", "create");
  EXPECT_EQ(Watchdog::current(), w) << "one per launch";
  NativeBridge::callStatic("ANRSupervisor", "start");
  EXPECT_TRUE(w->running());
  EXPECT_DOUBLE_EQ(w->thresholdSeconds(), 30);
  w->stop();
}

}  // namespace
