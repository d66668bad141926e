// The real binary, headless, with the practice switches: the computer kicking
// turn after turn, the player in goal, and the wall's kit.
#include <gtest/gtest.h>

#include "tests/e2e/Topcorner.h"

namespace {

using e2e::Outcome;
using e2e::topcorner;
const auto named = [](const std::string& trace, const std::string& name) { return e2e::events(trace, name); };

TEST(PracticeDrivers, ComputerKicksTakeFiftyTurnsInARowEachWithOneVerdict) {
  // About 4 to 6 s of game time a turn; slow motion stretches some over more frames.
  const Outcome r = topcorner("--scene Practice --headless --ai-kicks --seed 3 --frames 24000");
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  const auto kicks = named(r.events, "Shoot.EventShoot");
  const auto verdicts = named(r.events, "GoalDetermine.EventFinishShoot");
  const auto turns = named(r.events, "Shoot.EventDidPrepareNewTurn");
  ASSERT_GE(verdicts.size(), 50u);
  // Kick, verdict, kick, verdict...: each kick gets exactly one verdict before the next.
  ASSERT_GE(kicks.size(), verdicts.size());
  ASSERT_LE(kicks.size(), verdicts.size() + 1);  // the last kick may still be in flight
  for (size_t i = 0; i < verdicts.size(); ++i) {
    EXPECT_LT(kicks[i]["frame"].get<long>(), verdicts[i]["frame"].get<long>()) << i;
    if (i + 1 < kicks.size()) {
      EXPECT_GT(kicks[i + 1]["frame"].get<long>(), verdicts[i]["frame"].get<long>()) << i;
    }
  }
  EXPECT_GE(turns.size(), verdicts.size());
  int goals = 0;
  for (const auto& v : verdicts) {
    ASSERT_EQ(v["args"].size(), 2u);
    const bool goal = v["args"][0].get<bool>();
    const std::string area = v["args"][1].get<std::string>();
    goals += goal ? 1 : 0;
    EXPECT_EQ(area == "None", !goal) << area;
  }
  EXPECT_GT(goals, 5);
  // The camera flies at every kick and is re-placed at every turn.
  EXPECT_GE(named(r.events, "CameraManager.EventReset").size(), turns.size());
}

TEST(PracticeDrivers, InGoalTheComputerKicksEveryTurn) {
  const Outcome r = topcorner("--scene Practice --headless --keeper --wall --seed 4 --frames 2400");
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  EXPECT_GE(named(r.events, "GoalDetermine.EventFinishShoot").size(), 5u);
  EXPECT_GE(named(r.events, "Shoot.EventShoot").size(), 5u);
}

TEST(PracticeDrivers, SwitchesAreCheckedAndDocumented) {
  const Outcome help = topcorner("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* s : {"--keeper ", "--ai-kicks", "--kit COUNTRY", "--wall"})
    EXPECT_NE(help.out.find(s), std::string::npos) << s;
  const Outcome kit = topcorner("--headless --frames 2 --kit Atlantis");
  EXPECT_EQ(kit.status, 2);
  EXPECT_NE(kit.out.find("--kit wants a country name, got 'Atlantis'"), std::string::npos) << kit.out;
  EXPECT_EQ(topcorner("--headless --frames 2 --kit CoteDivoire --wall").status, 0);
  const Outcome both = topcorner("--headless --frames 2 --keeper --ai-kicks");
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.out.find("exclude each other"), std::string::npos) << both.out;
}

}  // namespace
