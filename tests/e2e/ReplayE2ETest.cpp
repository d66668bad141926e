// The real binary, headless: a scripted goal, then the panel's Replay button
// tapped by the script; the log and the event trace tell the replay's story.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
  // (std::regex trips GCC 12's maybe-uninitialized warning in the sanitizer build.)
  // How many of the numbers after `prefix` were read.
  auto numbersAfter = [&](const std::string& prefix, const char* format, float* a, float* b, float* c) {
    const size_t at = r.out.find(prefix);
    return at == std::string::npos ? 0 : std::sscanf(r.out.c_str() + at + prefix.size(), format, a, b, c);
  };
  float kx = 0, ky = 0, unused = 0, rx = 0, ry = 0, distance = 1;
  ASSERT_EQ(numbersAfter("Ball crossed the goal line at (", "%f, %f%f", &kx, &ky, &unused), 2) << r.out;
  ASSERT_EQ(numbersAfter("Replayed ball crossed the goal line at (", "%f, %f), %f m", &rx, &ry, &distance), 3);
  EXPECT_EQ(rx, kx);
  EXPECT_EQ(ry, ky);
  EXPECT_LT(distance, 0.16f);
  // One kick and one verdict: the replayed ball is neither a kick nor judged.
  // Turns: the first, the one after the verdict, the replay's and the one it gives back.
  EXPECT_EQ(e2e::events(r.events, "Shoot.EventShoot").size(), 1u);
  EXPECT_EQ(e2e::events(r.events, "GoalDetermine.EventFinishShoot").size(), 1u);
  EXPECT_EQ(e2e::events(r.events, "Shoot.EventDidPrepareNewTurn").size(), 4u);
}

}  // namespace
