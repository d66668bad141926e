// The lateral dive: travel planning, the carry along the curve, the post-save
// slide, and the switch between the computer and the player keeping goal.
#include "tests/game/keeper/KeeperFixture.h"

namespace game::test {
namespace {

class Fly : public KeeperTest {
 protected:
  void SetUp() override {
    KeeperTest::SetUp();
    GoalKeeperHorizontalFly::EventChangeFlyDistance.add(this, &Fly::onFlyDistance);
    GoalKeeperHorizontalFly::EventChangeIsAIControl.add(this, &Fly::onControl);
    keeperObject->transform().setPosition({1, 0, -0.5f});
  }
  void TearDown() override {
    GoalKeeperHorizontalFly::EventChangeFlyDistance.remove(this, &Fly::onFlyDistance);
    GoalKeeperHorizontalFly::EventChangeIsAIControl.remove(this, &Fly::onControl);
    KeeperTest::TearDown();
  }
  void onFlyDistance(float d) { flyEvents.push_back(d); }
  void onControl(bool ai) { controlEvents.push_back(ai); }
  // The clone's reach as its physics step would measure it.
  void reach(float left, float right) {
    clone->nearDistanceLeft = left;
    clone->nearDistanceRight = right;
  }
  void plan(float targetX, float direction) {
    setTarget({targetX, 1, -0.5f});
    keeper->_direction = direction;
    fly->calculateFlyingDistance();
  }
  float x() const { return keeperObject->transform().position().x; }

