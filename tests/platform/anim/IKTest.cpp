/*
 * Tests the two-bone solver alone and then as the animator applies it to the arms. The solver
 * tests share one fixed arm and check where the elbow and hand end up, that bone lengths hold and
 * that the returned rotations agree with the positions. The runtime tests set goals in the onIK
 * callback, which runs during evaluate(), and then measure model-space positions in the resulting
 * pose. Most of them first take a pose without the callback as the reference to compare with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimTestUtil.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

using test::quatNear;
using test::vecNear;

// An elbow bent 90 degrees: upper arm 0.3 m down, forearm 0.25 m forward.
const glm::vec3 kRoot(0, 0, 0), kMid(0, -0.3f, 0), kEnd(0, -0.3f, 0.25f);
// Must match the distances between kRoot, kMid and kEnd, as expectLengthsKept measures against
// them. Together they set the reach: at most 0.3 + 0.25 = 0.55 and at least 0.3 - 0.25 = 0.05.
const float kUpper = 0.3f, kLower = 0.25f;
const glm::vec3 kPole(0, -0.3f, -1.0f);  // elbow back

void expectLengthsKept(const TwoBoneIKResult& r, const char* what) {
  EXPECT_NEAR(glm::length(r.mid - kRoot), kUpper, 1e-5f) << what;
  EXPECT_NEAR(glm::length(r.end - r.mid), kLower, 1e-5f) << what;
}

// The rotations are what a caller applies to its bones; they must agree with the positions.
void expectRotationsMatchPositions(const TwoBoneIKResult& r, const char* what) {
  // Both rotations apply to the arm's original bone vectors. lowerRotation is the forearm's whole
  // turn and already includes what the upper arm adds, so it is not multiplied by upperRotation.
  EXPECT_TRUE(vecNear(kRoot + r.upperRotation * (kMid - kRoot), r.mid, 1e-5f)) << what;
  EXPECT_TRUE(vecNear(r.mid + r.lowerRotation * (kEnd - kMid), r.end, 1e-5f)) << what;
}

TEST(TwoBoneIK, ReachesReachableGoalsExactlyAndBendsTowardThePole) {
  const glm::vec3 goals[] = {{0.2f, -0.2f, 0.1f}, {0, 0, 0.4f},     {-0.3f, 0.1f, 0.2f},
                             {0.1f, -0.5f, 0},    {0, 0.1f, 0.06f}, {0, -0.3f, 0.25f}};
  // The goals lie between 0.117 and 0.51 from the root, inside the 0.05 to 0.55 reach. The last
  // one is kEnd itself, so the hand is already there.
  for (const glm::vec3& goal : goals) {
    const TwoBoneIKResult r = twoBoneIK(kRoot, kMid, kEnd, goal, kPole, 1.0f);
    EXPECT_TRUE(vecNear(r.end, goal, 1e-4f)) << goal.x << "," << goal.y << "," << goal.z;
    expectLengthsKept(r, "reachable");
    expectRotationsMatchPositions(r, "reachable");
    // The elbow sits on the pole's side of the root-goal line.
    const glm::vec3 axis = glm::normalize(goal - kRoot);
    // Removing the part along the axis leaves how far a point sits to the side of the root-goal
    // line. A positive dot product of the two offsets puts elbow and pole less than 90 degrees
    // apart around that line.
    const glm::vec3 elbowOff = (r.mid - kRoot) - axis * glm::dot(r.mid - kRoot, axis);
    const glm::vec3 poleOff = (kPole - kRoot) - axis * glm::dot(kPole - kRoot, axis);
    EXPECT_GT(glm::dot(elbowOff, poleOff), 0.0f);
  }
}

TEST(TwoBoneIK, OutOfReachStretchesStraightTowardTheGoal) {
  const glm::vec3 goals[] = {{0, 0, 2}, {1, 1, 1}, {-3, 0, 0}, {0, -0.56f, 0}};
  // The last goal, at 0.56, is just past the 0.55 reach, so it tests the edge of the range.
  for (const glm::vec3& goal : goals) {
    const TwoBoneIKResult r = twoBoneIK(kRoot, kMid, kEnd, goal, kPole, 1.0f);
    const glm::vec3 dir = glm::normalize(goal - kRoot);
    EXPECT_TRUE(vecNear(r.end, kRoot + dir * (kUpper + kLower), 1e-4f)) << goal.x << "," << goal.y << "," << goal.z;
    // The elbow has a looser tolerance than the hand. Near full stretch a tiny shortfall in reach
    // pushes the elbow sideways by a much larger amount, since the offset grows with the square
    // root of the shortfall.
    EXPECT_TRUE(vecNear(r.mid, kRoot + dir * kUpper, 1e-3f)) << "straight";
    expectLengthsKept(r, "unreachable");
    expectRotationsMatchPositions(r, "unreachable");
  }
  // Closer than the bones allow: folded as far as they go, still aimed at the goal.
  const TwoBoneIKResult r = twoBoneIK(kRoot, kMid, kEnd, {0.01f, 0, 0}, kPole, 1.0f);
  // The goal is 0.01 away but the hand can come no closer than 0.05, so it stops there along the
  // same direction.
  EXPECT_TRUE(vecNear(r.end, {kUpper - kLower, 0, 0}, 1e-4f));
  expectLengthsKept(r, "folded");
}

TEST(TwoBoneIK, WeightZeroLeavesThePoseAndPartialWeightsMovePartWay) {
  const glm::vec3 goal(0.2f, -0.2f, 0.1f);
  // NaN fails ordered comparisons, so a check like w <= 0 alone would let it through. It has to
  // act as zero.
  for (float w : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    const TwoBoneIKResult r = twoBoneIK(kRoot, kMid, kEnd, goal, kPole, w);
    EXPECT_TRUE(quatNear(r.upperRotation, glm::quat(1, 0, 0, 0), 1e-4f)) << w;
    EXPECT_TRUE(quatNear(r.lowerRotation, glm::quat(1, 0, 0, 0), 1e-4f)) << w;
    // A tolerance of 0 asks for the input positions exactly, not for a solve that lands close to
    // them.
    EXPECT_TRUE(vecNear(r.mid, kMid, 0.0f));
    EXPECT_TRUE(vecNear(r.end, kEnd, 0.0f));
  }
  float previous = glm::length(kEnd - goal);
  // The weights must rise from case to case, because each result has to end nearer to the goal
  // than the one before.
  for (float w : {0.25f, 0.5f, 0.75f, 1.0f}) {
    const TwoBoneIKResult r = twoBoneIK(kRoot, kMid, kEnd, goal, kPole, w);
    const float left = glm::length(r.end - goal);
    EXPECT_LT(left, previous) << w;
    previous = left;
    expectLengthsKept(r, "partial");
  }
  EXPECT_LT(previous, 1e-4f);
  // Weights above 1 act as 1.
  EXPECT_TRUE(vecNear(twoBoneIK(kRoot, kMid, kEnd, goal, kPole, 3.0f).end, goal, 1e-4f));
}

TEST(TwoBoneIK, APoleOnTheReachLineKeepsTheCurrentBend) {
  // A pole on the root-goal line gives no plane: the elbow keeps to the side it bends to now.
  const glm::vec3 goal(0, -0.2f, 0.3f);
  const glm::vec3 axis = glm::normalize(goal - kRoot);
  // This pole has no sideways offset from the line, so normalising that offset would divide by
  // zero.
  const TwoBoneIKResult r = twoBoneIK(kRoot, kMid, kEnd, goal, kRoot + axis * 2.0f, 1.0f);
  EXPECT_TRUE(vecNear(r.end, goal, 1e-4f));
  expectLengthsKept(r, "pole on the line");
  auto across = [&](glm::vec3 v) { return v - axis * glm::dot(v, axis); };
  // The arm and the goal both have x = 0, so any x in the elbow means it left that plane.
  EXPECT_NEAR(r.mid.x, 0.0f, 1e-5f);  // still in the arm's own plane
  EXPECT_GT(glm::dot(across(r.mid - kRoot), across(kMid - kRoot)), 0.0f);
}

TEST(TwoBoneIK, TheElbowMovesSmoothlyAsTheGoalSweeps) {
  glm::vec3 previous = twoBoneIK(kRoot, kMid, kEnd, {0.4f, -0.2f, 0.1f}, kPole).mid;
  for (int i = 1; i <= 200; ++i) {
    // Across the front and over the top of the shoulder, partly out of reach.
    const float a = glm::radians(180.0f * i / 200.0f);
    const glm::vec3 goal(0.4f * std::cos(a), -0.2f + 0.5f * std::sin(a), 0.1f + 0.3f * std::sin(a));
    const glm::vec3 mid = twoBoneIK(kRoot, kMid, kEnd, goal, kPole).mid;
    // Each step turns the sweep by 180 / 200 = 0.9 degrees, so a smooth elbow moves little. One
    // that flips across the reach line can jump much farther than 0.02.
    EXPECT_LT(glm::length(mid - previous), 0.02f) << "step " << i;
    previous = mid;
  }
}

TEST(IKGoals, WeightsAreClampedWhenStored) {
  struct Case {
    float in, stored;
  };
  const Case cases[] = {{-1, 0},
                        {0, 0},
                        {0.3f, 0.3f},
                        {1, 1},
                        {7, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 1}};
  // Infinity clamps to 1 like any large weight, but NaN needs its own handling because an ordinary
  // clamp can return it unchanged.
  for (const Case& c : cases) {
    IKGoals g;
    g.setWeight(IKHand::Left, c.in);
    g.setHintWeight(IKHand::Right, c.in);
    EXPECT_FLOAT_EQ(g.weight(IKHand::Left), c.stored) << c.in;
    EXPECT_FLOAT_EQ(g.hintWeight(IKHand::Right), c.stored) << c.in;
    // Only the right hand's hint weight was set, so its goal weight must still be zero.
    EXPECT_FLOAT_EQ(g.weight(IKHand::Right), 0.0f);
  }
}

class RuntimeIK : public ::testing::Test {
 protected:
  std::shared_ptr<Skeleton> skeleton = test::humanoid();
  // Built from skeleton, which therefore has to be declared first.
  AnimatorRuntime runtime{skeleton};
  glm::vec3 goal{-0.3f, 1.2f, 0.3f};
  float weight = 1.0f;
  // Starts outside 0 to 1, so a callback that never ran cannot pass for a stored weight.
  float seenWeight = -1.0f;

  void SetUp() override {
    auto c = std::make_shared<AnimatorController>();
    // The clip turns the spine by 20 degrees and keeps its bind position, so the solver starts
    // from an animated pose that differs from the bind pose.
    c->addState({"Idle", Motion::fromClip(test::holdClip("idle", "Spine", {0, 0.1f, 0}, 20))});
    runtime.setController(c);
    ASSERT_TRUE(runtime.setArmChains(test::leftArm(), test::rightArm()));
  }
  void useGoal() {
    // The callback reads goal and weight through this each time it runs, so a test can change them
    // after calling useGoal().
    runtime.onIK = [this](IKGoals& g) {
      g.setPosition(IKHand::Left, goal);
      g.setWeight(IKHand::Left, weight);
      seenWeight = g.weight(IKHand::Left);
    };
  }
  Pose pose() {
    Pose p;
    runtime.evaluate(p);
    return p;
  }
  glm::vec3 at(const Pose& p, const char* bone) { return test::modelPosition(*skeleton, p, bone); }
};

TEST_F(RuntimeIK, TheHandReachesTheGoalAndTheOtherArmKeepsItsPose) {
  // Taken before useGoal(), so no IK is in it. The clip holds still, so this stays a valid
  // reference after time advances.
  const Pose animated = pose();
  useGoal();
  runtime.update(0.1f);
  const Pose solved = pose();
  EXPECT_TRUE(vecNear(at(solved, "LeftHand"), goal, 1e-4f));
  EXPECT_TRUE(vecNear(at(solved, "LeftArm"), at(animated, "LeftArm"), 1e-6f));  // the shoulder stays
  EXPECT_NEAR(glm::length(at(solved, "LeftForeArm") - at(solved, "LeftArm")),
              glm::length(at(animated, "LeftForeArm") - at(animated, "LeftArm")), 1e-5f);
  for (const char* bone : {"RightArm", "RightForeArm", "RightHand", "Head"})
    EXPECT_TRUE(vecNear(at(solved, bone), at(animated, bone), 1e-6f)) << bone;
}

TEST_F(RuntimeIK, WeightsAreClampedAndBlendTheArm) {
  const Pose animated = pose();
  useGoal();
  struct Case {
    float weight, stored;
  };
  float previous = glm::length(at(animated, "LeftHand") - goal);
  for (const Case c : {Case{-2, 0}, Case{0.5f, 0.5f}, Case{4, 1}}) {
    weight = c.weight;
    // Advances by no time, so the weight is all that changes between cases.
    runtime.update(0.0f);
    const Pose p = pose();
    EXPECT_FLOAT_EQ(seenWeight, c.stored);
    // At weight 0 the hand has not moved, so previous keeps the animated distance and the 0.5 case
    // has to improve on it.
    const float left = glm::length(at(p, "LeftHand") - goal);
    if (c.stored == 0.0f) {
      for (size_t i = 0; i < p.bones.size(); ++i)
        EXPECT_TRUE(quatNear(p.bones[i].rotation, animated.bones[i].rotation, 1e-4f)) << i;
    } else {
      EXPECT_LT(left, previous) << c.weight;
    }
    previous = left;
  }
  EXPECT_LT(previous, 1e-4f);
}

TEST_F(RuntimeIK, AFarGoalStretchesTheArmTowardIt) {
  goal = {-0.2f, 1.45f, 1.5f};
  useGoal();
  const Pose p = pose();
  const glm::vec3 shoulder = at(p, "LeftArm");
  const glm::vec3 dir = glm::normalize(goal - shoulder);
  // A bind position is the offset from the parent bone, so these lengths are the upper arm and the
  // forearm: about 0.282 + 0.252 = 0.533. The goal is 1.5 ahead at shoulder height, well out of
  // reach.
  const float reach = glm::length(skeleton->bone(skeleton->findBone("LeftForeArm")).bind.position) +
                      glm::length(skeleton->bone(skeleton->findBone("LeftHand")).bind.position);
  EXPECT_TRUE(vecNear(at(p, "LeftHand"), shoulder + dir * reach, 1e-4f));
}

TEST_F(RuntimeIK, GoalsStartAtZeroEachEvaluation) {
  bool first = true;
  runtime.onIK = [&](IKGoals& g) {
    EXPECT_FLOAT_EQ(g.weight(IKHand::Left), 0.0f);
    // The comma joins both calls under the one condition, so just the first callback sets a goal.
    if (first) g.setPosition(IKHand::Left, goal), g.setWeight(IKHand::Left, 1.0f);
    first = false;
  };
  EXPECT_TRUE(vecNear(at(pose(), "LeftHand"), goal, 1e-4f));
  runtime.onIK = nullptr;
  runtime.update(0.0f);
  const Pose animated = pose();
  runtime.onIK = [&](IKGoals& g) { EXPECT_FLOAT_EQ(g.weight(IKHand::Left), 0.0f); };
  runtime.update(0.0f);
  // A weight left over from the first evaluation would still pull the hand toward the goal here.
  EXPECT_TRUE(vecNear(at(pose(), "LeftHand"), at(animated, "LeftHand"), 1e-6f));
}

TEST(RuntimeIKChains, AStraightArmBendsTowardItsHint) {
  // Arms hanging dead straight: the animation gives no bend plane.
  auto s = std::make_shared<Skeleton>();
  s->addBone("Chest", -1, test::at({0, 1.4f, 0}));
  s->addBone("LeftArm", "Chest", test::at({-0.2f, 0, 0}));
  s->addBone("LeftForeArm", "LeftArm", test::at({0, -0.3f, 0}));
  s->addBone("LeftHand", "LeftForeArm", test::at({0, -0.3f, 0}));
  s->addBone("RightArm", "Chest", test::at({0.2f, 0, 0}));
  s->addBone("RightForeArm", "RightArm", test::at({0, -0.3f, 0}));
  s->addBone("RightHand", "RightForeArm", test::at({0, -0.3f, 0}));
  const glm::vec3 hints[] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}};
  for (const glm::vec3& hint : hints) {
    AnimatorRuntime r(s);
    auto c = std::make_shared<AnimatorController>();
    // With no motion, nothing moves the arm off its straight bind pose.
    c->addState({"Empty", nullptr});
    r.setController(c);
    ArmChain left = test::leftArm();
    left.bendHint = hint;
    ASSERT_TRUE(r.setArmChains(left, test::rightArm()));
    const glm::vec3 goal(-0.2f, 1.0f, 0.0f);  // straight below the shoulder, within reach
    r.onIK = [&](IKGoals& g) { g.setPosition(IKHand::Left, goal), g.setWeight(IKHand::Left, 1.0f); };
    Pose p;
    r.evaluate(p);
    EXPECT_TRUE(vecNear(test::modelPosition(*s, p, "LeftHand"), goal, 1e-4f));
    // The goal is 0.4 below the shoulder and both bones are 0.3, so the elbow sits level with the
    // midpoint at y = 1.2 and sqrt(0.3^2 - 0.2^2) = 0.224 to the side. Subtracting the midpoint
    // leaves that sideways part, which must follow the hint.
    const glm::vec3 elbow = test::modelPosition(*s, p, "LeftForeArm") - glm::vec3(-0.2f, 1.2f, 0);
    EXPECT_GT(glm::dot(elbow, hint), 0.1f) << hint.x << "," << hint.z;
  }
}

TEST(RuntimeIKChains, BadChainsAreRefused) {
  AnimatorRuntime r(test::humanoid());
  // Has to exist before the refused call to record its error line.
  log::Capture capture;
  EXPECT_FALSE(r.setArmChains({"LeftArm", "LeftForeArm", "Nope"}, test::rightArm()));
  EXPECT_TRUE(test::logged(capture, log::Level::Error, "arm chain LeftArm > LeftForeArm > Nope"));
  // These bones all exist, but hand and forearm are swapped, so finding the names is not enough to
  // accept a chain.
  EXPECT_FALSE(r.setArmChains(test::leftArm(), {"RightArm", "RightHand", "RightForeArm"}));  // not parent-child
  // Earlier refusals do not stop the same runtime from accepting valid chains.
  EXPECT_TRUE(r.setArmChains(test::leftArm(), test::rightArm()));
}

}  // namespace
}  // namespace tc
