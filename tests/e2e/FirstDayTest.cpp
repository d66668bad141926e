// A player's first two days, through the interface of the real binary: a fresh
// install consents, plays level 1, wins, takes the bonus video, buys a ball and
// quits; the next start of the same install asks nothing and finds it all kept.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/Topcorner.h"

namespace {

// Every stored integer of the settings store in `dir`.
std::map<std::string, int> stored(const std::string& dir) {
  std::map<std::string, int> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((dir + "/settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, ival FROM settings WHERE ival IS NOT NULL", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

bool has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

TEST(FirstDayTest, PlayWinBuyQuitAndFindEverythingTheNextDay) {
  char tmpl[] = "/tmp/tc-first-day-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  // No frequency cap between ads, so the script knows when each one shows.
  const std::string common = "--headless --ad-cap 0 --seed 1 ";

  const e2e::Outcome day1 =
      e2e::topcorner(common + "--frames 6000 --pointer " TC_SOURCE_DIR "/tests/data/first_day.txt", dir);
  ASSERT_EQ(day1.status, 0) << day1.out;
  EXPECT_TRUE(has(day1.out, "Logging an Event: policy_accept")) << day1.out;
  const auto verdicts = e2e::events(day1.events, "GoalDetermine.EventFinishShoot");
  ASSERT_EQ(verdicts.size(), 3u) << day1.out;
  for (const auto& v : verdicts) EXPECT_TRUE(v["args"][0].get<bool>()) << v.dump();
  EXPECT_TRUE(has(day1.out, "Rewarded ad full screen content closed."));
  EXPECT_TRUE(has(day1.out, "Quit by the player after")) << "the quit panel ends the run";
  auto kept = stored(dir);
  EXPECT_EQ(kept["Once"], 1);
  EXPECT_EQ(kept["levels"], 1) << "level 2 unlocked by the win";
  EXPECT_EQ(kept["football1"], 1);
  EXPECT_EQ(kept["SelecteBall"], 1);
  // The level paid 180 to 248 coins and the video 500; the ball cost 500.
  EXPECT_GE(kept["cash"], 180);
  EXPECT_LE(kept["cash"], 248);
  const int cash = kept["cash"];

  // The second day clicks straight through the menu into level 2: it only gets
  // there when no consent is asked and level 2 is still open.
  const e2e::Outcome day2 =
      e2e::topcorner(common + "--frames 1500 --pointer " TC_SOURCE_DIR "/tests/data/second_day.txt", dir);
  ASSERT_EQ(day2.status, 0) << day2.out;
  EXPECT_FALSE(has(day2.out, "Logging an Event: policy_accept"));
  EXPECT_TRUE(has(day2.out, "Logging an Event: single_level_select")) << day2.out;
  EXPECT_FALSE(e2e::events(day2.events, "Shoot.EventDidPrepareNewTurn").empty()) << "the match of level 2 started";
  kept = stored(dir);
  EXPECT_EQ(kept["cash"], cash);
  EXPECT_EQ(kept["SelecteBall"], 1);
  EXPECT_EQ(kept["football1"], 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
