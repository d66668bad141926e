// A level of the single-player series played by the real binary with a pointer
// script, twice on the same data folder: the second run finds what the first kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/store/Store.h"
#include "tests/e2e/Topcorner.h"

namespace {

TEST(MatchE2E, ALevelWonByScriptedSwipesKeepsItsCoinsAndUnlockForTheNextRun) {
  char tmpl[] = "/tmp/tc-match-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string script = TC_SOURCE_DIR "/tests/data/three_goal_swipes.txt";
  auto play = [&](int level) {
    return e2e::topcorner("--headless --seed 1 --frames 1300 --scene SingleShoot --level " + std::to_string(level) +
                          " --pointer " + script + " --data-dir " + dir);
  };
  const e2e::Outcome first = play(0);
  ASSERT_EQ(first.status, 0) << first.out;
  const auto verdicts = e2e::events(first.events, "GoalDetermine.EventFinishShoot");
  ASSERT_EQ(verdicts.size(), 3u);
  for (const auto& v : verdicts) EXPECT_TRUE(v["args"][0].get<bool>());
  int cash = 0;
  {
    tc::Settings store(dir);
    cash = store.getInt("cash");
    EXPECT_GE(cash, 180);
    EXPECT_EQ(store.getInt("levels"), 1);
  }
  // The level just unlocked, won again: the balance and the unlock grow from what was kept.
  const e2e::Outcome second = play(1);
  ASSERT_EQ(second.status, 0) << second.out;
  tc::Settings store(dir);
  for (const auto& v : e2e::events(second.events, "GoalDetermine.EventFinishShoot"))
    EXPECT_TRUE(v["args"][0].get<bool>());
  EXPECT_EQ(store.getInt("levels"), 2);
  EXPECT_GE(store.getInt("cash"), cash + 180);
  std::filesystem::remove_all(dir);
}

}  // namespace
