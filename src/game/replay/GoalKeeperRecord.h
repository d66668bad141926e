#pragma once
// The keeper of the last kick: its state machine through the animation
// recorder, its position and both arms' bones in lists of its own, one entry a
// frame; and the playback of all of it in step with the recorded frame times,
// with the keeper's own logic switched off.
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
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void capture();
  void DoReplay();
  static void apply(const ArmSystem& arm, const BoneData& data);
  tc::Routine restartStateMachine();

  tc::Ref<tc::Animator> _animatorGK;
  tc::Transform* _transGK = nullptr;
  ArmSystem armLeft, armRight;
  std::vector<glm::vec3> positionGK;
  std::vector<BoneData> boneLeftRecord, boneRightRecord;
  std::vector<float> _deltaTimeRecord;  // seconds of game time per frame
  float _timer = 0;                     // playback time, seconds
  int _index = 0;                       // next frame to apply
  float _afterBall = 0;                 // game seconds recorded since the ball's recording stopped
  uint64_t _restart = 0;
};
