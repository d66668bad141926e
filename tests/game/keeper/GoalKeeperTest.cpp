// The keeper's reading of a shot: placement, blend values, the jump check, the
// choice of save, the hand weights and the contacts of its body.
#include <cmath>
#include <cstdio>

#include "game/keeper/GoalKeeperBodyPart.h"
#include "tests/game/keeper/KeeperFixture.h"

namespace game::test {
namespace {

// Drops the height so that angles and lengths are measured on the pitch plane; the world z ends up
// in the result's y.
glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// The angle at the ball between the directions to a and to b, radians.
float angleAt(glm::vec3 ball, glm::vec3 a, glm::vec3 b) {
  // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN, hence
  // the clamp. Neither point may lie straight above or below the ball, because a zero vector
  // cannot be normalised.
  return std::acos(std::clamp(glm::dot(glm::normalize(flat(a - ball)), glm::normalize(flat(b - ball))), -1.0f, 1.0f));
}

using Placement = KeeperTest;

// All these balls lie at least 16.5 m out, so the wanted depth is between the ball and the goal
// line and is used unchanged. The next test covers the depths that are cut short.
TEST_F(Placement, StandsOnTheBisectorAtItsDepthForBallsAllOverThePitch) {
  const glm::vec3 balls[] = {
      {0, 0.16f, -22}, {-9, 0.16f, -18}, {12, 0.16f, -25}, {-14.5f, 0.16f, -29}, {3, 0.16f, -16.5f}};
  const glm::vec3 l(-3.66f, 0, 0), r(3.66f, 0, 0);
  for (glm::vec3 b : balls) {
    SCOPED_TRACE(testing::Message() << "ball at " << b.x << ", " << b.z);
    ball->transform().setPosition(b);
    // reset() is what places the keeper, from where the ball is at that moment, so the ball has to
    // be moved first.
    keeper->reset();
    const glm::vec3 k = keeperObject->transform().position();
    EXPECT_FLOAT_EQ(k.y, 0);
    EXPECT_NEAR(k.z, keeper->_goalKeeperZ, 1e-5f);
    // On the bisector: the posts make equal angles with the keeper, seen from the ball.
    EXPECT_NEAR(angleAt(b, l, k), angleAt(b, r, k), 1e-4f);
  }
}

TEST_F(Placement, NeverStandsBeyondTheBisectorPointNorBehindTheBall) {
  struct Case {
    const char* name;
    glm::vec3 ball;
    float keeperZ;
    glm::vec3 expected;
  };
  // D for a ball at (-8, -20): it divides the line so |D - L| : |D - R| = dL : dR.
  const glm::vec3 b(-8, 0.16f, -20);
  // The angle bisector theorem gives the same point without calling the code under test. Here dL
  // is about 20.47 and dR about 23.15, so dx = -3.66 + 7.32 x 20.47 / 43.62, about -0.23: a little
  // toward the nearer post.
  const float dL = glm::length(flat(glm::vec3(-3.66f, 0, 0) - b)), dR = glm::length(flat(glm::vec3(3.66f, 0, 0) - b));
  const float dx = -3.66f + 7.32f * dL / (dL + dR);
  const Case cases[] = {
      {"depth beyond the line: at D", b, 0.5f, {dx, 0, 0}},
      {"depth behind the ball: at the ball", {2, 0.16f, -3}, -5.0f, {2, 0, -3}},
      {"equal distances: toward the midpoint", {0, 0.16f, -20}, -0.5f, {0, 0, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keeper->_goalKeeperZ = c.keeperZ;
    ball->transform().setPosition(c.ball);
    keeper->reset();
    const glm::vec3 k = keeperObject->transform().position();
    EXPECT_NEAR(k.x, c.expected.x, 1e-4f);
    EXPECT_FLOAT_EQ(k.y, 0);
    EXPECT_NEAR(k.z, c.expected.z, 1e-4f);
  }
}

TEST_F(Placement, LogsThePlacedPositionInCentimetres) {
  struct Case {
    glm::vec3 ball;
    const char* line;
  };
  const Case cases[] = {
      {{0, 0.16f, -22}, "<color=#c3ff44>Place GK Pos = (0.00, 0.00, -0.50)</color>"},
      // A hair left of the centre rounds to zero, never "-0.00".
      {{-0.001f, 0.16f, -22}, "<color=#c3ff44>Place GK Pos = (0.00, 0.00, -0.50)</color>"},
  };
  for (const Case& c : cases) {
    // Both cases expect the same text, so each gets its own capture; the first case's line must
    // not satisfy the second.
    tc::log::Capture log;
    ball->transform().setPosition(c.ball);
    keeper->reset();
    EXPECT_TRUE(log.contains(tc::log::Level::Info, c.line)) << c.line;
  }
  // Off-centre: the line carries the position it placed.
  tc::log::Capture log;
  ball->transform().setPosition({10, 0.16f, -20});
  keeper->reset();
  const glm::vec3 k = keeperObject->transform().position();
  char expected[128];
  std::snprintf(expected, sizeof expected, "<color=#c3ff44>Place GK Pos = (%.2f, 0.00, -0.50)</color>", k.x);
  // Guards against a case that is off-centre in name only. The bisector meets the goal line at x
  // of about 0.262, and at depth -0.5 the line from the ball is at about 0.506, just over the
  // bound.
  EXPECT_GT(k.x, 0.5f);
  EXPECT_TRUE(log.contains(expected)) << expected;
}

TEST_F(Placement, ResetStandsInIdleAndArmsNoDive) {
  // Starts from the opposite of what reset() must leave: a save half played and the touch flag at
  // 0.
  animator->play("save", 0.5f);
  keeper->_isTouchedTheBall = 0;
  keeper->reset();
  EXPECT_EQ(animator->currentStateName(), "idle");
  // The flag reads the other way round from its name: 1 means no contact yet and 0 means the ball
  // has been touched.
  EXPECT_EQ(keeper->_isTouchedTheBall, 1);
  // True is the resting value, which keeps the jump check from diving. A kick has to make it false
  // before a dive can start.
  EXPECT_TRUE(keeper->_isJumped);
}

using BlendValues = KeeperTest;

TEST_F(BlendValues, SaturateAtTheirLimits) {
  struct Case {
    float dx, y;
    float direction, distance, height;
  };
  // The values follow three clamped ramps: direction = (dx + 0.4) / 0.8, distance = (|dx| - 0.4) /
  // 2 and height = (y - 0.3) / 1.5. For dx 0.2 and y 0.675 that gives 0.75, a negative distance
  // held at 0, and 0.25.
  const Case cases[] = {
      {0, 1.05f, 0.5f, 0, 0.5f},    {-0.4f, 0.3f, 0, 0, 0},          {0.4f, 1.8f, 1, 0, 1},
      {-2.4f, 0.0f, 0, 1, 0},       {2.4f, 2.44f, 1, 1, 1},          {-5, 0.3f, 0, 1, 0},
      {1.4f, 1.05f, 1, 0.5f, 0.5f}, {0.2f, 0.675f, 0.75f, 0, 0.25f}, {-0.1f, 3.0f, 0.375f, 0, 1},
  };
  keeperObject->transform().setPosition({1.5f, 0, -0.5f});  // offsets count from the keeper
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " y " << c.y);
    setTarget({1.5f + c.dx, c.y, -0.5f});
    keeper->evaluateTarget();
    EXPECT_NEAR(keeper->_direction, c.direction, 1e-5f);
    EXPECT_NEAR(keeper->_distance, c.distance, 1e-5f);
    EXPECT_NEAR(keeper->_height, c.height, 1e-5f);
  }
}

TEST_F(BlendValues, FeedBothStateMachinesUntilTheBallReachesTheLine) {
  kick(-10, 20);
  setTarget({1.4f, 1.05f, -0.5f});
  // update() normally sets this from the animator state; no frame runs in this test, so it is set
  // by hand.
  keeper->_updateDirection = true;
  fixedStep();
  for (tc::Animator* a : {animator, cloneAnimator}) {
    EXPECT_FLOAT_EQ(a->getFloat("direction"), 1);
    EXPECT_FLOAT_EQ(a->getFloat("distance"), 0.5f);
    EXPECT_FLOAT_EQ(a->getFloat("height"), 0.5f);
  }
  // Once touched "height" stays; past z 0 nothing is fed.
  keeper->_isTouchedTheBall = 0;
  // Evaluates to direction 0 and height 1, so a height still at 0.5 shows that only the height was
  // held back.
  setTarget({-1.4f, 1.8f, -0.5f});
  fixedStep();
  EXPECT_FLOAT_EQ(animator->getFloat("direction"), 0);
  EXPECT_FLOAT_EQ(animator->getFloat("height"), 0.5f);
  ballBody->setPosition({0, 1, 0.01f});
  // Would give distance 1 and direction 1 if it were fed, which makes the old 0.5 and 0 proof that
  // nothing was written.
  setTarget({2.4f, 0.3f, -0.5f});
  fixedStep();
  EXPECT_FLOAT_EQ(animator->getFloat("distance"), 0.5f);
  EXPECT_FLOAT_EQ(cloneAnimator->getFloat("direction"), 0);
}

TEST_F(BlendValues, DirectionFreezesOnceTheSaveStarts) {
  struct Case {
    const char* state;
    bool updateParams, updateDirection;
  };
  // Three groups: idle and the moves feed everything, the two saves keep feeding but hold the
  // direction so the dive cannot switch sides, and any other state such as "get up" feeds nothing.
  const Case cases[] = {{"idle", true, true},  {"move left", true, true},    {"move right", true, true},
                        {"save", true, false}, {"save center", true, false}, {"get up", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    animator->play(c.state);
    callUpdate<GoalKeeper>(*keeper);
    EXPECT_EQ(keeper->updateParams, c.updateParams);
    EXPECT_EQ(keeper->_updateDirection, c.updateDirection);
  }
}

using JumpCheck = KeeperTest;

TEST_F(JumpCheck, DivesOneReactionWindowBeforeTheBallReachesThePlane) {
  // The clone's state is the save clip's length at level 0's speed: 0.8 s.
  setTarget({1.5f, 1, -0.5f});
  kick(-20, 25);  // 0.78 s away: inside the window already, by 0.02 s
  keeper->_delayFactor = 1;
  ballBody->setPosition({0, 1, -0.5f - 25 * 0.9f});  // 0.9 s away
  fixedStep();
  EXPECT_FLOAT_EQ(keeper->_jumpDuration, kSaveLength);
  EXPECT_NEAR(keeper->_timeLeftForBallToReachEndPoint, 0.9f, 1e-4f);
  EXPECT_FALSE(keeper->_isJumped);
  EXPECT_EQ(animator->currentStateName(), "idle");
  // The ball is 0.01 s inside the 0.8 s window, and the clip starts at twice that lateness, 0.02.
  ballBody->setPosition({0, 1, -0.5f - 25 * 0.79f});  // just inside the window
  fixedStep();
  EXPECT_TRUE(keeper->_isJumped);
  EXPECT_EQ(animator->currentStateName(), "save");
  EXPECT_NEAR(animator->currentNormalizedTime(), 0.02f, 1e-4f);
}

TEST_F(JumpCheck, NeverDivesForABallThatCannotArrive) {
  struct Case {
    const char* name;
    float ballZ, speed, targetZ;
  };
  // Distance over speed gives -0.225 s, no finite time and -0.015 s. The negative times are below
  // the window too, so a bare "less than the window" test would wrongly dive.
  const Case cases[] = {
      {"moving away", -5, -20, -0.5f},
      {"standing still", -5, 0, -0.5f},
      {"target behind the ball", -0.2f, 20, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keeper->reset();
    setTarget({1, 1, c.targetZ});
    kick(c.ballZ, c.speed);
    // The physics world is not stepped, so the ball stays where it was put and the same verdict
    // has to hold on every repeat.
    for (int i = 0; i < 10; ++i) fixedStep();
    EXPECT_FALSE(keeper->_isJumped);
    EXPECT_EQ(animator->currentStateName(), "idle");
  }
}

// The window is the delay factor times the 0.8 s save length. With factor 0.3 it is 0.24 s, so a
// ball 0.2 s away starts the clip at (0.24 - 0.2) x 2 = 0.08.
TEST_F(JumpCheck, ALateDiveStartsPartWayIntoTheClip) {
  struct Case {
    float delayFactor, timeLeft, start;
  };
  // start = (window - time left) x 2, and may pass 1.
  const Case cases[] = {{1, 0.5f, 0.6f}, {1, 0.1f, 1.4f}, {0.3f, 0.2f, 0.08f}, {0.7f, 0.55f, 0.02f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.delayFactor << " time left " << c.timeLeft);
    keeper->reset();
    keeper->_delayFactor = c.delayFactor;
    setTarget({1.5f, 1, -0.5f});
    // Solves for the ball's z so that it needs exactly timeLeft seconds to reach the plane at -0.5
    // at 20 m/s.
    kick(-0.5f - 20 * c.timeLeft, 20);
    fixedStep();
    EXPECT_EQ(animator->currentStateName(), "save");
    EXPECT_NEAR(animator->currentNormalizedTime(), c.start, 1e-4f);
  }
}

TEST_F(JumpCheck, SavesAtTheSideFromSixtyCentimetresAndCatchesInFrontBelowThat) {
  struct Case {
    float dx;
    const char* state;
  };
  // The limit applies to the size of the sideways offset from the keeper, not to world x; the
  // keeper stands at 0.7 to tell the two apart.
  const Case cases[] = {{0, "save center"}, {0.599f, "save center"}, {-0.599f, "save center"},
                        {0.601f, "save"},   {-0.601f, "save"},       {2.5f, "save"}};
  keeperObject->transform().setPosition({0.7f, 0, -0.5f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    keeper->reset();
    // reset() has just put the keeper back on the bisector, so the chosen spot must be set again
    // after it.
    keeperObject->transform().setPosition({0.7f, 0, -0.5f});
    setTarget({0.7f + c.dx, 1, -0.5f});
    kick(-3, 20);
    fixedStep();
    EXPECT_EQ(animator->currentStateName(), c.state);
  }
}

TEST_F(JumpCheck, NoWorkAfterTheVerdict) {
  kick(-3, 20);
  // Raised after the kick has armed the jump check, so it is the verdict that stops the work.
  GoalDetermine::EventFinishShoot.raise(false, Area::None);
  // An evaluation would turn this target into direction 1.
  setTarget({2, 1, -0.5f});
  fixedStep();
  EXPECT_FALSE(keeper->_isJumped);
  EXPECT_FLOAT_EQ(keeper->_direction, 0);  // not even evaluated
}

using HandWeights = KeeperTest;

TEST_F(HandWeights, FollowTheCurvesDuringTheSaveOnly) {
  struct Case {
    const char* name;
    const char* state;
    float n, targetY, ballZ;
    int touched;
    float weight;
  };
  // freeHitWeight(n) = n; distanceWeight(d) = 1 - d / 10.
  const Case cases[] = {
      {"mid-save, 5 m out", "save", 0.5f, 1, -5.5f, 1, 0.25f},
      {"catch, 2 m out", "save center", 0.8f, 1, -2.5f, 1, 0.64f},
      {"just under 2.5 m high", "save", 0.9f, 2.49f, -0.5f, 1, 0.9f},
      {"2.5 m high", "save", 0.9f, 2.5f, -0.5f, 1, 0},
      {"touched", "save", 0.9f, 1, -0.5f, 0, 0},
      {"not saving", "idle", 0.5f, 1, -0.5f, 1, 0},
  };
  // The two curves are multiplied: 5 m out at half the clip gives 0.5 x (1 - 0.5) = 0.25, and 2 m
  // out at 0.8 gives 0.8 x 0.8 = 0.64. The distance is taken along z alone, since the ball is also
  // off to the side of the target.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    animator->play(c.state, c.n);
    setTarget({0.5f, c.targetY, -0.5f});
    ballBody->setPosition({0, 1, c.ballZ});
    keeper->_isTouchedTheBall = c.touched;
    // No real weight is negative, so a step that failed to write the value cannot pass, not even
    // in the cases that expect 0.
    keeper->hitWeight = -1;
    // A step of zero seconds computes the weight while the clip stays at n.
    animator->step(0);
    EXPECT_NEAR(keeper->hitWeight, c.weight, 1e-4f);
  }
}

TEST_F(HandWeights, ATargetTowardPlusXMovesTheLeftHandOnly) {
  // A reachable goal out to +x, in front of the left shoulder.
  const glm::vec3 goal(0.45f, 1.2f, -0.1f);
  keeper->_direction = 1;
  setTarget(goal);
  ballBody->setPosition({0, 1, -0.5f});
  // The end of the clip with the ball at z -0.5 brings both curves to 1, so the hand is pulled all
  // the way to the goal.
  animator->play("save center", 1);
  keeper->_weight = 0;  // the pose as the clip has it
  animator->step(0);
  const glm::vec3 leftBefore = animator->bone("LeftHand")->position();
  const glm::vec3 rightBefore = animator->bone("RightHand")->position();
  keeper->_weight = 1;
  // Plays the same clip time again, so the two poses differ only by _weight.
  animator->play("save center", 1);
  animator->step(0);
  EXPECT_LT(glm::length(animator->bone("LeftHand")->position() - goal), 0.01f);
  // Shows that the clip alone leaves the hand well away from the goal and the reach comes from the
  // weighting.
  EXPECT_GT(glm::length(leftBefore - goal), 0.2f);
  EXPECT_LT(glm::length(animator->bone("RightHand")->position() - rightBefore), 0.05f);
}

// The ball against one collider of the body, with the world stepping.
class BodyContact : public KeeperTest {
 protected:
  // Unlike the plain fixture, this one registers the physics system with the engine, so that
  // frames move the ball and report contacts. The collider hangs under the hand bone and follows
  // the pose.
  void SetUp() override {
    KeeperTest::SetUp();
    tc::Engine::get().addSystem(&tc::PhysicsSystem::instance());
    tc::GameObject* hand = animator->bone("LeftHand") ? &animator->bone("LeftHand")->gameObject() : nullptr;
    ASSERT_NE(hand, nullptr);
    part = tc::GameObject::create("LeftHandCollider", hand);
    part->setTag("Player");
    part->addComponent<tc::CapsuleCollider>(0.06f, 0.22f, 1);
    part->addComponent<GoalKeeperBodyPart>();
    GoalKeeper::EventBallHitGK.add(this, &BodyContact::onHit);
    // Lets the components just added start before a test shoots at them.
    frames(1);
  }
  void TearDown() override {
    // The event is static and outlives the fixture, so the handler must go before this object
    // does.
    GoalKeeper::EventBallHitGK.remove(this, &BodyContact::onHit);
    tc::Engine::get().removeSystem(&tc::PhysicsSystem::instance());
    KeeperTest::TearDown();
  }
  void onHit() { ++hits; }
  // The ball flies into the hand from 2 m in front of it.
  void shootAtHand() {
    const glm::vec3 h = part->transform().position();
    ballBody->setPosition(h + glm::vec3(0, 0, -2));
    ballBody->setVelocity({0, 0, 20});
    // Two metres at 20 m/s take 0.1 s, so 0.3 s leaves time for the contact.
    seconds(0.3);
  }
  tc::GameObject* part = nullptr;
  int hits = 0;
};

TEST_F(BodyContact, ABallOnAnyPartDuringAShotIsAnnouncedAndClearsTheTouch) {
  Shoot::EventShoot.raise();
  shootAtHand();
  // One flight may touch the body more than once, so only a lower bound holds.
  EXPECT_GE(hits, 1);
  EXPECT_EQ(keeper->_isTouchedTheBall, 0);
}

TEST_F(BodyContact, AfterTheVerdictAContactOnlyClearsTheTouch) {
  Shoot::EventShoot.raise();
  GoalDetermine::EventFinishShoot.raise(true, Area::Normal);
  // Set to 1 so that the 0 below can only come from the contact.
  keeper->_isTouchedTheBall = 1;
  shootAtHand();
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(keeper->_isTouchedTheBall, 0);
}

}  // namespace
}  // namespace game::test
