/*
 * Tests how the movement of a root bone is taken out of the animation and handed to a callback,
 * while the pose keeps that bone at its bind place in the horizontal plane. The fixture collects
 * what the callback receives, so a test starts a motion, updates the runtime and compares the
 * newest or the only entry with a step worked out by hand. The cases cover looping, turning,
 * blending, cross-fading, switching the extraction off and choosing another bone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AnimTestUtil.h"

namespace tc {
namespace {

using test::quatNear;
using test::vecNear;

class RootMotion : public ::testing::Test {
 protected:
  // Must stay declared before runtime, because members are initialised in order and runtime is
  // built from it.
  std::shared_ptr<Skeleton> skeleton = test::humanoid();
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
  AnimatorRuntime runtime{skeleton};
  // Gains one entry per callback, the move first and the turn second. Tests that need a clean
  // start clear it themselves.
  std::vector<std::pair<glm::vec3, glm::quat>> deltas;

  void SetUp() override {
    runtime.onRootMotion = [this](glm::vec3 d, glm::quat q) { deltas.push_back({d, q}); };
  }

  // Forward along z by `z` per loop, bobbing 0.1 m up at mid-loop.
  static std::shared_ptr<AnimationClip> walk(AnimationCurve z) {
    auto c = std::make_shared<AnimationClip>("walk", 1.0f, true);
    BoneTrack& t = c->track("Root");
    t.position[0] = AnimationCurve::constant(0, 1, 0);
    t.position[1] = AnimationCurve({{0, 0}, {0.5f, 0.1f}, {1, 0}});
    // The neighbours of the middle key have equal values, so its slope is zero and the bob peaks
    // exactly at 0.5.
    t.position[1].setAutoTangents();
    t.position[2] = std::move(z);
    return c;
  }

  // Adds the state before handing the controller over; parameters that the motion uses are added
  // by the test before it calls this.
  void start(MotionPtr m) {
    controller->addState({"Walk", std::move(m)});
    runtime.setController(controller);
  }

  glm::vec3 rootInPose() {
    Pose p;
    runtime.evaluate(p);
    return p.bones[0].position;
  }
};

TEST_F(RootMotion, TheCallbackGetsTheRootsDeltaAndThePoseRootStaysAtBind) {
  start(Motion::fromClip(walk(AnimationCurve::linear(0, 0, 1, 1))));
  for (int i = 0; i < 4; ++i) {
    runtime.update(0.25f);
    // Exactly one callback per update. It is an ASSERT because back() on an empty vector is
    // undefined.
    ASSERT_EQ(deltas.size(), size_t(i + 1));
    EXPECT_TRUE(vecNear(deltas.back().first, {0, 0, 0.25f})) << i;
    EXPECT_TRUE(quatNear(deltas.back().second, glm::quat(1, 0, 0, 0)));
    const glm::vec3 root = rootInPose();
    EXPECT_FLOAT_EQ(root.x, 0.0f);
    EXPECT_FLOAT_EQ(root.z, 0.0f);  // horizontal motion is taken over
    if (i == 1) {
      EXPECT_NEAR(root.y, 0.1f, 1e-5f);  // vertical motion stays in the pose
    }
  }
}

TEST_F(RootMotion, DeltasAddUpAcrossLoopBoundaries) {
  start(Motion::fromClip(walk(AnimationCurve::easeInOut(0, 0, 1, 1))));
  struct Case {
    float from, dt, z;
  };
  // ease(0.1) = 0.028, ease(0.25) = 0.15625, ease(0.75) = 0.84375, ease(0.9) = 0.972.
  const Case cases[] = {{0.0f, 0.5f, 0.5f},
                        {0.75f, 0.5f, 1 - 0.84375f + 0.15625f},
                        {0.5f, 2.0f, 2.0f},
                        {0.25f, 0.0f, 0.0f},
                        {0.9f, 3.2f, (1 - 0.972f) + 3.0f + 0.028f}};
  for (const Case& c : cases) {
    // The start is a normalised time, which equals seconds here because the clip lasts one second.
    runtime.play("Walk", c.from);
    deltas.clear();
    runtime.update(c.dt);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_NEAR(deltas[0].first.z, c.z, 1e-4f) << c.from << " + " << c.dt;
  }
}

TEST_F(RootMotion, TurningClipsReportYawAndStepsInTheCharactersFrame) {
  // A quarter circle of radius 2 m, facing along the path (yaw 0 -> 90 degrees).
  auto turn = std::make_shared<AnimationClip>("turn", 1.0f, false);
  std::vector<VectorKey> pos, rot;
  for (int i = 0; i <= 20; ++i) {
    const float t = i / 20.0f, a = glm::radians(90.0f * t);
    // The path's direction at angle a is (sin a, 0, cos a), which is forward z turned by yaw a, so
    // the rotation keys below always face along the path.
    pos.push_back({t, {2.0f * (1.0f - std::cos(a)), 0, 2.0f * std::sin(a)}});
    rot.push_back({t, {0, 90.0f * t, 0}});
  }
  turn->setPositionKeys("Root", pos);
  turn->setEulerKeys("Root", rot);
  start(Motion::fromClip(turn));

  // Integrate the moves the way a component would.
  glm::vec3 position(0.0f);
  glm::quat facing(1, 0, 0, 0);
  for (int i = 0; i < 10; ++i) {
    runtime.update(0.1f);
    const auto& [d, q] = deltas.back();
    // Each step is a 9 degree chord seen from the character's heading at its start.
    const float a = glm::radians(9.0f);
    // In numbers the step is about 0.0246 sideways and 0.3129 forward, the same for each update
    // because it is measured from the current heading. The tolerance leaves room for interpolation
    // between the 21 keys.
    EXPECT_TRUE(vecNear(d, {2.0f * (1.0f - std::cos(a)), 0, 2.0f * std::sin(a)}, 2e-3f)) << i;
    EXPECT_TRUE(quatNear(q, test::yawDegrees(9.0f), 0.05f));
    // The position has to be advanced before the facing, since the move is expressed in the
    // heading held at the start of the step.
    position += facing * d;
    facing = facing * q;
    Pose p;
    runtime.evaluate(p);
    EXPECT_TRUE(quatNear(p.bones[0].rotation, glm::quat(1, 0, 0, 0))) << "the pose root keeps its bind yaw";
    EXPECT_FLOAT_EQ(p.bones[0].position.x, 0.0f) << "and its bind x and z";
    EXPECT_FLOAT_EQ(p.bones[0].position.z, 0.0f);
  }
  // Ten steps of 9 degrees complete the quarter circle, whose end lies one radius to the side and
  // one ahead.
  EXPECT_TRUE(vecNear(position, {2, 0, 2}, 1e-4f));
  EXPECT_TRUE(quatNear(facing, test::yawDegrees(90), 0.01f));
}

TEST_F(RootMotion, BlendsWeighTheMovesOfTheirChildren) {
  controller->addFloat("Speed", 0.5f);
  auto still = Motion::fromClip(test::holdClip("still", "Hips", {0, 1, 0}, 0));  // no root track
  // Covers 2 m in its one second, so a quarter second is worth 0.5 m at full weight.
  auto moving = Motion::fromClip(walk(AnimationCurve::linear(0, 0, 1, 2)));
  start(Motion::blend1D("Speed", {{still, 0.0f}, {moving, 1.0f}}));
  runtime.update(0.25f);
  EXPECT_TRUE(vecNear(deltas.back().first, {0, 0, 0.25f}));  // half of 0.5
  runtime.setFloat("Speed", 1.0f);
  runtime.update(0.25f);
  EXPECT_TRUE(vecNear(deltas.back().first, {0, 0, 0.5f}));
}

TEST_F(RootMotion, ACrossFadeWeighsTheMovesOfBothStates) {
  controller->addTrigger("Stop");
  controller->addState({"Walk", Motion::fromClip(walk(AnimationCurve::linear(0, 0, 1, 1)))});
  controller->addState({"Still", Motion::fromClip(test::holdClip("still", "Hips", {0, 1, 0}, 0))});
  controller->addTransition({.from = "Walk", .to = "Still", .conditions = {{"Stop"}}, .duration = 0.4f});
  runtime.setController(controller);
  runtime.setTrigger("Stop");
  runtime.update(0.1f);  // walks a full step, then starts the fade
  EXPECT_NEAR(deltas.back().first.z, 0.1f, 1e-5f);
  // The walk's share falls with the fade's progress at the end of each update.
  for (float walkShare : {0.75f, 0.5f, 0.25f, 0.0f}) {
    // Each update adds 0.1 / 0.4 = 0.25 to the fade's progress, which leaves the walk 0.75 after
    // the first one and nothing after the fourth.
    runtime.update(0.1f);
    EXPECT_NEAR(deltas.back().first.z, 0.1f * walkShare, 1e-5f) << walkShare;
  }
  EXPECT_FALSE(runtime.isInTransition());
}

TEST_F(RootMotion, WithoutExtractionTheRootMovesInThePose) {
  start(Motion::fromClip(walk(AnimationCurve::linear(0, 0, 1, 1))));
  runtime.setRootMotionExtraction(false);
  runtime.update(0.25f);
  EXPECT_TRUE(deltas.empty());
  // At a quarter of the loop the bob is about halfway up, near 0.05, and the loose tolerance
  // allows for the curve's shape; the next line holds z, which is linear, to a tighter bound.
  EXPECT_TRUE(vecNear(rootInPose(), {0, 0.1f * 0.5f, 0.25f}, 0.02f));
  EXPECT_NEAR(rootInPose().z, 0.25f, 1e-5f);
}

TEST_F(RootMotion, TheRootBoneCanBeChosen) {
  auto c = std::make_shared<AnimationClip>("hipsWalk", 1.0f, true);
  c->track("Hips").position = {AnimationCurve::constant(0, 1, 0), AnimationCurve::constant(0, 1, 1),
                               AnimationCurve::linear(0, 0, 1, 1)};
  start(Motion::fromClip(c));
  runtime.update(0.5f);
  EXPECT_TRUE(vecNear(deltas.back().first, {0, 0, 0}));  // bone 0 has no track
  ASSERT_TRUE(runtime.setRootBone("Hips"));
  // Moves the clip from 0.5 to 0.75, so the Hips track now supplies a step of 0.25.
  runtime.update(0.25f);
  EXPECT_TRUE(vecNear(deltas.back().first, {0, 0, 0.25f}));
  Pose p;
  runtime.evaluate(p);
  // With Hips as the root, its z stays at bind although the clip moves it, while its height of 1
  // remains in the pose.
  EXPECT_TRUE(vecNear(p.bones[1].position, {0, 1, 0}));
  // An unknown bone name is refused through the return value.
  EXPECT_FALSE(runtime.setRootBone("Tail"));
}

}  // namespace
}  // namespace tc
