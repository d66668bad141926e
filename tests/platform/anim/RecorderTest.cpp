#include <gtest/gtest.h>

#include <vector>

#include "AnimTestUtil.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

using test::vecNear;

class Recording : public ::testing::Test {
 protected:
  std::shared_ptr<Skeleton> skeleton = test::humanoid();
  AnimatorRuntime runtime{skeleton};
  int spine = skeleton->findBone("Spine");

  void SetUp() override {
    auto c = std::make_shared<AnimatorController>();
    c->addFloat("Speed");
    // The spine's x ramps 0 -> 1 over Ramp's second; Idle holds the bind pose.
    c->addState({"Ramp", Motion::fromClip(test::rampClip("ramp", "Spine", 0.0f, 1.0f, 1.0f, false))});
    c->addState({"Idle", nullptr});
    c->addTransition({.from = "Ramp", .to = "Idle", .exitTime = 0.5f, .duration = 0});
    runtime.setController(c);
  }
  float spineX() {
    Pose p;
    runtime.evaluate(p);
    return p.bones[size_t(spine)].position.x;
  }
};

TEST_F(Recording, StartAndStopTimesFollowTheRecordedUpdates) {
  EXPECT_FLOAT_EQ(runtime.recorderStartTime(), -1.0f);
  EXPECT_FLOAT_EQ(runtime.recorderStopTime(), -1.0f);
  runtime.update(0.3f);  // not recorded
  runtime.startRecording();
  EXPECT_TRUE(runtime.isRecording());
  EXPECT_FLOAT_EQ(runtime.recorderStartTime(), 0.0f);
  EXPECT_FLOAT_EQ(runtime.recorderStopTime(), 0.0f);
  for (int i = 0; i < 3; ++i) runtime.update(0.1f);
  EXPECT_FLOAT_EQ(runtime.recorderStartTime(), 0.0f);
  EXPECT_NEAR(runtime.recorderStopTime(), 0.3f, 1e-6f);
  runtime.stopRecording();
  runtime.update(0.1f);
  EXPECT_NEAR(runtime.recorderStopTime(), 0.3f, 1e-6f);
  EXPECT_EQ(runtime.recorder().frameCount(), 4);

  // The clock runs on the caller's dt even when the runtime plays faster.
  runtime.setSpeed(3.0f);
  runtime.startRecording();
  runtime.update(0.1f);
  EXPECT_NEAR(runtime.recorderStopTime(), 0.1f, 1e-6f);
}

