#pragma once
// The ball of the last kick, frame by frame from the kick until it is close to
// the goal, and its playback: the same poses, one recorded frame per displayed
// frame, then the ball goes back to the physics with the recorded velocities so
// the rest of the flight is simulated again, with the kick controller's speed
// holds between the same physics steps as in the kick.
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
  void recordHold();
  void watchLine(const glm::vec3& at);

  tc::Ref<tc::Rigidbody> _ball;
  float _ballNearLimit = 1.0f;  // z at which the recording stops
  std::vector<BallDataRecord> ballRecordPosRot;
  std::vector<BallDataRecord> ballRecordSpeed;
  int _index = 0;  // next frame to play
  bool _slowMotionAtKick = false;
  // The kick controller's forward-speed hold runs in frame updates, between
  // physics steps. Kept: after how many steps from the kick each hold came, and
  // the speed; the replayed flight gets its holds between the same steps,
  // whatever the frames of the replay hold.
  std::vector<int> _holdSteps;
  float _holdSpeed = 0;  // m/s
  bool _holdRecording = false;
  int _steps = 0;         // physics steps since the kick, in the kick or in its replayed flight
  int _releaseSteps = 0;  // of the last recorded frame
  size_t _nextHold = 0;
  bool _flying = false;        // the replayed ball is the physics' again
  Watch _watch = Watch::None;  // which flight the goal line is watched for
  glm::vec3 _lastPos{0};       // the ball at the last physics step
  std::optional<glm::vec2> _kickCrossing, _replayCrossing;
};
