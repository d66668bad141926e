#include "game/keeper/GoalKeeper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/keeper/GoalKeeperClone.h"
#include "game/kick/BallTarget.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"

// Reads a shot and answers it with a dive. Between the shoot and finish events each physics step
// turns the predicted target into blend values, feeds them to the keeper's animator and the
// clone's, and starts one dive when the ball is close enough in time. The frame update looks at
// the animator's state to decide which values may still change, and the IK callback draws the
// hands to the target during a save. A ball contact clears _isTouchedTheBall, which ends the hand
// pull and freezes the height until reset.
tc::Ref<GoalKeeper> GoalKeeper::share;
tc::StaticEvent<> GoalKeeper::EventBallHitGK = eventWithDefault<>("GoalKeeper.EventBallHitGK");

// The transform and animator are cached here, not in start, because reset and place can be called
// before start has run.
void GoalKeeper::awake() {
  share = this;
  _cachedTrans = &transform();
  _animator = getComponent<tc::Animator>();
}

void GoalKeeper::start() {
  Shoot::EventShoot.add(this, &GoalKeeper::eventShootBegin);
  GoalDetermine::EventFinishShoot.add(this, &GoalKeeper::eventShootFinish);
  if (Shoot::share) _ball = &Shoot::share->gameObject();
  if (BallTarget::share) _ballTarget = BallTarget::share->_ballTarget;
  if (GoalKeeperClone::share) _animatorSave = GoalKeeperClone::share->animator();
  // Keeps fixedUpdate idle until the first shoot event.
  _isShootEnd = true;
  if (_animator) _animator->onIK = [this](tc::IKGoals& goals) { onIK(goals); };
}

void GoalKeeper::onDestroy() {
  Shoot::EventShoot.remove(this, &GoalKeeper::eventShootBegin);
  GoalDetermine::EventFinishShoot.remove(this, &GoalKeeper::eventShootFinish);
}

void GoalKeeper::eventShootBegin() {
  _isJumped = false;
  _isShootEnd = false;
}

void GoalKeeper::eventShootFinish(bool, Area) { _isShootEnd = true; }

void GoalKeeper::reset() {
  // 1 means not touched yet; the flag is a factor in handWeight, so 0 switches the hands off.
  _isTouchedTheBall = 1;
  _isJumped = true;  // no dive before the next kick
  if (_animator) _animator->play("idle", 0.0f);
  place();
}

// Puts the keeper where the line from the ball to the bisector's foot on the goal line crosses
// _goalKeeperZ, so both sides of the goal are covered by equal angles.
void GoalKeeper::place() {
  // The kick controller's start places the first turn, maybe before this start
  // has run: the ball is found here too.
  if (!_ball && Shoot::share) _ball = &Shoot::share->gameObject();
  if (!_ball || !GoalDetermine::share) return;
  const tc::GameObject* left = GoalDetermine::share->_pointLeft.get();
  const tc::GameObject* right = GoalDetermine::share->_pointRight.get();
  if (!left || !right) return;
  const glm::vec3 b = _ball->transform().position();
  const glm::vec3 l = left->transform().position(), r = right->transform().position();
  auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
  const float dL = glm::length(flat(l) - flat(b)), dR = glm::length(flat(r) - flat(b));
  // The bisector of the angle L-B-R meets the goal line where it divides L-R as dL : dR.
  const float k = dR / dL;
  // With the posts at x -3 and 3, dL 10 and dR 20, k is 2 and d.x is (3 - 6) / 3 = -1, nearer the
  // closer post.
  const glm::vec2 d = (flat(r) + flat(l) * k) / (1 + k);
  // The flat vectors hold z in y, so d.y is a depth. For a ball at z -20, a goal line at 0 and the
  // keeper at -0.5, t is 0.975; the clamp keeps him between ball and goal line.
  const float t = std::clamp((_goalKeeperZ - b.z) / (d.y - b.z), 0.0f, 1.0f);
  const glm::vec3 p(b.x + (d.x - b.x) * t, 0, b.z + (d.y - b.z) * t);
  _cachedTrans->setPosition(p);
  // Centimetres, and never "-0.00" for a value that rounds to zero.
  auto cm = [](float v) { return std::round(v * 100.0f) / 100.0f + 0.0f; };
  char line[128];
  std::snprintf(line, sizeof line, "<color=#c3ff44>Place GK Pos = (%.2f, %.2f, %.2f)</color>", cm(p.x), cm(p.y),
                cm(p.z));
  tc::log::info(line);
}

// Maps the target's offset to three values from 0 to 1. With the default limits, dx 0.2 gives
// direction 0.75 and distance 0, dx 1.4 gives direction 1 and distance 0.5, and a target height of
// 1.05 gives height 0.5.
void GoalKeeper::evaluateTarget() {
  if (!_ballTarget) return;
  const glm::vec3 target = _ballTarget->transform().position();
  const float dx = target.x - _cachedTrans->position().x;
  _direction = (std::clamp(dx, -_minDistance, _minDistance) + _minDistance) / (2 * _minDistance);
  _distance = (std::clamp(std::abs(dx), _minDistance, _maxDistance) - _minDistance) / (_maxDistance - _minDistance);
  _height = (std::clamp(target.y, _minHeight, _maxHeight) - _minHeight) / (_maxHeight - _minHeight);
}

