/*
 * Turns swipes into the ball's flight. A turn begins in reset, which places the ball, turns its
 * parent to face the goal and derives the forward speed from the distance. Update then passes
 * pointer positions to mouseBegin and mouseMove: the first upward swipe that is long enough kicks,
 * and later moves bend the flight until the ball nears the goal. Velocities are set in the
 * parent's frame, where z is the forward direction. A hit on a player, obstacle, net or wall, or
 * the verdict, ends input and the hold on the forward speed until the next reset.
 */
#include "game/kick/Shoot.h"

#include <algorithm>
#include <cmath>

#include "game/camera/CameraManager.h"
#include "game/core/Pitch.h"
#include "game/keeper/GoalKeeper.h"
#include "game/kick/GoalDetermine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

namespace tc {
void appendJson(std::string& out, const Collision& c) {
  out += "{\"tag\": ";
  appendJson(out, std::string_view(c.tag));
  out += "}";
}
}  // namespace tc

tc::Ref<Shoot> Shoot::share;
tc::StaticEvent<> Shoot::EventShoot = eventWithDefault<>("Shoot.EventShoot");
tc::StaticEvent<float> Shoot::EventChangeSpeedZ = eventWithDefault<float>("Shoot.EventChangeSpeedZ");
tc::StaticEvent<float> Shoot::EventChangeBallZ = eventWithDefault<float>("Shoot.EventChangeBallZ");
tc::StaticEvent<float> Shoot::EventChangeBallX = eventWithDefault<float>("Shoot.EventChangeBallX");
tc::StaticEvent<float> Shoot::EventChangeBallLimit = eventWithDefault<float>("Shoot.EventChangeBallLimit");
tc::StaticEvent<const tc::Collision&> Shoot::EventOnCollisionEnter =
    eventWithDefault<const tc::Collision&>("Shoot.EventOnCollisionEnter");
tc::StaticEvent<> Shoot::EventDidPrepareNewTurn = eventWithDefault<>("Shoot.EventDidPrepareNewTurn");

void Shoot::awake() {
  share = this;
  _cachedTrans = &transform();
  _isShooting = true;
  _ballParent = _ball ? _ball->transform().parent() : nullptr;
  // Assigned on waking, so values given to these three fields earlier have no effect.
  _distanceMaxZ = 30;
  _distanceMinX = -15;
  _distanceMaxX = 15;
}

void Shoot::start() {
  if (CameraManager::share) _mainCam = CameraManager::share->_cameraMainComponent;
  if (!_mainCam) _mainCam = tc::Camera::main();
  tc::Time::setMaximumDeltaTime(0.2f);
  tc::Time::setFixedDeltaTime(0.008f);
  // The order matters: the swipe factors and the ball limit are ready before the first turn is
  // announced, and the camera and keeper reset only after the ball has its place.
  calculateFactors();
  EventChangeBallLimit.raise(_ballControlLimit);
  reset();
  if (CameraManager::share) CameraManager::share->reset();
  if (GoalKeeper::share) GoalKeeper::share->reset();
  GoalDetermine::EventFinishShoot.add(this, &Shoot::goalEvent);
}

void Shoot::onDestroy() { GoalDetermine::EventFinishShoot.remove(this, &Shoot::goalEvent); }

void Shoot::calculateFactors() {
  const float h = float(tc::Input::screenHeight()), w = float(tc::Input::screenWidth());
  screenHeight = h;
  screenWidth = w;
  // Dividing by the screen size makes a swipe count by the share of the screen it covers: half the
  // height gives half of factorUpConstant on any display. The minimum swipe scales likewise, 100
  // pixels at a height of 960 and 200 at 1920.
  factorUp = factorUpConstant / h;
  factorDown = factorDownConstant / h;
  minDistance = h * 100 / 960;
  factorLeftRight = factorLeftRightConstant / w;
}

