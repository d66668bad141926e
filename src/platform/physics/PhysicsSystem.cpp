/*
 * Passes the engine's step, render and end-of-frame calls to the one PhysicsWorld that
 * PhysicsSystem owns. The static Physics calls reach that world through instance(), so settings
 * and ray casts act on the bodies being stepped. Replacing it in reset() also discards gravity and
 * layer settings.
 */
#include "platform/physics/PhysicsWorld.h"

namespace tc {

// Never freed: components still leave the world while the engine shuts down.
PhysicsSystem& PhysicsSystem::instance() {
  static auto* s = new PhysicsSystem();
  return *s;
}

PhysicsSystem::PhysicsSystem() : _world(std::make_unique<detail::PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physicsStep(float dt) {
  if (dt <= 0) return;
  // Counted before stepping, so an onCollisionEnter delivered inside the step already sees it in
  // stepCount().
  ++_steps;
  _world->step(dt);
}

void PhysicsSystem::render() { _world->render(); }
void PhysicsSystem::endOfFrame() { _world->endOfFrame(); }

void PhysicsSystem::reset() {
  std::vector<Rigidbody*> rigidbodies;
  std::vector<Collider*> colliders;
  // Lists only colliders with their own body; a Rigidbody gathers its solid ones again in attach.
  _world->liveOwners(rigidbodies, colliders);
  // Unlike detach, drop saves no velocity: the new body starts from the one stored in the
  // Rigidbody.
  for (Rigidbody* r : rigidbodies) _world->drop(*r);
  for (Collider* c : colliders) _world->drop(*c);
  _world = std::make_unique<detail::PhysicsWorld>();
  _steps = 0;
  for (Rigidbody* r : rigidbodies) _world->attach(*r);
  for (Collider* c : colliders) _world->attach(*c);
}

// Bodies and the step count stay.
void PhysicsSystem::sceneUnloaded() { _world->restoreDefaults(); }

size_t PhysicsSystem::bodyCount() const { return _world->bodyCount(); }

glm::vec3 Physics::gravity() { return PhysicsSystem::instance().world().gravity(); }
void Physics::setGravity(const glm::vec3& g) { PhysicsSystem::instance().world().setGravity(g); }
void Physics::setLayerCollision(int a, int b, bool collide) {
  PhysicsSystem::instance().world().setLayerCollision(a, b, collide);
}
// A layer outside 0..31 gives false.
bool Physics::layersCollide(int a, int b) { return PhysicsSystem::instance().world().layersCollide(a, b); }

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask, bool hitTriggers) {
  return PhysicsSystem::instance().world().raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) {
  return PhysicsSystem::instance().world().raycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
}

}  // namespace tc
