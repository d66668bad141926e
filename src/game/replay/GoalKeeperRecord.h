#pragma once
// The keeper of the last kick: its state machine through the animation
// recorder, its position and both arms' bones in lists of its own, one entry a
// frame; and the playback of all of it on the recorder's clock, with the
// keeper's own logic switched off.
//
// The playback follows the replayed ball: while the ball is put down frame by
// frame the keeper shows the same recorded frame; once the ball flies again the
// keeper's clock runs on with the physics steps, so every step after the
// release meets the ball with the pose and place that step had in the kick.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/keeper/GoalKeeper.h"
#include "platform/scene/Scene.h"

namespace tc {
class Animator;
}

// A bone's local position and local rotation.
struct PositionRotationData {
  glm::vec3 pos{0};
  glm::quat rot{1, 0, 0, 0};
};

// The three bones of one keeper arm.
struct BoneData {
  PositionRotationData bone1, bone2, bone3;
  BoneData() = default;
  BoneData(const tc::GameObject* boneTr1, const tc::GameObject* boneTr2, const tc::GameObject* boneTr3);
};

class GoalKeeperRecord : public tc::Component {
 public:
  static tc::Ref<GoalKeeperRecord> share;
  // The recording stops this long (game seconds) after the ball's does: the
  // keeper's landing is in it, and an idle scene does not grow it.
  static constexpr float kRecordAfterBall = 2.0f;
  // Caps: displayed frames, and the recorder's animation steps (125 a second).
  static constexpr int kMaxFrames = 2048;
  static constexpr int kMaxRecorderFrames = 1024;

  bool shouldCapture = false;
  bool shouldReplay = false;

  void OnPreparedNextTurn();
  void OnShoot();
  void Replay();
  void StopReplay();

  int frameCount() const { return int(positionGK.size()); }
  int recorderFrameCount() const;
  float playbackTime() const { return _timer; }

 protected:
  void awake() override { share = this; }
  void start() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void capture();
  void DoReplay();
  bool ballReleased() const;
  glm::vec3 positionAt(float time) const;
  static void apply(const ArmSystem& arm, const BoneData& data);
  tc::Routine restartStateMachine();

  tc::Ref<tc::Animator> _animatorGK;
  tc::Transform* _transGK = nullptr;
  ArmSystem armLeft, armRight;
  std::vector<glm::vec3> positionGK;
  std::vector<BoneData> boneLeftRecord, boneRightRecord;
  // The recorder's clock at each frame, seconds: frame times add up to it only
  // to within a physics step, and the steps are what the ball flies by.
  std::vector<float> _timeRecord;
  float _timer = 0;      // playback time on the recorder's clock, seconds
  int _index = 0;        // next frame to apply
  float _afterBall = 0;  // game seconds recorded since the ball's recording stopped
  uint64_t _restart = 0;
};