void GoalKeeper::fixedUpdate() {
  if (_isShootEnd) return;
  // Runs before feeding and the jump check, so both use this step's values.
  if (isEvaluateTarget) evaluateTarget();
  auto* body = _ball ? _ball->getComponent<tc::Rigidbody>() : nullptr;
  // Feeding stops once the ball has reached z 0.
  if (updateParams && body && body->position().z < 0) feedParameters();
  if (!_isJumped) checkJump();
}

void GoalKeeper::feedParameters() {
  if (!_animator || !_animator->enabled()) return;
  // The clone gets the same values, so its reach and state length match the pose the keeper is
  // blending.
  tc::Animator* clone = _animatorSave.get();
  if (_updateDirection) {
    _animator->setFloat("direction", _direction);
    if (clone) clone->setFloat("direction", _direction);
  }
  _animator->setFloat("distance", _distance);
  if (clone) clone->setFloat("distance", _distance);
  if (_isTouchedTheBall == 1) {
    _animator->setFloat("height", _height);
    if (clone) clone->setFloat("height", _height);
  }
}

void GoalKeeper::checkJump() {
  auto* body = _ball ? _ball->getComponent<tc::Rigidbody>() : nullptr;
  if (!body || !_ballTarget) return;
  const float stateLength = _animatorSave ? _animatorSave->currentStateLength() : 1.0f;
  // The reaction window: a smaller _delayFactor, set by the level, makes the dive start later.
  _jumpDuration = stateLength * _delayFactor;
  _speedBall = body->velocity().z;
  if (_speedBall <= 0) return;
  _timeLeftForBallToReachEndPoint = (_ballTarget->transform().position().z - body->position().z) / _speedBall;
  // Negative time means the ball is already past the target; a time longer than the window means
  // it is too early, and the next step checks again.
  if (_timeLeftForBallToReachEndPoint < 0 || _timeLeftForBallToReachEndPoint > _jumpDuration) return;
  _isJumped = true;
  // Skips into the clip by the time already lost: with a window of 1.0, 0.9 left and a factor of
  // 2, the start value is 0.2.
  _startTime = (_jumpDuration - _timeLeftForBallToReachEndPoint) * _predictFactor;
  dive();
}

void GoalKeeper::dive() {
  if (!_animator) return;
  // With the default distances, 0.1 stands for an offset of about 0.6 from the keeper.
  _animator->play(_distance < 0.1f ? "save center" : "save", _startTime);
}

void GoalKeeper::update() {
  if (!_animator) return;
  const std::string& state = _animator->currentStateName();
  if (isStepState(state)) {
    updateParams = true;
    _updateDirection = true;
  } else if (isSaveState(state)) {
    updateParams = true;
    _updateDirection = false;  // direction freezes once the save has started
  } else {
    updateParams = false;
    _updateDirection = false;
  }
}

// Zero outside the two saves, for a target at 2.5 or higher, and after a touch; otherwise the
// product of both curves.
float GoalKeeper::handWeight() const {
  if (!_animator || !isSaveState(_animator->currentStateName()) || !_ballTarget || !_ball) return 0;
  const glm::vec3 target = _ballTarget->transform().position();
  if (target.y >= 2.5f) return 0;
  const float n = _animator->currentNormalizedTime();
  const float dz = std::abs(target.z - _ball->transform().position().z);
  return freeHitWeight.evaluate(n) * float(_isTouchedTheBall) * distanceWeight.evaluate(dz);
}

void GoalKeeper::onIK(tc::IKGoals& goals) {
  hitWeight = handWeight();
  const glm::vec3 target = _ballTarget ? _ballTarget->transform().position() : glm::vec3(0);
  goals.setPosition(tc::IKHand::Left, target);
  goals.setPosition(tc::IKHand::Right, target);
  // The side nearer the target gets the larger share: direction 0.75 gives the left hand a factor
  // of 1.5 and the right 0.5, while 0.5 gives both 1.
  goals.setWeight(tc::IKHand::Left, 2 * _direction * hitWeight * _weight);
  goals.setWeight(tc::IKHand::Right, 2 * (1 - _direction) * hitWeight * _weight);
}

void GoalKeeper::onCollisionEnter(const tc::Collision& collision) { onBodyCollision(collision); }

void GoalKeeper::onBodyCollision(const tc::Collision& collision) {
  if (collision.tag != "Ball") return;
  _isTouchedTheBall = 0;
  // A touch after the verdict still clears the flag above but is not announced.
  if (!_isShootEnd) EventBallHitGK.raise();
}
