/*
 * Implements the Rigidbody component as a front for a Bullet body that may not exist. Setters
 * store the value in the component first, then pass it on if there is a body, in many cases only a
 * dynamic one. Motion getters prefer the live body and fall back to the stored velocities or the
 * transform. Changes to mass, kinematic state or gravity go through a rebuild by the world, while
 * velocity and force changes act on the body directly and wake it.
 */
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace tc {

using detail::BodyKind;
using detail::PhysicsBody;
using detail::PhysicsWorld;
using detail::toBt;
using detail::toGlm;

namespace {
PhysicsWorld& world() { return PhysicsWorld::current(); }
bool isDynamic(const PhysicsBody* b) { return b && b->kind == BodyKind::Dynamic; }
// Bullet scales velocity by (1 - damping)^dt, so this form yields a decay of exp(-perSecond * dt).
// A drag of 1 becomes about 0.632, leaving 0.368 of the speed after one second. Negative drag
// counts as zero.
float dampingFraction(float perSecond) { return 1.0f - std::exp(-std::max(0.0f, perSecond)); }
}  // namespace

Rigidbody::~Rigidbody() { world().drop(*this); }

void Rigidbody::onEnable() { world().attach(*this); }
void Rigidbody::onDisable() { world().detach(*this); }

void Rigidbody::setMass(float kg) {
  // An unchanged value returns early to spare the body a needless rebuild.
  if (_mass == kg) return;
  _mass = kg;
  world().rebuild(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (_kinematic == kinematic) return;
  _kinematic = kinematic;
  world().rebuild(*this);
}

void Rigidbody::setUseGravity(bool use) {
  if (_useGravity == use) return;
  _useGravity = use;
  world().rebuild(*this);
}

void Rigidbody::setDrag(float perSecond) {
  _drag = perSecond;
  // setDamping takes both values at once, so the angular one is passed again to keep it.
  if (_body) _body->rb->setDamping(dampingFraction(_drag), dampingFraction(_angularDrag));
}

void Rigidbody::setAngularDrag(float perSecond) {
  _angularDrag = perSecond;
  if (_body) _body->rb->setDamping(dampingFraction(_drag), dampingFraction(_angularDrag));
}

void Rigidbody::setFreezeRotation(bool freeze) {
  _freezeRotation = freeze;
  if (isDynamic(_body)) {
    _body->rb->setAngularFactor(freeze ? 0.0f : 1.0f);
    // A zero angular factor only blocks later torques; spin the body already has must be cleared
    // separately.
    if (freeze) _body->rb->setAngularVelocity(btVector3(0, 0, 0));
  }
}

glm::vec3 Rigidbody::velocity() const { return _body ? toGlm(_body->rb->getLinearVelocity()) : _velocity; }

void Rigidbody::setVelocity(const glm::vec3& v) {
  _velocity = v;
  if (!isDynamic(_body)) return;
  _body->rb->setLinearVelocity(toBt(v));
  PhysicsWorld::wake(*_body);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return _body ? toGlm(_body->rb->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  _angularVelocity = w;
  if (!isDynamic(_body)) return;
  _body->rb->setAngularVelocity(toBt(w));
  PhysicsWorld::wake(*_body);
}

glm::vec3 Rigidbody::pointVelocity(const glm::vec3& worldPoint) const {
  // Without a body the transform's position stands in for the centre of mass. Spin (0, 1, 0) at an
  // offset of (1, 0, 0) adds (0, 0, -1).
  if (!_body) return _velocity + glm::cross(_angularVelocity, worldPoint - transform().position());
  const btRigidBody& rb = *_body->rb;
  return toGlm(rb.getVelocityInLocalPoint(toBt(worldPoint) - rb.getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::position() const {
  if (!_body) return transform().position();
  // The body's pose is the object's pose times the offset, so the inverse offset leads back to the
  // object.
  return toGlm((_body->rb->getWorldTransform() * _body->offset.inverse()).getOrigin());
}

void Rigidbody::setPosition(const glm::vec3& p) {
  // The transform goes first because teleport reads the object's pose from it.
  transform().setPosition(p);
  if (_body) world().teleport(*_body);
}

glm::quat Rigidbody::rotation() const {
  if (!_body) return transform().rotation();
  return toGlm(_body->rb->getWorldTransform().getRotation());
}

void Rigidbody::setRotation(const glm::quat& q) {
  transform().setRotation(q);
  if (_body) world().teleport(*_body);
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  if (!_body) {
    // Before the body exists only the instant modes can land, on the kept velocity.
    if (mode == ForceMode::Impulse) _velocity += force / std::max(_mass, 1e-4f);
    if (mode == ForceMode::VelocityChange) _velocity += force;
    return;
  }
  if (!isDynamic(_body)) return;
  btRigidBody& rb = *_body->rb;
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass cancels the mass: at 2 kg, an acceleration of 3 becomes a
      // force of 6.
      rb.applyCentralForce(f / rb.getInvMass());
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // setLinearVelocity ignores the linear factor, unlike the force and impulse calls, so it is
      // applied by hand to keep locked axes still.
      rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
      break;
  }
  PhysicsWorld::wake(*_body);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  // Unlike addForce, nothing is kept when there is no body, not even for the instant modes.
  if (!isDynamic(_body)) return;
  btRigidBody& rb = *_body->rb;
  // Bullet expects the point relative to the centre of mass, in world axes.
  const btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
  btVector3 f = toBt(force);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f /= rb.getInvMass();
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    rb.applyForce(f, rel);
  else
    rb.applyImpulse(f, rel);
  PhysicsWorld::wake(*_body);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  if (!isDynamic(_body)) return;
  btRigidBody& rb = *_body->rb;
  btVector3 t = toBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // An angular acceleration or velocity change whatever the inertia.
    const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
    // A nearly singular tensor has no usable inverse, so the call ends without turning or waking
    // the body.
    if (std::abs(invI.determinant()) < 1e-12f) return;
    // Multiplying by the inertia here cancels the inverse inertia Bullet applies to torques.
    t = invI.inverse() * t;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    rb.applyTorque(t);
  else
    rb.applyTorqueImpulse(t);
  PhysicsWorld::wake(*_body);
}

void Rigidbody::setSleepingAllowed(bool allowed) {
  _sleepingAllowed = allowed;
  if (!isDynamic(_body)) return;
  // The forced call is needed because setActivationState does not leave DISABLE_DEACTIVATION.
  _body->rb->forceActivationState(allowed ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  // Restarts the count of quiet time, so the body does not doze off at once on time gathered
  // earlier.
  _body->rb->setDeactivationTime(0);
}

bool Rigidbody::isSleeping() const { return _body && _body->rb->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::sleep() {
  if (!isDynamic(_body)) return;
  btRigidBody& rb = *_body->rb;
  // Velocities are cleared so that the body does not resume its old motion on waking.
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
  if (isDynamic(_body)) PhysicsWorld::wake(*_body);
}

void Rigidbody::setContinuousCollision(bool on) {
  _continuous = on;
  if (_body) PhysicsWorld::configureCcd(*_body);
}

}  // namespace tc