void Shoot::lateUpdate() {
  if (float(tc::Input::screenHeight()) != screenHeight) {
    calculateFactors();
    if (CameraManager::share) CameraManager::share->reset();
  }
}

void Shoot::fixedUpdate() {
  if (!_ballShadow) return;
  const glm::vec3 p = _cachedTrans->position();
  _ballShadow->transform().setPosition({p.x, pitch::kShadowHeight, p.z});
}

void Shoot::update() {
  if (!_isShooting) return;
  // A press that started on an interface element belongs to the interface.
  if (_enableTouch && !_isInTutorial && !tc::ui::pointerConsumed()) {
    const glm::vec2 p = tc::Input::pointerPosition();
    if (tc::Input::pointerDown())
      mouseBegin({p, 0});
    else if (tc::Input::pointerHeld())
      mouseMove({p, 0});
  }
  // Rewriting z each frame keeps drag from slowing the ball on its way, while x and y are left to
  // physics and to the swipe.
  if (_isShoot) holdForwardSpeed(_zVelocity);
}

void Shoot::holdForwardSpeed(float speed) {
  if (!_ball) return;
  glm::vec3 v = velocityInFrame();
  v.z = speed;
  setVelocityInFrame(v);
}

glm::vec3 Shoot::velocityInFrame() const {
  const glm::vec3 v = _ball->velocity();
  return _ballParent ? _ballParent->inverseTransformDirection(v) : v;
}

void Shoot::setVelocityInFrame(const glm::vec3& v) {
  _ball->setVelocity(_ballParent ? _ballParent->transformDirection(v) : v);
}

void Shoot::mouseBegin(glm::vec3 pos) { beginPos = _prePos = _curPos = pos; }

void Shoot::mouseMove(glm::vec3 pos) {
  if (pos == _curPos) return;
  _prePos = _curPos;
  _curPos = pos;
  const glm::vec3 d = pos - beginPos;
  if (!_isShoot) {
    // The length is measured from where the press began, so a slow drag also kicks once it is long
    // enough. A move that fails here or at the ray test leaves the turn open, and the next move
    // tries again.
    if (!(d.y > 0) || glm::length(d) < minDistance || !_mainCam || !_ball) return;
    const tc::Ray ray = _mainCam->screenPointToRay(glm::vec2(_curPos));
    if (!tc::Physics::raycast(ray.origin, ray.direction, 100.0f, _hit, _swipeRayMask)) return;
    if (_hit.gameObject && _hit.gameObject->compareTag("Ball")) return;  // kick on the first move off the ball
    _isShoot = true;
    glm::vec3 hitPoint = _hit.point;
    hitPoint.y = 0;
    const glm::vec3 u = glm::normalize(_ball->transform().inverseTransformPoint(hitPoint));
    // This is the angle off the forward axis, so the sideways speed has the same ratio to the
    // forward speed as the target's x to its z. A direction with x 0.5 and z 0.866 gives 30
    // degrees, and a forward speed of 20 then gets about 11.5 sideways.
    const float phi = 90.0f - glm::degrees(std::atan2(u.z, u.x));
    const float vx = _zVelocity * std::tan(glm::radians(phi));
    setVelocityInFrame({vx, d.y * factorUp, _zVelocity});
    _ball->setAngularVelocity({0, vx, 0});
    EventShoot.raise();
    return;
  }
  if (!_canControlBall) return;
  // With a limit of 10, a ball at z -12 can still be steered and one at -10 cannot. The flag stays
  // off until the next reset, even if the ball comes back.
  if (_cachedTrans->position().z >= -_ballControlLimit) {
    _canControlBall = false;
    return;
  }
  const glm::vec3 m = _curPos - _prePos;
  glm::vec3 v = velocityInFrame();
  v.x += m.x * factorLeftRight * factorLeftRightMultiply;
  v.y += m.y > 0 ? m.y * factorUp : m.y * factorDown;
  setVelocityInFrame(v);
  glm::vec3 w = _ball->angularVelocity();
  w.y += m.x * factorLeftRight;
  _ball->setAngularVelocity(w);
}

