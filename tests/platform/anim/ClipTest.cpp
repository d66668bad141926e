/*
 * Tests the steps from key data to a pose: Euler angles to quaternions, parent transforms chained
 * into model matrices, and clips sampled onto a skeleton. The sampling fixture builds one
 * two-second clip that swings the spine and slides the hips, and the tests compare poses at chosen
 * times with worked values or with each other. Bones and axes without keys are expected to fall
 * back to the bind pose.
 */
#include <gtest/gtest.h>

#include "AnimTestUtil.h"

namespace tc {
namespace {

using test::quatNear;
using test::vecNear;

TEST(Euler, AppliesZThenXThenYAndPositiveYawTurnsForwardToRight) {
  EXPECT_TRUE(vecNear(quatFromEulerDegrees({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
  // Positive pitch about +x tips forward (+z) down toward -y.
  EXPECT_TRUE(vecNear(quatFromEulerDegrees({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
  const glm::vec3 e(30, 40, 50);
  // Quaternion products act from right to left, so z turns first, then x, then y. All three angles
  // are non-zero because with a single one any order gives the same turn.
  const glm::quat composed = glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
  EXPECT_TRUE(quatNear(quatFromEulerDegrees(e), composed));
}

TEST(Skeleton, ForwardKinematicsChainsParentTransforms) {
  Skeleton s;
  ASSERT_EQ(s.addBone("Root", -1, test::at({1, 0, 0}, test::yawDegrees(90))), 0);
  BoneTransform scaled = test::at({0, 0, 2});
  scaled.scale = glm::vec3(2.0f);
  ASSERT_EQ(s.addBone("Mid", "Root", scaled), 1);
  ASSERT_EQ(s.addBone("Tip", "Mid", test::at({0, 0, 1})), 2);
  const auto m = s.modelMatrices(s.bindPose());
  // Root yawed 90: its +z is model +x; Mid's scale doubles Tip's offset.
  EXPECT_TRUE(vecNear(glm::vec3(m[1][3]), {3, 0, 0}));
  // Mid sits at 1 + 2 = 3, since its own scale does not apply to its own offset. Tip's offset of 1
  // is doubled by Mid, giving 3 + 2 = 5.
  EXPECT_TRUE(vecNear(glm::vec3(m[2][3]), {5, 0, 0}));

  EXPECT_EQ(s.findBone("Tip"), 2);
  EXPECT_EQ(s.findBone("Nope"), -1);
  EXPECT_EQ(s.addBone("Tip", 0), -1);     // name taken
  EXPECT_EQ(s.addBone("Orphan", 7), -1);  // no such parent
  EXPECT_EQ(s.addBone("Orphan", "Nope"), -1);
  // The three refused calls added nothing.
  EXPECT_EQ(s.boneCount(), 3);
}

class ClipSampling : public ::testing::Test {
 protected:
  std::shared_ptr<Skeleton> skeleton = test::humanoid();
  AnimationClip clip{"swing", 2.0f, true};
  void SetUp() override {
    const VectorKey rot[] = {{0, {0, 0, 0}}, {1, {0, 90, 0}}, {2, {0, 0, 0}}};
    clip.setEulerKeys("Spine", rot);
    const VectorKey pos[] = {{0, {0, 1, 0}}, {2, {0, 1, 4}}};
    clip.setPositionKeys("Hips", pos);
  }
  // Samples into a new pose each time, so no values carry over between two calls.
  Pose at(float t) {
    Pose p(*skeleton);
    clip.sample(t, p);
    return p;
  }
};

TEST_F(ClipSampling, InterpolatesBetweenKeys) {
  const int spine = skeleton->findBone("Spine"), hips = skeleton->findBone("Hips");
  struct Case {
    float t, yaw, z;
  };
  // Rotations slerp linearly in angle; the two position keys ease (flat ends).
  const Case cases[] = {{0.0f, 0, 0}, {0.5f, 45, 4 * 0.15625f}, {1.0f, 90, 2}, {1.5f, 45, 4 * 0.84375f}};
  // At 0.5 s the position track is a quarter through its 2 seconds, and 3 * 0.25^2 - 2 * 0.25^3 =
  // 0.15625 of the 4 units gives z = 0.625, where a straight line would give 1.
  for (const Case& c : cases) {
    const Pose p = at(c.t);
    EXPECT_TRUE(quatNear(p.bones[size_t(spine)].rotation, test::yawDegrees(c.yaw))) << c.t;
    EXPECT_NEAR(p.bones[size_t(hips)].position.z, c.z, 1e-4f) << c.t;
    EXPECT_NEAR(p.bones[size_t(hips)].position.y, 1.0f, 1e-6f) << c.t;
  }
}

TEST_F(ClipSampling, LoopingWrapsAndSinglePlayClamps) {
  const int spine = skeleton->findBone("Spine");
  struct Case {
    bool loop;
    float t, sameAs;
  };
  const Case cases[] = {{true, 2.5f, 0.5f},  {true, 5.0f, 1.0f},   {true, -0.5f, 1.5f},
                        {false, 2.5f, 2.0f}, {false, -1.0f, 0.0f}, {false, 1.5f, 1.5f}};
  // Looping shifts a time by whole lengths: 5.0 - 2 * 2 = 1.0 and -0.5 + 2 = 1.5.
  for (const Case& c : cases) {
    clip.setLooping(c.loop);
    const Pose a = at(c.t), b = at(c.sameAs);
    EXPECT_TRUE(quatNear(a.bones[size_t(spine)].rotation, b.bones[size_t(spine)].rotation)) << c.loop << " " << c.t;
    // The spine has a yaw of 45 at both 0.5 and 1.5 s, so the hips are what tells those times
    // apart. Index 1 is Hips, the second bone humanoid() adds.
    EXPECT_TRUE(vecNear(a.bones[1].position, b.bones[1].position)) << c.loop << " " << c.t;
  }
  clip.setLooping(true);
  EXPECT_NEAR(clip.localTime(4.5f), 0.5f, 1e-5f);
  clip.setLooping(false);
  EXPECT_FLOAT_EQ(clip.localTime(4.5f), 2.0f);
}

TEST_F(ClipSampling, BonesWithoutTracksKeepTheBindPose) {
  Pose p(*skeleton);
  p.bones[size_t(skeleton->findBone("Head"))].position = glm::vec3(9.0f);  // stale data is reset
  // Sampling has to pass over a track whose bone the skeleton lacks.
  clip.track("NotInSkeleton").rotation = {{0, test::yawDegrees(10)}};
  clip.sample(0.7f, p);
  for (int i = 0; i < skeleton->boneCount(); ++i) {
    const std::string& name = skeleton->bone(i).name;
    // SetUp gives these two bones tracks, so they do move.
    if (name == "Spine" || name == "Hips") continue;
    EXPECT_TRUE(vecNear(p.bones[size_t(i)].position, skeleton->bone(i).bind.position)) << name;
    EXPECT_TRUE(quatNear(p.bones[size_t(i)].rotation, skeleton->bone(i).bind.rotation)) << name;
  }
}

TEST_F(ClipSampling, AxesWithoutKeysKeepTheBindValue) {
  AnimationClip c("sway", 1.0f, false);
  // Index 0 is x, leaving y and z without keys. The clip does not loop, so sampling at 1.0 reads
  // the final 0.5, while y stays at the Chest's bind height.
  c.track("Chest").position[0] = AnimationCurve::linear(0, 0, 1, 0.5f);
  Pose p(*skeleton);
  c.sample(1.0f, p);
  const int chest = skeleton->findBone("Chest");
  EXPECT_TRUE(vecNear(p.bones[size_t(chest)].position, {0.5f, skeleton->bone(chest).bind.position.y, 0}));
  EXPECT_TRUE(quatNear(p.bones[size_t(chest)].rotation, skeleton->bone(chest).bind.rotation));
}

TEST_F(ClipSampling, RotationKeysTakeTheShortArc) {
  AnimationClip c("wrap", 1.0f, false);
  // Averaging the Euler numbers would give a yaw of 0 at the middle, facing the opposite way from
  // the expected 180.
  const VectorKey rot[] = {{0, {0, 170, 0}}, {1, {0, -170, 0}}};
  c.setEulerKeys("Spine", rot);
  Pose p(*skeleton);
  c.sample(0.5f, p);
  EXPECT_TRUE(quatNear(p.bones[size_t(skeleton->findBone("Spine"))].rotation, test::yawDegrees(180)));
}

}  // namespace
}  // namespace tc