TEST_F(Recording, ACappedRecordingKeepsTheNewestFrames) {
  runtime.startRecording(3);
  for (int i = 0; i < 5; ++i) runtime.update(0.1f);
  EXPECT_EQ(runtime.recorder().frameCount(), 3);
  EXPECT_NEAR(runtime.recorderStartTime(), 0.3f, 1e-6f);
  EXPECT_NEAR(runtime.recorderStopTime(), 0.5f, 1e-6f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(runtime.recorder().frame(i).time, 0.3f + 0.1f * i, 1e-6f);
}

TEST_F(Recording, PlaybackReturnsTheRecordedPosesAndState) {
  runtime.startRecording();
  struct Seen {
    float time, spineX, speed;
    std::string state;
  };
  std::vector<Seen> seen{{0.0f, spineX(), 0.0f, runtime.currentStateName()}};
  for (int i = 1; i <= 8; ++i) {
    runtime.setFloat("Speed", float(i));
    runtime.update(0.1f);
    seen.push_back({0.1f * i, spineX(), float(i), runtime.currentStateName()});
  }
  ASSERT_EQ(seen[3].state, "Ramp");
  ASSERT_EQ(seen[8].state, "Idle");  // the exit time passed during recording

  ASSERT_TRUE(runtime.setPlaybackMode(true));
  EXPECT_FALSE(runtime.isRecording());
  runtime.setFloat("Speed", -5.0f);  // the live value; playback reports the recorded one
  for (const Seen& s : seen) {
    runtime.setPlaybackTime(s.time);
    EXPECT_NEAR(spineX(), s.spineX, 1e-5f) << s.time;
    EXPECT_EQ(runtime.currentStateName(), s.state) << s.time;
    EXPECT_FLOAT_EQ(runtime.getFloat("Speed"), s.speed) << s.time;
  }
  // Between frames the pose is interpolated; the clock is clamped to the recording.
  runtime.setPlaybackTime(0.25f);
  EXPECT_NEAR(spineX(), 0.5f * (seen[2].spineX + seen[3].spineX), 1e-4f);
  EXPECT_NEAR(runtime.currentNormalizedTime(), 0.25f, 1e-4f);
  runtime.setPlaybackTime(99.0f);
  EXPECT_NEAR(runtime.playbackTime(), 0.8f, 1e-6f);
  runtime.setPlaybackTime(-1.0f);
  EXPECT_FLOAT_EQ(runtime.playbackTime(), 0.0f);

  // Updates do not move a played-back runtime; leaving playback resumes the live state.
  runtime.update(0.5f);
  EXPECT_FLOAT_EQ(spineX(), seen[0].spineX);
  ASSERT_TRUE(runtime.setPlaybackMode(false));
  EXPECT_EQ(runtime.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(runtime.getFloat("Speed"), -5.0f);
}

// A replay that sums its clock as the recording did, step by step, must meet
// every recorded pose exactly: contacts made by the pose are replayed on it.
TEST_F(Recording, AClockSummedLikeTheRecordingsLandsOnEachPoseExactly) {
  // The spine turns and slides, so neighbouring frames differ in every value.
  auto clip = std::make_shared<AnimationClip>("turn", 1.0f, false);
  const VectorKey turn[] = {{0.0f, {10, 0, 0}}, {1.0f, {40, 90, 20}}};
  const VectorKey slide[] = {{0.0f, {0, 1, 0}}, {1.0f, {0.3f, 1.2f, 0.1f}}};
  clip->setEulerKeys("Spine", turn);
  clip->setPositionKeys("Spine", slide);
  auto c = std::make_shared<AnimatorController>();
  c->addState({"Turn", Motion::fromClip(clip)});
  runtime.setController(c);
  runtime.startRecording();
  std::vector<Pose> recorded;
  for (int i = 0; i < 60; ++i) {
    runtime.update(0.008f);
    recorded.emplace_back();
    runtime.evaluate(recorded.back());
  }
  ASSERT_TRUE(runtime.setPlaybackMode(true));
  float clock = runtime.recorderStartTime();
  for (size_t i = 0; i < recorded.size(); ++i) {
    clock += 0.008f;
    runtime.setPlaybackTime(clock);
    Pose p;
    runtime.evaluate(p);
    for (size_t b = 0; b < p.bones.size(); ++b) {
      EXPECT_EQ(p.bones[b].position, recorded[i].bones[b].position) << i << " " << b;
      EXPECT_EQ(p.bones[b].rotation, recorded[i].bones[b].rotation) << i << " " << b;
    }
  }
}

TEST_F(Recording, PlaybackNeedsARecording) {
  log::Capture capture;
  EXPECT_FALSE(runtime.setPlaybackMode(true));
  EXPECT_FALSE(runtime.playbackMode());
  EXPECT_TRUE(capture.contains(log::Level::Warning, "AnimatorRuntime: nothing recorded to play back"));
}

TEST(AnimationRecorder, FindsFramesByTimeAndInterpolatesPoses) {
  AnimationRecorder rec;
  rec.record(0.1f, "X", 0, 1, false, {}, {});  // not recording: ignored
  EXPECT_EQ(rec.frameCount(), 0);
  EXPECT_EQ(rec.frameAt(0.0f), nullptr);
  rec.start();
  std::vector<BoneTransform> pose(1);
  for (int i = 0; i < 4; ++i) {
    pose[0].position = glm::vec3(float(i));
    pose[0].rotation = test::yawDegrees(10.0f * i);
    rec.record(i == 0 ? 0.0f : 0.5f, i < 2 ? "A" : "B", 0.25f * i, 1, false, {}, pose);
  }
  struct Case {
    float time;
    const char* state;
    float x, yaw;
  };
  const Case cases[] = {{-1, "A", 0, 0},       {0, "A", 0, 0},     {0.25f, "A", 0.5f, 5}, {0.5f, "A", 1, 10},
                        {1.4f, "B", 2.8f, 28}, {1.5f, "B", 3, 30}, {9, "B", 3, 30}};
  std::vector<BoneTransform> out;
  for (const Case& c : cases) {
    ASSERT_NE(rec.frameAt(c.time), nullptr);
    EXPECT_EQ(rec.frameAt(c.time)->state, c.state) << c.time;
    rec.samplePose(c.time, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].position.x, c.x, 1e-5f) << c.time;
    EXPECT_TRUE(test::quatNear(out[0].rotation, test::yawDegrees(c.yaw), 0.01f)) << c.time;
  }
  // Normalised time interpolates within a state but not across a change.
  EXPECT_NEAR(rec.normalizedTimeAt(0.25f), 0.125f, 1e-6f);
  EXPECT_NEAR(rec.normalizedTimeAt(0.75f), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace tc
