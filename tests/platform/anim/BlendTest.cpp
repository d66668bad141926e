/*
 * Tests how blend weights are computed, first as plain numbers and then through a running
 * animator. The early tests pass small fixed layouts to the 1D, directional and freeform weight
 * functions and compare what they write into the output span. The later ones wrap clips that hold
 * or ramp a bone in blend trees, play them on the humanoid skeleton and read back bone transforms,
 * state length and normalised time. In the playback fixture, play() creates the runtime, so it has
 * to come before any use of runtime, and the parameters a tree names are added to the controller
 * before that.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "AnimTestUtil.h"

namespace tc {
namespace {

using test::quatNear;
using test::vecNear;

// The output starts at -1, which is no valid weight, so a child that blendWeights1D leaves
// unwritten fails the comparison instead of passing as zero. The span must hold one weight per
// threshold.
std::vector<float> weights1D(const std::vector<float>& thresholds, float v) {
  std::vector<float> w(thresholds.size(), -1.0f);
  blendWeights1D(thresholds, v, w);
  return w;
}

TEST(BlendWeights1D, LinearBetweenNeighboursClampedAtTheEnds) {
  struct Case {
    std::vector<float> thresholds;
    float value;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {{0, 1, 3}, 0.0f, {1, 0, 0}},
      {{0, 1, 3}, 1.0f, {0, 1, 0}},
      {{0, 1, 3}, 3.0f, {0, 0, 1}},
      {{0, 1, 3}, 0.5f, {0.5f, 0.5f, 0}},
      {{0, 1, 3}, 2.0f, {0, 0.5f, 0.5f}},
      {{0, 1, 3}, 2.5f, {0, 0.25f, 0.75f}},
      {{0, 1, 3}, -4.0f, {1, 0, 0}},
      {{0, 1, 3}, 9.0f, {0, 0, 1}},
      // Children need not be sorted by threshold.
      {{3, 0, 1}, 2.0f, {0.5f, 0, 0.5f}},
      {{3, 0, 1}, -1.0f, {0, 1, 0}},
      {{2}, 0.0f, {1}},
  };
  // Between two thresholds the weight is the fraction of the way across: for {0, 1, 3} at 2.5 that
  // is (2.5 - 1) / (3 - 1) = 0.75, so child 2 gets 0.75 and child 1 gets 0.25. Past either end the
  // end child takes everything, and a lone child has full weight at any value.
  for (const Case& c : cases) {
    const auto w = weights1D(c.thresholds, c.value);
    for (size_t i = 0; i < w.size(); ++i)
      EXPECT_NEAR(w[i], c.expected[i], 1e-6f) << "value " << c.value << " child " << i;
  }
}

// Centre, forward, right, back, left (x right, y forward in parameter space).
const std::vector<glm::vec2> kCross = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
// An uneven layout: no centre, directions not evenly spread.
const std::vector<glm::vec2> kFan = {{0, 1}, {0.7f, 0.7f}, {1, -0.2f}, {-0.5f, -1}, {-1, 0.3f}};

using WeightFn = void (*)(std::span<const glm::vec2>, glm::vec2, std::span<float>);

// Uses the same -1 fill as weights1D, so a skipped child breaks both the sum and the sign checks.
std::vector<float> weights2D(WeightFn fn, const std::vector<glm::vec2>& children, glm::vec2 p) {
  std::vector<float> w(children.size(), -1.0f);
  fn(children, p, w);
  return w;
}

struct Blend2DKind {
  const char* name;
  WeightFn fn;
};
const Blend2DKind kKinds[] = {{"directional", blendWeightsDirectional2D}, {"freeform", blendWeightsFreeform2D}};

// In kCross this includes the child at the origin, a point with no direction, so a blend by angle
// has to handle it separately from the outer children.
TEST(BlendWeights2D, AChildsOwnPositionGivesItWeightOne) {
  for (const Blend2DKind& k : kKinds)
    for (const auto* layout : {&kCross, &kFan})
      for (size_t c = 0; c < layout->size(); ++c) {
        const auto w = weights2D(k.fn, *layout, (*layout)[c]);
        for (size_t i = 0; i < w.size(); ++i)
          EXPECT_NEAR(w[i], i == c ? 1.0f : 0.0f, 1e-6f) << k.name << " child " << c;
      }
}

TEST(BlendWeights2D, WeightsAreNonNegativeSumToOneAndChangeSmoothly) {
  for (const Blend2DKind& k : kKinds)
    for (const auto* layout : {&kCross, &kFan}) {
      std::vector<float> previous;
      glm::vec2 previousP(0.0f);
      // The grid runs from -1.5 to 1.5 on both axes, as 20 * 0.075 = 1.5, so it also covers points
      // outside both layouts.
      for (int iy = -20; iy <= 20; ++iy) {
        // Smoothness is checked along x within a row. Without this reset the first point of a row
        // would be compared with the last point of the row before, 3 units away.
        previous.clear();
        for (int ix = -20; ix <= 20; ++ix) {
          const glm::vec2 p(ix * 0.075f, iy * 0.075f);
          const auto w = weights2D(k.fn, *layout, p);
          EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-5f) << k.name << " at " << p.x << "," << p.y;
          for (float x : w) EXPECT_GE(x, 0.0f) << k.name;
          // A step of 0.075 moves no weight by much: no jumps between regions.
          // (Directional blends without a centre child turn sharply near the origin.)
          const bool sharpNearOrigin = k.fn == blendWeightsDirectional2D && layout == &kFan;
          // A pair is skipped when either of its points is within 0.6 of the origin. At the start
          // of a row previousP is still from the row before, but previous is empty then and the
          // pair is not compared.
          const bool skip = sharpNearOrigin && std::min(glm::length(p), glm::length(previousP)) < 0.6f;
          if (!previous.empty() && !skip) {
            for (size_t i = 0; i < w.size(); ++i)
              EXPECT_LT(std::abs(w[i] - previous[i]), 0.35f) << k.name << " child " << i << " at " << p.x << "," << p.y;
          }
          previous = w;
          previousP = p;
        }
      }
    }
}

TEST(BlendWeights2D, MidpointsSplitBetweenNeighbours) {
  struct Case {
    const char* name;
    WeightFn fn;
    glm::vec2 p;
    std::vector<float> expected;  // centre, forward, right, back, left
  };
  const Case cases[] = {
      {"dir half forward", blendWeightsDirectional2D, {0, 0.5f}, {0.5f, 0.5f, 0, 0, 0}},
      {"dir diagonal edge", blendWeightsDirectional2D, {0.5f, 0.5f}, {0, 0.5f, 0.5f, 0, 0}},
      {"dir inner diagonal", blendWeightsDirectional2D, {0.25f, 0.25f}, {0.5f, 0.25f, 0.25f, 0, 0}},
      {"dir far diagonal", blendWeightsDirectional2D, {3, 3}, {0, 0.5f, 0.5f, 0, 0}},
      {"dir past forward", blendWeightsDirectional2D, {0, 2}, {0, 1, 0, 0, 0}},
      {"free half forward", blendWeightsFreeform2D, {0, 0.5f}, {0.5f, 0.5f, 0, 0, 0}},
      {"free half left", blendWeightsFreeform2D, {-0.5f, 0}, {0.5f, 0, 0, 0, 0.5f}},
  };
  // The directional weights rebuild the point from its children: 0.25 * forward + 0.25 * right =
  // (0.25, 0.25), which leaves 0.5 for the centre. On the line between forward and right the pair
  // uses up the whole weight, and farther out, as at (3, 3), it stays at 0.5 each.
  for (const Case& c : cases) {
    const auto w = weights2D(c.fn, kCross, c.p);
    for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.expected[i], 1e-5f) << c.name << " child " << i;
  }
  // Freeform on the diagonal favours forward and right equally.
  const auto w = weights2D(blendWeightsFreeform2D, kCross, {0.5f, 0.5f});
  EXPECT_NEAR(w[1], w[2], 1e-6f);
  EXPECT_GT(w[1], 0.25f);
}

TEST(BlendWeights2D, DirectionalWithoutACentreStillCoversTheOrigin) {
  const std::vector<glm::vec2> ring = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  const auto w = weights2D(blendWeightsDirectional2D, ring, {0, 0});
  // The origin has no direction to pick a pair by, so the four children share it equally.
  for (float x : w) EXPECT_NEAR(x, 0.25f, 1e-6f);
  // Inside a sector without a centre child the pair is normalised.
  const auto half = weights2D(blendWeightsDirectional2D, ring, {0.1f, 0.1f});
  // Rebuilding (0.1, 0.1) needs just 0.1 of each neighbour. With no centre to take the other 0.8,
  // the two are scaled up to 0.5 each.
  EXPECT_NEAR(half[0], 0.5f, 1e-5f);
  EXPECT_NEAR(half[1], 0.5f, 1e-5f);
}

// Blend trees played through a runtime: synced children, weighted poses and lengths.
class BlendTreePlayback : public ::testing::Test {
 protected:
  std::shared_ptr<Skeleton> skeleton = test::humanoid();
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
  // The bone indices are read from skeleton while the fixture is constructed. Members are
  // initialised in declaration order, so skeleton must stay above them.
  int hips = skeleton->findBone("Hips");
  int spine = skeleton->findBone("Spine");

  // Height goes on Hips and yaw on Spine, so a test can read each blend from its own bone. Both
  // keys of a track are equal, so the pose is the same at any time and length affects nothing but
  // the blended length.
  MotionPtr hold(float y, float yaw, float length) {
    auto c = std::make_shared<AnimationClip>("hold", length, true);
    const VectorKey pos[] = {{0, {0, y, 0}}, {length, {0, y, 0}}};
    const VectorKey rot[] = {{0, {0, yaw, 0}}, {length, {0, yaw, 0}}};
    c->setPositionKeys("Hips", pos);
    c->setEulerKeys("Spine", rot);
    return Motion::fromClip(c);
  }

  // Evaluates once with no update() before it, so the returned pose is the starting one. The
  // runtime stays in the fixture for tests that change parameters or advance time afterwards.
  Pose play(MotionPtr motion) {
    controller->addState({"Blend", std::move(motion)});
    runtime = std::make_unique<AnimatorRuntime>(skeleton);
    runtime->setController(controller);
    Pose p;
    runtime->evaluate(p);
    return p;
  }
  std::unique_ptr<AnimatorRuntime> runtime;
};

TEST_F(BlendTreePlayback, OneDimensionalMidpointBlendsPositionsAndRotations) {
  controller->addFloat("Speed", 0.5f);
  Pose p = play(Motion::blend1D("Speed", {{hold(1.0f, 0, 1), 0.0f}, {hold(2.0f, 90, 3), 1.0f}}));
  EXPECT_NEAR(p.bones[size_t(hips)].position.y, 1.5f, 1e-5f);
  EXPECT_TRUE(quatNear(p.bones[size_t(spine)].rotation, test::yawDegrees(45), 0.05f));
  EXPECT_NEAR(runtime->currentStateLength(), 2.0f, 1e-5f);  // 0.5 * 1 + 0.5 * 3

  // A changed parameter takes effect at the next evaluate(), with no update() in between.
  runtime->setFloat("Speed", 1.0f);
  runtime->evaluate(p);
  EXPECT_NEAR(p.bones[size_t(hips)].position.y, 2.0f, 1e-5f);
  EXPECT_TRUE(quatNear(p.bones[size_t(spine)].rotation, test::yawDegrees(90)));
  EXPECT_NEAR(runtime->currentStateLength(), 3.0f, 1e-5f);
}

TEST_F(BlendTreePlayback, RotationsBlendAlongTheShortArc) {
  // +170 and -170 degrees of yaw are 20 degrees apart, through 180; their
  // quaternions point into opposite hemispheres.
  controller->addFloat("Speed", 0.5f);
  // Adding these two quaternions as they stand cancels their y parts and leaves a yaw of 0, so one
  // has to be negated before blending to arrive at 180.
  Pose p = play(Motion::blend1D("Speed", {{hold(1.0f, 170, 1), 0.0f}, {hold(1.0f, -170, 1), 1.0f}}));
  EXPECT_TRUE(quatNear(p.bones[size_t(spine)].rotation, test::yawDegrees(180), 0.05f));
  runtime->setFloat("Speed", 0.25f);
  runtime->evaluate(p);
  // A quarter of the 20 degree arc from 170 is 5 degrees, hence 175.
  EXPECT_TRUE(quatNear(p.bones[size_t(spine)].rotation, test::yawDegrees(175), 0.1f));
}

TEST_F(BlendTreePlayback, ChildrenPlayInSyncOnNormalisedTime) {
  controller->addFloat("Speed", 0.5f);
  // Two ramps of different lengths: each is sampled at the same fraction.
  auto shortRamp = Motion::fromClip(test::rampClip("short", "Hips", 0.0f, 1.0f, 1.0f));
  auto longRamp = Motion::fromClip(test::rampClip("long", "Hips", 0.0f, 1.0f, 3.0f));
  play(Motion::blend1D("Speed", {{shortRamp, 0.0f}, {longRamp, 1.0f}}));
  runtime->update(0.5f);  // length 2 s: a quarter of the way through both
  Pose p;
  runtime->evaluate(p);
  EXPECT_NEAR(runtime->currentNormalizedTime(), 0.25f, 1e-5f);
  // Both ramps give 0.25 at this fraction, whatever their weights. Sampling each one at 0.5
  // seconds would give 0.5 and 0.167, which blend to 0.333.
  EXPECT_NEAR(p.bones[size_t(hips)].position.x, 0.25f, 1e-5f);
}

TEST_F(BlendTreePlayback, NestedTreesMultiplyTheirWeights) {
  controller->addFloat("Outer", 0.5f);
  controller->addFloat("X", 0.0f);
  controller->addFloat("Y", 1.0f);
  // The 0 in each child fills the slot that holds the threshold in a 1D tree, and the 2D position
  // follows it. At Y = 1 the inner tree gives 3.0, at Y = 0.5 it gives 2.5, and the outer tree
  // halves either one.
  auto inner =
      Motion::blend2D(MotionType::Freeform2D, "X", "Y", {{hold(2.0f, 0, 1), 0, {0, 0}}, {hold(3.0f, 0, 1), 0, {0, 1}}});
  Pose p = play(Motion::blend1D("Outer", {{hold(1.0f, 0, 1), 0.0f}, {inner, 1.0f}}));
  EXPECT_NEAR(p.bones[size_t(hips)].position.y, 0.5f * 1.0f + 0.5f * 3.0f, 1e-5f);
  runtime->setFloat("Y", 0.5f);
  runtime->evaluate(p);
  EXPECT_NEAR(p.bones[size_t(hips)].position.y, 0.5f * 1.0f + 0.5f * 2.5f, 1e-5f);
}

TEST(MotionLength, IsTheWeightedLengthOfTheChildren) {
  auto a = Motion::fromClip(std::make_shared<AnimationClip>("a", 1.0f, true));
  auto b = Motion::fromClip(std::make_shared<AnimationClip>("b", 2.0f, false));
  auto tree = Motion::blend1D("S", {{a, 0.0f}, {b, 1.0f}});
  struct Case {
    float s, length;
  };
  // The lambda answers with s for any parameter name. At 0.25 the length is 0.75 * 1 + 0.25 * 2 =
  // 1.25, and 5 is past the last threshold, so b's length of 2 is used alone.
  for (const Case c : {Case{0.0f, 1.0f}, Case{0.25f, 1.25f}, Case{1.0f, 2.0f}, Case{5.0f, 2.0f}})
    EXPECT_NEAR(tree->length([&](std::string_view) { return c.s; }), c.length, 1e-6f) << c.s;
  // The tree counts as looping although b, one of its two children, plays once.
  EXPECT_TRUE(tree->isLooping());
  EXPECT_FALSE(b->isLooping());
  float w[2];
  tree->childWeights(0.75f, 0.0f, w);
  EXPECT_NEAR(w[0], 0.25f, 1e-6f);
  EXPECT_NEAR(w[1], 0.75f, 1e-6f);
}

}  // namespace
}  // namespace tc
