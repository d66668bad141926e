// The level table, setLevel and the side-step shift of the root motion.
#include "tests/game/keeper/KeeperFixture.h"

namespace game::test {
namespace {

// Drives GoalKeeperLevel::setLevel and checks what it passes on: the delay factor on the keeper,
// the fly distance on the dive, a controller each for the keeper's and the clone's animator, and
// one event carrying the row and its number. The fixture records these events in changes, which
// tests clear before the call they measure. The last tests run the animator system to see the
// level's move speed turn into side steps through the root motion.
class Levels : public KeeperTest {
 protected:
  void SetUp() override {
    KeeperTest::SetUp();
    GoalKeeperLevel::EventChangeLevel.add(this, &Levels::onLevel);
  }
  void TearDown() override {
    // The event is static and outlives the fixture, so the listener has to go before this object
    // is destroyed.
    GoalKeeperLevel::EventChangeLevel.remove(this, &Levels::onLevel);
    KeeperTest::TearDown();
  }
  void onLevel(LevelGK row, int n) { changes.push_back({row, n}); }
  std::vector<std::pair<LevelGK, int>> changes;
};

TEST_F(Levels, TheStartRoutineLeavesTheKeeperAtLevelZeroUnderComputerControl) {
  EXPECT_TRUE(fly->IsAIControl());
  EXPECT_EQ(level->_level, 0);
  EXPECT_EQ(animator->controller(), keeperControllers[0]);
  EXPECT_FLOAT_EQ(fly->_deltaDistance, 0.5f);
  // This is the last valid index, not the row count: levels run from 0 to 13.
  EXPECT_EQ(level->getMaxLevel(), 13);
}

TEST_F(Levels, EachLevelSetsItsWindowReachAndDefinitions) {
  const float factors[14] = {0.3f, 0.7f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const auto table = GoalKeeperLevel::defaultLevels();
  for (int n = 0; n < 14; ++n) {
    SCOPED_TRACE(n);
    changes.clear();
    level->setLevel(n);
    EXPECT_EQ(level->_level, n);
    EXPECT_FLOAT_EQ(keeper->_delayFactor, factors[n]);
    EXPECT_FLOAT_EQ(fly->_deltaDistance, table[size_t(n)]._flyDistance);
    EXPECT_EQ(animator->controller(), keeperControllers[size_t(n)]);
    EXPECT_EQ(cloneAnimator->controller(), cloneControllers[size_t(n)]);
    // One event is expected even for n = 0, where the keeper already stands at level 0.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, n);
    EXPECT_FLOAT_EQ(changes[0].first._moveSpeed, table[size_t(n)]._moveSpeed);
  }
}

TEST_F(Levels, TheComputerLevelsGrowInReachAndNeverSlowTheirSteps) {
  const auto t = GoalKeeperLevel::defaultLevels();
  // Stops at 12 because row 13 is the player's and is compared separately below. Reach must grow
  // strictly, while equal step speeds are allowed.
  for (size_t n = 1; n < 13; ++n) {
    EXPECT_GT(t[n]._flyDistance, t[n - 1]._flyDistance) << n;
    EXPECT_GE(t[n]._moveSpeed, t[n - 1]._moveSpeed) << n;
  }
  EXPECT_LT(t[13]._flyDistance, t[12]._flyDistance);  // the player's keeper is below the best
  // The constructor takes (responsive, flyDistance, moveSpeed).
  const LevelGK row(1, 2, 3);
  EXPECT_EQ(row._flyDistance, 2);
  EXPECT_EQ(row._moveSpeed, 3);
}

TEST_F(Levels, ALevelBeyondTheTableIsRefusedWithAWarningAndChangesNothing) {
  // Starting from 6 rather than 0 lets the checks below tell an untouched level from one that fell
  // back to the start.
  level->setLevel(6);
  changes.clear();
  tc::log::Capture log;
  level->setLevel(14);
  EXPECT_TRUE(log.contains(tc::log::Level::Warning, "Level 14 excceed tha max level : 14"));
  EXPECT_EQ(level->_level, 6);
  EXPECT_FLOAT_EQ(keeper->_delayFactor, 1);
  EXPECT_FLOAT_EQ(fly->_deltaDistance, 1.5f);
  EXPECT_EQ(animator->controller(), keeperControllers[6]);
  EXPECT_EQ(cloneAnimator->controller(), cloneControllers[6]);
  EXPECT_TRUE(changes.empty());
}

TEST_F(Levels, ThePlayerLevelRemembersTheComputerLevelBeforeIt) {
  struct Case {
    const char* name;
    std::vector<int> sequence;  // -1: back to the previous level
    int level, previous;
  };
  // The level being left becomes the previous one, except when it is 13. In the first case 5 then
  // 13 stores 5, the second 13 keeps it, and going back restores level 5 with 5 still stored.
  const Case cases[] = {
      {"5, 13, 13, back", {5, 13, 13, -1}, 5, 5},
      {"13 then 4 keeps the level before 13", {7, 13, 4}, 4, 7},
      {"computer to computer", {3, 9}, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->setLevel(0);
    // The second call leaves level 0 for level 0, so the previous level no longer comes from the
    // case before.
    level->setLevel(0);
    for (int n : c.sequence) {
      if (n < 0)
        level->setGKPreviousLevel();
      else
        level->setLevel(n);
    }
    EXPECT_EQ(level->_level, c.level);
    EXPECT_EQ(level->_previousLevel, c.previous);
  }
}

TEST_F(Levels, TheSideStepShiftFollowsMoveAndTheLevelSpeed) {
  struct Case {
    int move;
    bool shouldMove;
    float dx;  // metres after 1 s at level 9 (move speed 2.9, 0.4 m/s at speed 1)
  };
  // A move of -1 goes toward +x: 2.9 x 0.4 = 1.16 m in one second. The last case keeps the same
  // move and turns off only _shouldMove, so the flag alone must stop the shift.
  const Case cases[] = {{-1, true, 2.9f * 0.4f}, {1, true, -2.9f * 0.4f}, {0, true, 0}, {-1, false, 0}};
  fly->setEnabled(false);  // it would hold "move" at 0 between shots
  animator->updateMode = tc::Animator::UpdateMode::AnimatePhysics;
  tc::Engine::get().addSystem(&tc::AnimatorSystem::instance());
  tc::Time::setFixedDeltaTime(0.008f);
  level->setLevel(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << c.move << " shouldMove " << c.shouldMove);
    keeperObject->transform().setPosition({0, 0, -0.5f});
    animator->setInteger("move", c.move);
    rootMotion->_shouldMove = c.shouldMove;
    seconds(1.0);
    // One fixed step of 0.008 s shifts the keeper by about 0.0093 m, so the tolerance allows for
    // roughly two steps more or fewer.
    EXPECT_NEAR(keeperObject->transform().position().x, c.dx, 0.02f);
  }
  // The engine and this system are both shared instances, so the system is taken out again for the
  // tests that follow.
  tc::Engine::get().removeSystem(&tc::AnimatorSystem::instance());
}

TEST_F(Levels, BeforeAnyLevelTheRootMotionNeverMovesTheKeeper) {
  // A second keeper is needed because the fixture's own already has level 0. No level is set after
  // this one is created, so its move of -1 must have no effect.
  tc::GameObject* other = tc::GameObject::create("OtherKeeper");
  bones(other);
  auto* a = other->addComponent<tc::Animator>(skeleton, keeperControllers[0]);
  a->updateMode = tc::Animator::UpdateMode::AnimatePhysics;
  auto* r = other->addComponent<GoalKeeperRootMotion>();
  tc::Engine::get().addSystem(&tc::AnimatorSystem::instance());
  a->setInteger("move", -1);
  seconds(0.5);
  EXPECT_FALSE(r->hasLevel());
  EXPECT_FLOAT_EQ(other->transform().position().x, 0);
  tc::Engine::get().removeSystem(&tc::AnimatorSystem::instance());
}

}  // namespace
}  // namespace game::test
