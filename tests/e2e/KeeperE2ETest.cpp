// The real binary, headless: a scripted shot at the keeper is touched by it.
#include <gtest/gtest.h>

#include "tests/e2e/Topcorner.h"

namespace {

TEST(KeeperEndToEnd, AShotAtTheKeeperRaisesItsTouchEvent) {
  const e2e::Outcome r = e2e::topcorner("--headless --scene Practice --pointer " TC_SOURCE_DIR
                                        "/tests/data/shot_at_keeper.txt --frames 240");
  EXPECT_EQ(r.status, 0) << r.out;
  const size_t kick = r.events.find("\"Shoot.EventShoot\"");
  ASSERT_NE(kick, std::string::npos) << "the swipe did not kick";
  const size_t hit = r.events.find("\"GoalKeeper.EventBallHitGK\"");
  ASSERT_NE(hit, std::string::npos) << r.events.substr(0, 2000);
  EXPECT_GT(hit, kick);
}

}  // namespace
