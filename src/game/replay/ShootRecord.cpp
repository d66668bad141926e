#include "game/replay/ShootRecord.h"

#include <cstdio>

#include "game/kick/Shoot.h"
#include "game/kick/SlowMotion.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"

tc::Ref<ShootRecord> ShootRecord::share;

void ShootRecord::start() {
  if (Shoot::share) _ball = Shoot::share->_ball;
  Shoot::EventDidPrepareNewTurn.add(this, &ShootRecord::OnPreparedNextTurn);
  Shoot::EventShoot.add(this, &ShootRecord::OnShoot);
}

void ShootRecord::onDestroy() {
  Shoot::EventDidPrepareNewTurn.remove(this, &ShootRecord::OnPreparedNextTurn);
  Shoot::EventShoot.remove(this, &ShootRecord::OnShoot);
}

void ShootRecord::OnPreparedNextTurn() {
  shouldCapture = false;
  _holdRecording = false;
  _flying = false;
  _watch = Watch::None;
  shouldReplay = false;
  _index = 0;
  if (Shoot::share) _ballNearLimit = -0.5f * Shoot::share->_ballControlLimit;
}

void ShootRecord::OnShoot() {
  if (!_ball && Shoot::share) _ball = Shoot::share->_ball;
  if (!_ball) return;
  // A kick during a replay ends it: this kick is the one to record.
  shouldReplay = false;
  _index = 0;
  posBallReplay = _ball->position();
  ballRecordPosRot.clear();
  ballRecordSpeed.clear();
  shouldCapture = true;
  _holdSteps.clear();
  _holdRecording = true;
  _flying = false;
  _steps = 0;
  _holdSpeed = Shoot::share ? Shoot::share->_zVelocity : 0;
  _kickCrossing.reset();
  _replayCrossing.reset();
  _watch = Watch::Kick;
  _lastPos = posBallReplay;
}

bool ShootRecord::kickCrossing(glm::vec2& at) const {
  if (_kickCrossing) at = *_kickCrossing;
  return _kickCrossing.has_value();
}

bool ShootRecord::replayCrossing(glm::vec2& at) const {
  if (_replayCrossing) at = *_replayCrossing;
  return _replayCrossing.has_value();
}

void ShootRecord::fixedUpdate() {
  if (_watch != Watch::None && _ball) watchLine(_ball->transform().position());
  if (_flying) {
    // The holds that came after this many steps in the kick come before this step.
    for (; _nextHold < _holdSteps.size() && _holdSteps[_nextHold] <= _steps; ++_nextHold)
      if (_holdSteps[_nextHold] == _steps && Shoot::share) Shoot::share->holdForwardSpeed(_holdSpeed);
    if (_nextHold >= _holdSteps.size()) _flying = false;
  }
  if (shouldCapture || _holdRecording || _flying) ++_steps;
}

// Between two physics steps, where the ball went over the goal line.
void ShootRecord::watchLine(const glm::vec3& at) {
  const glm::vec3 from = _lastPos;
  _lastPos = at;
  if (!(from.z < 0 && at.z >= 0)) return;
  const float t = -from.z / (at.z - from.z);
  const glm::vec3 p = from + (at - from) * t;
  const glm::vec2 crossing(p.x, p.y);
  char line[160];
  if (_watch == Watch::Kick) {
    _kickCrossing = crossing;
    std::snprintf(line, sizeof line, "Ball crossed the goal line at (%.3f, %.3f)", p.x, p.y);
  } else {
    _replayCrossing = crossing;
    const float off = _kickCrossing ? glm::length(crossing - *_kickCrossing) : -1.0f;
    std::snprintf(line, sizeof line, "Replayed ball crossed the goal line at (%.3f, %.3f), %.3f m from the kick's", p.x,
                  p.y, off);
  }
  tc::log::info(line);
  _watch = Watch::None;
}

void ShootRecord::lateUpdate() {
  if (_holdRecording) recordHold();
  if (shouldCapture) capture();
  if (shouldReplay) play();
}

void ShootRecord::recordHold() {
  const Shoot* kick = Shoot::share.get();
  // The hold ends for good at the ball's first touch or the verdict.
  if (!kick || !kick->_isShoot || !kick->_isShooting || int(_holdSteps.size()) >= kMaxFrames) {
    _holdRecording = false;
    return;
  }
  _holdSteps.push_back(_steps);
}

void ShootRecord::capture() {
  tc::Rigidbody* body = _ball.get();
  if (!body) {
    shouldCapture = false;
    return;
  }
  const tc::Transform& node = body->transform();
  ballRecordPosRot.push_back({node.position(), node.eulerAngles()});
  ballRecordSpeed.push_back({body->velocity(), body->angularVelocity()});
  _releaseSteps = _steps;
  // The kick's own listeners have all run by now.
  if (ballRecordPosRot.size() == 1) _slowMotionAtKick = SlowMotion::share && SlowMotion::share->_slowMotion;
  // The frame that reaches the limit is kept.
  if ((!fullRecord && node.position().z >= _ballNearLimit) || frameCount() >= kMaxFrames) shouldCapture = false;
}

// Runs in the late update, like the keeper's playback, so that ball and keeper
// show the same recorded frame (the keeper starts in the frame the replay does).
void ShootRecord::play() {
  tc::Rigidbody* body = _ball.get();
  if (!body || _index >= frameCount()) {
    shouldReplay = false;
    _index = 0;
    return;
  }
  if (_index == 0) {
    _replayCrossing.reset();
    _watch = Watch::Replay;
    _lastPos = ballRecordPosRot.front().speed;
  }
  const size_t i = size_t(_index++);
  body->transform().setPosition(ballRecordPosRot[i].speed);
  body->transform().setEulerAngles(ballRecordPosRot[i].angularSpeed);
  // The steps up to the next frame carry the ball along its recorded course, so
  // what it touches on the way it touches at the recorded speed; after the last
  // frame the physics flies it on from there.
  body->setVelocity(ballRecordSpeed[i].speed);
  body->setAngularVelocity(ballRecordSpeed[i].angularSpeed);
  if (_index == frameCount()) {
    shouldReplay = false;
    _index = 0;
    _flying = true;
    _steps = _releaseSteps;
    _nextHold = 0;
  }
}