  std::vector<float> flyEvents;
  std::vector<bool> controlEvents;
};

TEST_F(Fly, PlansTheTravelThatPutsTheHandOnTheTarget) {
  struct Case {
    const char* name;
    float delta, targetX, direction, left, right;
    float deltaX, endX;
  };
  const Case cases[] = {
      {"near target: move away", 1.0f, 1.2f, 1, 0.5f, 9, -0.3f, 0.7f},
      {"near target on the right", 1.0f, 0.8f, 0, 9, 0.5f, -0.3f, 1.3f},
      {"far target: exactly the fly distance", 1.4f, 5.0f, 1, 1.1f, 9, 1.4f, 2.4f},
      {"far target on the right", 2.1f, -4.0f, 0, 9, 1.1f, 2.1f, -1.1f},
      {"in between", 1.0f, 2.5f, 1, 1.1f, 9, 0.4f, 1.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fly->setFlyDistance(c.delta);
    reach(c.left, c.right);
    plan(c.targetX, c.direction);
    EXPECT_NEAR(fly->deltaX, c.deltaX, 1e-5f);
    EXPECT_FLOAT_EQ(fly->beginX, 1);
    EXPECT_NEAR(fly->endX, c.endX, 1e-5f);
    EXPECT_NEAR(fly->_postSaveMoveSpeed, 2 * c.deltaX, 1e-5f);
  }
}

TEST_F(Fly, UsesTheRightReachOnlyWhenDirectionIsExactlyZero) {
  reach(0.7f, 1.2f);
  fly->setFlyDistance(1);
  const std::pair<float, float> cases[] = {{0.0f, 1.2f}, {1e-6f, 0.7f}, {0.5f, 0.7f}, {1.0f, 0.7f}};
  for (auto [direction, usedReach] : cases) {
    SCOPED_TRACE(direction);
    plan(1 + 1.5f, direction);
    EXPECT_NEAR(fly->deltaX, 1.5f - usedReach, 1e-5f);
  }
}

TEST_F(Fly, TheComputerStepsTowardATargetOutOfEasyReach) {
  fly->setFlyDistance(1);
  reach(0.5f, 0.5f);
  struct Case {
    float targetX;
    int move;
  };
  // Easy reach: within reach + 0.3 x fly distance = 0.8 of the keeper at x 1.
  const Case cases[] = {{1.79f, 0}, {1.81f, -1}, {0.19f, 1}, {0.3f, 0}, {4, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetX);
    plan(c.targetX, c.targetX > 1 ? 1.0f : 0.0f);
    EXPECT_EQ(animator->getInteger("move"), c.move);
  }
  // The player's keeper plans but never steps by itself.
  fly->setIsAIControl(false);
  animator->setInteger("move", 0);
  plan(4, 1);
  EXPECT_EQ(animator->getInteger("move"), 0);
}

TEST_F(Fly, TheSaveCarriesTheBodyAlongTheCurveThenItSlidesOn) {
  fly->setFlyDistance(1);
  reach(0.5f, 0.5f);
  Shoot::EventShoot.raise();
  animator->play("idle");
  setTarget({2.5f, 1, -0.5f});
  keeper->_direction = 1;
  callUpdate(*fly);  // plans: travel 1 (the whole fly distance) toward +x
  ASSERT_FLOAT_EQ(fly->endX, 2);
  animator->play("save", 0.25f);
  callUpdate(*fly);
  EXPECT_NEAR(x(), 1.25f, 1e-5f);  // the curve is the identity here
  animator->play("save", 1.7f);
  callUpdate(*fly);
  EXPECT_NEAR(x(), 2, 1e-5f);  // held at the end
  // The save gives way to another state: one second of slide at 2 x deltaX.
  animator->play("get up");
  float lastX = x();
  int frames = 0;
  while (fly->justFinishSaving || frames == 0) {
    callUpdate(*fly);
    ++frames;
    ASSERT_LT(frames, 200);
    lastX = x();
  }
  EXPECT_NEAR(lastX - 2, 2 * 1.0f * tc::Time::deltaTime() * float(frames), 1e-4f);
  EXPECT_NEAR(float(frames) * tc::Time::deltaTime(), fly->_postSaveMoveDuration, tc::Time::deltaTime() + 1e-5f);
  EXPECT_FALSE(fly->_isShoot);
}

TEST_F(Fly, ACatchInFrontNeverMovesTheBodyEvenAfterAJudgedLateralSave) {
  fly->setFlyDistance(1);
  reach(0.5f, 0.5f);
  // A lateral save judged while "save" still plays: no slide, the body stays.
  Shoot::EventShoot.raise();
  setTarget({2.5f, 1, -0.5f});
  keeper->_direction = 1;
  animator->play("idle");
  callUpdate(*fly);
  animator->play("save", 0.5f);
  callUpdate(*fly);
  const float judgedAt = x();
  GoalDetermine::EventFinishShoot.raise(false, Area::None);
  for (int i = 0; i < 5; ++i) callUpdate(*fly);
  EXPECT_FLOAT_EQ(x(), judgedAt);
  // Next turn: a shot caught in front.
  fly->reset();
  keeperObject->transform().setPosition({0, 0, -0.5f});
  animator->play("idle");
  Shoot::EventShoot.raise();
  setTarget({0.3f, 1, -0.5f});
  keeper->_direction = 0.875f;
  callUpdate(*fly);
  animator->play("save center", 0.5f);
  for (int i = 0; i < 30; ++i) callUpdate(*fly);
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_FALSE(fly->justFinishSaving);
}

TEST_F(Fly, SetFlyDistanceAnnouncesAQuarterOfIt) {
  flyEvents.clear();
  fly->setFlyDistance(2.0f);
  ASSERT_EQ(flyEvents.size(), 1u);
  EXPECT_FLOAT_EQ(flyEvents[0], 0.5f);
  EXPECT_FLOAT_EQ(fly->_deltaDistance, 2.0f);
}

TEST_F(Fly, ThePlayerKeepsGoalAtLevelThirteenAndHandsItBack) {
  level->setLevel(8);
  controlEvents.clear();
  fly->setIsAIControl(false);
  fly->setIsAIControl(false);
  EXPECT_EQ(level->_level, 13);
  EXPECT_EQ(level->_previousLevel, 8);
  fly->setIsAIControl(true);
  EXPECT_EQ(level->_level, 8);
  EXPECT_EQ(controlEvents, (std::vector<bool>{false, false, true}));
}

// With the input system latching a finger like a real frame does.
class PlayerKeeper : public Fly {
 protected:
  void SetUp() override {
    Fly::SetUp();
    tc::Engine::get().addSystem(&input);
    fly->setIsAIControl(false);
    animator->play("idle");
  }
  void TearDown() override {
    tc::Engine::get().removeSystem(&input);
    Fly::TearDown();
  }
  tc::InputSystem input;
};

TEST_F(PlayerKeeper, StepsOnlyWhileAFingerIsDown) {
  tc::Input::press({100, 300});
  frames(1);
  fly->MoveGKToLeft();
  frames(3);
  EXPECT_EQ(animator->getInteger("move"), -1);
  fly->MoveGKToRight();
  frames(1);
  EXPECT_EQ(animator->getInteger("move"), 1);
  tc::Input::release({100, 300});
  frames(2);
  EXPECT_EQ(animator->getInteger("move"), 0);
  // The computer keeper holds "move" at 0 between shots, finger or not.
  fly->setIsAIControl(true);
  tc::Input::press({100, 300});
  frames(1);
  fly->MoveGKToLeft();
  frames(1);
  EXPECT_EQ(animator->getInteger("move"), 0);
}

}  // namespace
}  // namespace game::test
