#pragma once
// Remote config and analytics tests: a loopback server, a clock the test moves,
// a fresh data folder, and a way to wait for replies without sleeping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/services/Services.h"
#include "tests/LoopbackServer.h"

namespace services::test {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tc::log::setQuiet(true);
    tc::net::setReachableOverride(true);
    dir = std::filesystem::temp_directory_path() /
          ("tc_services_" + std::to_string(getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    tc::net::setReachableOverride(std::nullopt);
    std::filesystem::remove_all(dir);
  }
  // Pumps replies and posted completions until `done` holds.
  void until(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      if (tc::services::pump() == 0 && tc::net::pump() == 0 && !done()) tc::net::waitForResult(5);
    }
    ASSERT_TRUE(done()) << "gave up waiting";
  }

  double now = 1'800'000'000;  // the clock the services read
  tc::services::Clock clock = [this] { return now; };
  std::filesystem::path dir;
  ::test::LoopbackServer server;
};

}  // namespace services::test
