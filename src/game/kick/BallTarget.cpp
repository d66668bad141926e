/*
 * Follows a kicked ball with a marker: on each physics step between the kick event and the
 * verdict, the ball's velocity is extended as a straight line to the end-point plane, and the
 * marker is set on the crossing. Outside that span the marker keeps its last place.
 */
#include "game/kick/BallTarget.h"

#include <algorithm>

#include "game/kick/GoalDetermine.h"
#include "game/kick/LineIntersection.h"
#include "game/kick/Shoot.h"
#include "platform/physics/Physics.h"

tc::Ref<BallTarget> BallTarget::share;

void BallTarget::awake() { share = this; }

void BallTarget::start() {
  if (_ball) _ballRigidBody = _ball->getComponent<tc::Rigidbody>();
  Shoot::EventShoot.add(this, &BallTarget::event_shoot);
  GoalDetermine::EventFinishShoot.add(this, &BallTarget::shootFinish);
}

void BallTarget::onDestroy() {
  Shoot::EventShoot.remove(this, &BallTarget::event_shoot);
  GoalDetermine::EventFinishShoot.remove(this, &BallTarget::shootFinish);
}

void BallTarget::event_shoot() { _isShoot = true; }
void BallTarget::shootFinish(bool, Area) { _isShoot = false; }

void BallTarget::fixedUpdate() {
  if (!_isShoot || !_ballRigidBody || !_ballTarget || !_endPoint) return;
  const glm::vec3 v = _ballRigidBody->velocity();
  const glm::vec3 p = _ballRigidBody->position();
  tc::Transform& target = _ballTarget->transform();
  if (glm::dot(v, v) <= 0.001f) {
    target.setPosition(glm::vec3(0));  // a ball at rest has no course to follow
  } else {
    const tc::Transform& plane = _endPoint->transform();
    glm::vec3 hit;
    // The direction of travel is not checked, so a ball moving away from the plane still gets a
    // crossing. Only a course parallel to it takes the fallback.
    if (linePlaneIntersection(hit, p, glm::normalize(v), plane.up(), plane.position())) {
      // A crossing at x 7, y -1 puts the marker at x 5, y 0.
      hit.y = std::clamp(hit.y, 0.0f, 3.0f);
      hit.x = std::clamp(hit.x, -5.0f, 5.0f);
      target.setPosition(hit);
    } else {
      target.setPosition({p.x, p.y, plane.position().z});
    }
  }
  _previousPos = p;
  if (_ballTargetPrevious) _ballTargetPrevious->transform().setPosition(p);
}
