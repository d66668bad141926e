/*
 * Decides at each EventShoot whether the kick gets slow motion, then waits in fixedUpdate() for
 * the ball to come within range and lowers the time scale until the real time is used up.
 * _slowMotion carries that decision, and _slowMotionActive keeps the effect from starting twice
 * before reset().
 */
#include "game/kick/SlowMotion.h"

#include "game/keeper/GoalKeeper.h"
#include "game/kick/Shoot.h"
#include "platform/time/Time.h"

tc::Ref<SlowMotion> SlowMotion::share;

void SlowMotion::awake() {
  share = this;
  _cachedTrans = &transform();
  _cachedTrans->setPosition(glm::vec3(0));
  _mode = "Sometimes";
}

void SlowMotion::start() { Shoot::EventShoot.add(this, &SlowMotion::eventShootStart); }
void SlowMotion::onDestroy() { Shoot::EventShoot.remove(this, &SlowMotion::eventShootStart); }

void SlowMotion::eventShootStart() {
  ++_count;
  if (_slowMotionAfterCount == 0) {
    _count = 0;
    _slowMotion = true;
    return;
  }
  // With n = 4 the fourth kick makes 4 / 4 == 1 and turns it on; the modulo below then restarts
  // the count at 0.
  if (_mode == "Sometimes")
    _slowMotion = _count / _slowMotionAfterCount == 1;
  else
    _slowMotion = _mode == "Always";
  _count %= _slowMotionAfterCount;
}

void SlowMotion::reset() {
  _slowMotionActive = false;
  setEnabled(true);
  tc::Time::setTimeScale(1);
}

void SlowMotion::pause() {
  _currentTimeScale = tc::Time::timeScale();
  // Disabled, or a physics step could set the scale back to 1 during the pause.
  setEnabled(false);
  tc::Time::setTimeScale(0);
}

void SlowMotion::unPause() {
  setEnabled(true);
  tc::Time::setTimeScale(_currentTimeScale);
}

void SlowMotion::fixedUpdate() {
  tc::Time::setTimeScale(1);
  if (!_slowMotion) return;
  if (!_slowMotionActive) {
    // The keeper watches the kick controller's ball; without a keeper, watch it directly.
    tc::GameObject* ball = GoalKeeper::share && GoalKeeper::share->_ball ? GoalKeeper::share->_ball.get()
                           : Shoot::share                                ? &Shoot::share->gameObject()
                                                                         : nullptr;
    if (!ball || glm::distance(ball->transform().position(), _cachedTrans->position()) >= _slowMotionRange) return;
    _slowMotionTimeCount = 0;
    _slowMotionActive = true;
  }
  if (_slowMotionTimeCount < _slowMotionTime) {
    // A 0.02 s step at scale 0.1 adds 0.2 s.
    _slowMotionTimeCount += tc::Time::fixedDeltaTime() / _slowMotionTimeScale;  // counts real seconds
    tc::Time::setTimeScale(_slowMotionTimeScale);
  }
}
