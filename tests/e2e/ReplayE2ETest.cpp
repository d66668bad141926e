// The real binary, headless: a scripted goal, then the panel's Replay button
// tapped by the script; the log and the event trace tell the replay's story.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/Topcorner.h"

namespace {

TEST(ReplayE2E, AScriptedGoalReplayedCrossesTheLineWhereItDid) {
  const e2e::Outcome r = e2e::topcorner("--scene Practice --headless --tuning --frames 720 --pointer " +
                                        std::string(TC_SOURCE_DIR) + "/tests/data/replay_after_goal.txt");
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("Start Record time : 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("End Record time : "), std::string::npos);
  EXPECT_NE(r.out.find("Replay of the last kick"), std::string::npos);
  EXPECT_NE(r.out.find("Replay over"), std::string::npos);
  // The kick's and the replay's crossing points, and the distance between them.
  std::smatch kick, replay;
  ASSERT_TRUE(std::regex_search(r.out, kick, std::regex(R"(Ball crossed the goal line at \(([-\d.]+), ([-\d.]+)\))")));
  ASSERT_TRUE(std::regex_search(
      r.out, replay,
      std::regex(R"(Replayed ball crossed the goal line at \(([-\d.]+), ([-\d.]+)\), ([-\d.]+) m from the kick's)")));
  EXPECT_EQ(replay[1], kick[1]);
  EXPECT_EQ(replay[2], kick[2]);
  EXPECT_LT(std::stof(replay[3]), 0.16f);
  // One kick and one verdict: the replayed ball is neither a kick nor judged.
  // Turns: the first, the one after the verdict, the replay's and the one it gives back.
  EXPECT_EQ(e2e::events(r.events, "Shoot.EventShoot").size(), 1u);
  EXPECT_EQ(e2e::events(r.events, "GoalDetermine.EventFinishShoot").size(), 1u);
  EXPECT_EQ(e2e::events(r.events, "Shoot.EventDidPrepareNewTurn").size(), 4u);
}

}  // namespace