void Shoot::onCollisionEnter(const tc::Collision& collision) {
  const std::string& tag = collision.tag;
  if (tag == "Player" || tag == "Obstacle" || tag == "Net" || tag == "Wall") {
    // Stops update from restoring the forward speed, which would otherwise push the ball on
    // through whatever it hit.
    _isShooting = false;
    if (tag == "Net" && _ball) _ball->setVelocity(_ball->velocity() / 3.0f);
  }
  EventOnCollisionEnter.raise(collision);
}

void Shoot::goalEvent(bool, Area) {
  _isShooting = false;
  _canControlBall = false;
}

void Shoot::disableTouch() { startRoutine(disableTouchAtEndOfFrame()); }

tc::Routine Shoot::disableTouchAtEndOfFrame() {
  // Waiting for the end of the frame lets input in the current frame still count.
  co_await tc::WaitForEndOfFrame{};
  _enableTouch = false;
}

void Shoot::enableEffect() {
  if (_effect) _effect->time = 1;
}

void Shoot::reset() {
  const float rx = tc::Random::range(_distanceMinX, _distanceMaxX);
  const float rz = tc::Random::range(_distanceMinZ, _distanceMaxZ);
  // The depth is drawn as a distance and negated, because the ball's spots lie on the negative z
  // side of the goal.
  reset(-rx, -rz);
}

void Shoot::reset(float x, float z) {
  if (_effect) {
    _effect->time = 0;
    _effect->clear();
  }
  // The effect is emptied before the ball moves and comes back 0.1 seconds later, so the jump to
  // the new spot leaves no streak.
  invoke([this] { enableEffect(); }, 0.1f);
  _ballPostitionX = x;
  EventChangeBallX.raise(x);
  _ballPostitionZ = z;
  EventChangeBallZ.raise(z);
  _isShoot = false;
  _isShooting = true;
  _canControlBall = true;
  // Drivers wait for the placement events to start the turn's other resets:
  // they come with or without a ball.
  if (_ball) {
    _ball->setVelocity(glm::vec3(0));
    _ball->setAngularVelocity(glm::vec3(0));
    _ball->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    if (_ballParent) {
      const glm::vec3 d = glm::normalize(glm::vec3(-x, 0, -z));
      // For a ball at x 10, z -10 the direction to the origin has an angle of 135 degrees, which
      // gives a yaw of -45.
      _ballParent->setLocalEulerAngles({0, 90.0f - glm::degrees(std::atan2(d.z, d.x)), 0});
    }
    _ball->setPosition({x, pitch::kBallRadius, z});
  } else {
    tc::log::warning("The kick controller has no ball: a new turn is announced with none placed");
  }
  if (_ballTarget) {
    glm::vec3 t = _ballTarget->transform().position();
    t.x = 0;
    _ballTarget->transform().setPosition(t);
  }
  // The forward speed grows with the distance to the goal: the spot's depth in
  // the ball frame, which faces the goal.
  const float localZ = _ball && _ballParent ? _ballParent->inverseTransformPoint(_ball->transform().position()).z
                       : _ball              ? _ball->transform().position().z
                                            : -glm::length(glm::vec2(x, z));
  // With depth limits of 10 and 30, a depth of 20 gives 0.5 and a speed halfway between the two; a
  // wide spot with a depth of 33 is held at 1. The two limits must differ, as their difference is
  // the divisor.
  const float t = std::clamp((std::abs(localZ) - _distanceMinZ) / (_distanceMaxZ - _distanceMinZ), 0.0f, 1.0f);
  _zVelocity = _speedMin + (_speedMax - _speedMin) * t;
  EventChangeSpeedZ.raise(_zVelocity);
  // Raised last, so listeners find the ball placed and the speed set.
  EventDidPrepareNewTurn.raise();
}
