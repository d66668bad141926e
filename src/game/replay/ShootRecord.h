#pragma once
// The ball of the last kick, frame by frame from the kick until it is close to
// the goal, and its playback: the same poses, one recorded frame per displayed
// frame, then the ball goes back to the physics with the recorded velocities so
// the rest of the flight is simulated again.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Scene.h"

namespace tc {
class Rigidbody;
}

class ShootRecord : public tc::Component {
 public:
  // In the pose list: position and Euler angles (degrees) of the ball's node; in
  // the velocity list: linear (m/s) and angular (rad/s) velocity of its body.
  struct BallDataRecord {
    glm::vec3 speed{0};
    glm::vec3 angularSpeed{0};
  };

  static tc::Ref<ShootRecord> share;
  // Frames kept at most. The longest kick (30 m at the slowest speed, with its
  // slow motion near the goal) takes about 150 frames at 60 fps and 600 at 240;
  // the cap also ends a recording that never reaches the goal.
  static constexpr int kMaxFrames = 1024;

  bool shouldCapture = false;
  bool shouldReplay = false;
  bool fullRecord = false;     // record to the end of the turn instead of stopping near the goal
  glm::vec3 posBallReplay{0};  // the ball's body position at the kick

  void OnPreparedNextTurn();
  void OnShoot();

  float ballNearLimit() const { return _ballNearLimit; }
  bool hasRecording() const { return !ballRecordPosRot.empty(); }
  int frameCount() const { return int(ballRecordPosRot.size()); }
  const std::vector<BallDataRecord>& poses() const { return ballRecordPosRot; }
  const std::vector<BallDataRecord>& speeds() const { return ballRecordSpeed; }
  // Whether slow motion was armed for the recorded kick, so the replay can run it too.
  bool slowMotionAtKick() const { return _slowMotionAtKick; }
  // Where the ball crossed the goal line (z = 0) in the kick and in its replay,
  // as (x, y); false until it did.
  bool kickCrossing(glm::vec2& at) const;
  bool replayCrossing(glm::vec2& at) const;

 protected:
  void awake() override { share = this; }
  void start() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  enum class Watch { None, Kick, Replay };
  void capture();
  void play();
  void watchLine(const glm::vec3& at);

  tc::Ref<tc::Rigidbody> _ball;
  float _ballNearLimit = 1.0f;  // z at which the recording stops
  std::vector<BallDataRecord> ballRecordPosRot;
  std::vector<BallDataRecord> ballRecordSpeed;
  int _index = 0;  // next frame to play
  bool _slowMotionAtKick = false;
  bool _heldAtEnd = false;     // the kick controller held the forward speed at the last recorded frame
  Watch _watch = Watch::None;  // which flight the goal line is watched for
  glm::vec3 _lastPos{0};       // the ball at the last physics step
  std::optional<glm::vec2> _kickCrossing, _replayCrossing;
};
