/*
 * Moves the keeper along x in phases that follow the animator's state. While he is in a step state
 * during a shot, the travel from beginX to endX is planned anew each frame; once "save" plays, the
 * last plan is carried out along the curve. Leaving "save" starts a timed slide at a speed taken
 * from the same plan. The "move" integer set here is turned into side steps by
 * GoalKeeperRootMotion.
 */
#include "game/keeper/GoalKeeperHorizontalFly.h"

#include <algorithm>
#include <cmath>

#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"

tc::Ref<GoalKeeperHorizontalFly> GoalKeeperHorizontalFly::share;
tc::StaticEvent<float> GoalKeeperHorizontalFly::EventChangeFlyDistance =
    eventWithDefault<float>("GoalKeeperHorizontalFly.EventChangeFlyDistance");
tc::StaticEvent<bool> GoalKeeperHorizontalFly::EventChangeIsAIControl =
    eventWithDefault<bool>("GoalKeeperHorizontalFly.EventChangeIsAIControl");

void GoalKeeperHorizontalFly::awake() {
  share = this;
  _cachedTrans = &transform();
}

void GoalKeeperHorizontalFly::start() { startRoutine(startRoutineBody()); }

tc::Routine GoalKeeperHorizontalFly::startRoutineBody() {
  _goalKeeper = getComponent<GoalKeeper>();
  _animator = getComponent<tc::Animator>();
  setFlyDistance(0.5f);
  Shoot::EventShoot.add(this, &GoalKeeperHorizontalFly::eventShoot);
  GoalDetermine::EventFinishShoot.add(this, &GoalKeeperHorizontalFly::finishShoot);
  // Control is switched only at the end of the frame, after the fly distance and the subscriptions
  // are in place.
  co_await tc::WaitForEndOfFrame{};
  setIsAIControl(true);
}

void GoalKeeperHorizontalFly::onDestroy() {
  Shoot::EventShoot.remove(this, &GoalKeeperHorizontalFly::eventShoot);
  GoalDetermine::EventFinishShoot.remove(this, &GoalKeeperHorizontalFly::finishShoot);
}

void GoalKeeperHorizontalFly::eventShoot() {
  _isShoot = true;
  // A save judged while "save" still played leaves these set; a later "save center"
  // would read that as a save just ended and slide.
  previousIsSaving = isSaving = false;
}

void GoalKeeperHorizontalFly::setIsAIControl(bool value) {
  _isAIControl = value;
  if (GoalKeeperLevel::share) {
    if (value)
      GoalKeeperLevel::share->setGKPreviousLevel();
    else
      GoalKeeperLevel::share->setGKControlByHuman();
  }
  // Raised last, so listeners find the new flag set and the level call done.
  EventChangeIsAIControl.raise(value);
}

// GoalKeeperRootMotion negates "move", so -1 carries the keeper toward +x.
void GoalKeeperHorizontalFly::MoveGKToLeft() {
  if (_animator) _animator->setInteger("move", -1);
}

void GoalKeeperHorizontalFly::MoveGKToRight() {
  if (_animator) _animator->setInteger("move", 1);
}

// Listeners get a quarter of the distance: 2.0 is announced as 0.5.
void GoalKeeperHorizontalFly::setFlyDistance(float distance) {
  _deltaDistance = distance;
  EventChangeFlyDistance.raise(distance * 0.25f);
}

void GoalKeeperHorizontalFly::reset() {
  _postSaveMoveDurationDeltaTime = 0;
  justFinishSaving = false;
  _isShoot = false;
}

void GoalKeeperHorizontalFly::calculateFlyingDistance() {
  if (!_goalKeeper || !_goalKeeper->_ballTarget || !GoalKeeperClone::share) return;
  float a = _goalKeeper->_ballTarget->transform().position().x - _cachedTrans->position().x;
  _sign = a >= 0 ? 1.0f : -1.0f;
  // Direction 0 means the target is far toward -x, where onIK gives all the weight to the right
  // hand, so that hand's reach counts.
  const float reach = _goalKeeper->_direction == 0 ? GoalKeeperClone::share->nearDistanceRight
                                                   : GoalKeeperClone::share->nearDistanceLeft;
  a = std::abs(a);
  const float maxReach = reach + _deltaDistance;
  if (_isAIControl && _animator) {
    _animator->setInteger("move", 0);
    // Steps sideways only when the dive would need over 0.3 of the extra reach: with reach 1 and
    // _deltaDistance 1, beyond 1.3.
    if (a > maxReach - 0.7f * _deltaDistance) _animator->setInteger("move", int(-_sign));
  }
  // With reach 1 and _deltaDistance 1, a target 1.5 away gives 0.5 and one 5 away is capped at 1.
  // One 0.3 away gives -0.7: the body moves off so the hand meets the ball.
  deltaX = std::clamp(a, 0.0f, maxReach) - reach;
  beginX = _cachedTrans->position().x;
  endX = beginX + deltaX * _sign;
  _postSaveMoveSpeed = 2 * deltaX;
}

void GoalKeeperHorizontalFly::update() {
  if (!_animator) return;
  const std::string state = _animator->currentStateName();
  if (_isShoot) {
    if (isStepState(state)) {
      calculateFlyingDistance();
    } else if (state == "save") {
      const float n = _animator->currentNormalizedTime();
      glm::vec3 p = _cachedTrans->position();
      // Set from beginX rather than added up, so frame rate does not change where the body ends.
      p.x = beginX + (endX - beginX) * std::clamp(_curve.evaluate(n), 0.0f, 1.0f);
      _cachedTrans->setPosition(p);
      isSaving = true;
      justFinishSaving = false;
    } else {
      isSaving = false;
    }
    // True only on the frame "save" is left, which starts the slide once.
    if (previousIsSaving && !isSaving) justFinishSaving = true;
    previousIsSaving = isSaving;
  } else if (_isAIControl && _animator->enabled()) {
    _animator->setInteger("move", 0);
  }
  // Outside the _isShoot branch, so a slide already begun goes on after finishShoot clears that
  // flag.
  if (justFinishSaving) moveAfterSave();
  if (!_isAIControl && isStepState(state) && !tc::Input::anyHeld() && _animator->enabled())
    _animator->setInteger("move", 0);  // a side step lasts only while a finger is down
}

// Slides for _postSaveMoveDuration, then clears its own state and _isShoot. The speed is twice
// deltaX and keeps its sign, so the slide carries on the way the save was moving.
void GoalKeeperHorizontalFly::moveAfterSave() {
  const float dt = tc::Time::deltaTime();
  _postSaveMoveDurationDeltaTime += dt;
  if (_postSaveMoveDurationDeltaTime >= _postSaveMoveDuration) {
    _postSaveMoveDurationDeltaTime = 0;
    justFinishSaving = false;
    _isShoot = false;
  }
  glm::vec3 p = _cachedTrans->position();
  p.x += dt * _postSaveMoveSpeed * _sign;
  _cachedTrans->setPosition(p);
}
