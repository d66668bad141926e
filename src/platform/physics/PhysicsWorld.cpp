#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/Log.h"
#include "platform/physics/DynamicsWorld.h"

namespace tc::detail {
namespace {

// Manifold points closer than this count as touching, metres. A little slack
// keeps a resting or rolling ball from flickering in and out of contact.
constexpr float kTouchDistance = 0.01f;

// Swept tests let a fast body sink this far into another before they count,
// metres (with Bullet's default of 0.04 a grazing ball cuts into a 0.06 m post).
constexpr float kAllowedCcdPenetration = 0.005f;

// A point touches once it is that close, or once the solver pushed on it
// (a fast approach is met a step before the gap closes).
bool touches(const btManifoldPoint& p) { return p.getDistance() <= kTouchDistance || p.getAppliedImpulse() > 0; }

uint64_t idOf(const Collider* c) { return (uint64_t(c->refIndex()) << 32) | c->refGeneration(); }

btTransform objectPose(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

// Bullet keeps damping as the fraction of velocity lost per second.
float dampingFraction(float perSecond) { return 1.0f - std::exp(-std::max(0.0f, perSecond)); }

}  // namespace

PhysicsWorld& PhysicsWorld::current() { return PhysicsSystem::instance().world(); }

Rigidbody* PhysicsWorld::attachedRigidbody(const GameObject& go) {
  for (const auto& up : go.components())
    if (auto* r = dynamic_cast<Rigidbody*>(up.get()); r && r->_attached) return r;
  return nullptr;
}

// A free kick touches a few dozen pairs at most; Bullet's default pools of 4096
// reserve 3.6 MB up front, and a pool that runs out falls back to the heap.
btDefaultCollisionConstructionInfo PhysicsWorld::poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

PhysicsWorld::PhysicsWorld() {
  _layerMasks.fill(~0u);
  _dynamics = std::make_unique<DynamicsWorld>(&_dispatcher, &_broadphase, &_solver, &_config);
  _dynamics->setGravity(toBt(_gravity));
  // Static bodies never move without being re-added, so only active ones need new bounds.
  _dynamics->setForceUpdateAllAabbs(false);
  _filter.world = this;
  _dynamics->getPairCache()->setOverlapFilterCallback(&_filter);
  _dynamics->getDispatchInfo().m_allowedCcdPenetration = kAllowedCcdPenetration;
  // Push penetrations apart by position only: by default Bullet turns up to
  // 4 cm of overlap into velocity, and a ball landing from a metre would
  // bounce 20% higher than its restitution says.
  _dynamics->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
}

PhysicsWorld::~PhysicsWorld() {
  for (PhysicsBody* b : _bodies) {
    if (b->rb && b->rb->getBroadphaseHandle()) _dynamics->removeRigidBody(b->rb.get());
    if (b->rigidbody) b->rigidbody->_body = nullptr;
    for (Collider* c : b->colliders) {
      if (!c) continue;
      if (c->_body == b) c->_body = nullptr;
      if (c->_owner == b->rigidbody) c->_owner = nullptr;
    }
    delete b;
  }
  _bodies.clear();
  _dynamics.reset();
}

bool PhysicsWorld::LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
  // Triggers only answer ray casts: they never need a contact.
  if ((a->getUserIndex2() | b->getUserIndex2()) & kTriggerBit) return false;
  return (world->_layerMasks[size_t(a->getUserIndex())] >> b->getUserIndex()) & 1u;
}

// ---- bodies ------------------------------------------------------------------

PhysicsBody* PhysicsWorld::newBody(GameObject& object, Rigidbody* owner) {
  auto* b = new PhysicsBody;
  b->object = &object;
  b->rigidbody = owner;
  b->slot = _bodies.size();
  _bodies.push_back(b);
  return b;
}

void PhysicsWorld::destroyBody(PhysicsBody* b) {
  if (b->rb && b->rb->getBroadphaseHandle()) _dynamics->removeRigidBody(b->rb.get());
  PhysicsBody* last = _bodies.back();
  _bodies[b->slot] = last;
  last->slot = b->slot;
  _bodies.pop_back();
  delete b;
}

void PhysicsWorld::configureCcd(PhysicsBody& b) {
  btRigidBody& rb = *b.rb;
  if (b.kind != BodyKind::Dynamic || !b.rigidbody->_continuous || b.colliders.empty()) {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
    return;
  }
  // The swept sphere must fit inside the body: for a ball it is the ball.
  btVector3 lo, hi;
  b.shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const float inner = std::max(0.001f, float(std::min({half.x(), half.y(), half.z()})));
  rb.setCcdSweptSphereRadius(inner);
  // Sweep once a step moves more than a quarter of that (5 m/s for the ball at
  // 125 steps/s): slower, a discrete step sinks it less than 4 cm, which the
  // solver pushes out without a kick.
  rb.setCcdMotionThreshold(inner * 0.25f);
}

void PhysicsWorld::wake(PhysicsBody& b) {
  if (b.kind != BodyKind::Dynamic) return;
  if (b.rigidbody->_sleepingAllowed)
    b.rb->activate(true);
  else
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::refresh(PhysicsBody& b) {
  Transform& t = b.object->transform();
  Rigidbody* r = b.rigidbody;
  glm::vec3 lin(0), ang(0);
  if (b.rb) {
    lin = toGlm(b.rb->getLinearVelocity());
    ang = toGlm(b.rb->getAngularVelocity());
    if (b.rb->getBroadphaseHandle()) _dynamics->removeRigidBody(b.rb.get());
    b.rb.reset();
  } else if (r) {
    lin = r->_velocity;
    ang = r->_angularVelocity;
  }
  b.shape.reset();
  b.children.clear();

  if (r) {
    b.kind = r->_kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    for (Collider* c : b.colliders)
      if (c && c->_owner == r) c->_owner = nullptr;
    b.colliders.clear();
    for (const auto& up : b.object->components()) {
      auto* c = dynamic_cast<Collider*>(up.get());
      if (!c || !c->_attached || c->_trigger) continue;
      if (b.kind == BodyKind::Dynamic && c->_shape == Collider::Shape::Plane) {
        log::warning("A plane collider cannot move: ignored on the dynamic body of " + b.object->name());
        continue;
      }
      c->_owner = r;
      b.colliders.push_back(c);
    }
  }

  b.scale = t.lossyScale();
  b.offset.setIdentity();
  if (b.colliders.size() == 1) {
    const Collider& c = *b.colliders[0];
    b.shape = makeShape(c, b.scale);
    if (c._shape != Collider::Shape::Plane) b.offset.setOrigin(toBt(c._center * b.scale));
  } else if (b.colliders.empty()) {
    b.shape = std::make_unique<btEmptyShape>();
  } else {
    auto compound = std::make_unique<btCompoundShape>(false, int(b.colliders.size()));
    for (const Collider* c : b.colliders) {
      b.children.push_back(makeShape(*c, b.scale));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(c->_center * b.scale)),
                              b.children.back().get());
    }
    b.shape = std::move(compound);
  }

  const bool dynamic = b.kind == BodyKind::Dynamic;
  const float mass = dynamic ? std::max(r->_mass, 1e-4f) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic && !b.colliders.empty()) b.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
  const Collider* first = b.colliders.empty() ? nullptr : b.colliders[0];
  const PhysicsMaterial m = first ? first->_material : PhysicsMaterial{};
  info.m_restitution = m.restitution;
  info.m_friction = m.friction;
  info.m_rollingFriction = m.rollingFriction;
  info.m_spinningFriction = m.spinningFriction;
  if (r) {
    info.m_linearDamping = dampingFraction(r->_drag);
    info.m_angularDamping = dampingFraction(r->_angularDrag);
  }
  b.rb = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *b.rb;
  const bool trigger = first && first->_trigger;
  rb.setUserPointer(&b);
  rb.setUserIndex(first ? first->_layer : 0);
  rb.setUserIndex2(trigger ? kTriggerBit : 0);
  int flags = rb.getCollisionFlags();
  if (b.kind == BodyKind::Kinematic)
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  // Kinematic bodies must stay awake to carry their motion into contacts.
  if (b.kind == BodyKind::Kinematic || (dynamic && !r->_sleepingAllowed)) rb.setActivationState(DISABLE_DEACTIVATION);
  if (dynamic) {
    if (!r->_useGravity) {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
    if (r->_freezeRotation) rb.setAngularFactor(0);
  }
  configureCcd(b);

  const btTransform pose = objectPose(t) * b.offset;
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  if (dynamic) {
    rb.setLinearVelocity(toBt(lin));
    rb.setAngularVelocity(toBt(ang));
  }
  // Group and mask pass everything: the layer filter decides.
  _dynamics->addRigidBody(&rb, -1, -1);
  b.syncedVersion = t.version();
  b.prevPos = b.curPos = t.position();
  b.prevRot = b.curRot = t.rotation();
}

void PhysicsWorld::promote(PhysicsBody& b) {
  // A static body is left out of Bullet's moving lists: re-add it as kinematic.
  btRigidBody& rb = *b.rb;
  _dynamics->removeRigidBody(&rb);
  rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                       btCollisionObject::CF_KINEMATIC_OBJECT);
  rb.forceActivationState(DISABLE_DEACTIVATION);
  _dynamics->addRigidBody(&rb, -1, -1);
  b.kind = BodyKind::Kinematic;
}

void PhysicsWorld::follow(PhysicsBody& b) {
  Transform& t = b.object->transform();
  if (t.lossyScale() != b.scale) {
    refresh(b);
    return;
  }
  if (b.kind == BodyKind::Static) promote(b);
  // Only the world pose moves: Bullet derives the velocity from the last one.
  b.rb->setWorldTransform(objectPose(t) * b.offset);
  b.syncedVersion = t.version();
}

void PhysicsWorld::teleport(PhysicsBody& b) {
  Transform& t = b.object->transform();
  if (t.lossyScale() != b.scale) {
    refresh(b);
    return;
  }
  const btTransform pose = objectPose(t) * b.offset;
  b.rb->setWorldTransform(pose);
  b.rb->setInterpolationWorldTransform(pose);
  if (b.kind == BodyKind::Kinematic) {
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  wake(b);
  if (b.rb->getBroadphaseHandle()) _dynamics->updateSingleAabb(b.rb.get());
  b.syncedVersion = t.version();
  b.prevPos = b.curPos = t.position();
  b.prevRot = b.curRot = t.rotation();
}

void PhysicsWorld::writeBack(PhysicsBody& b) {
  const btTransform pose = b.rb->getWorldTransform() * b.offset.inverse();
  const glm::vec3 p = toGlm(pose.getOrigin());
  const glm::quat q = toGlm(pose.getRotation());
  Transform& t = b.object->transform();
  t.setPositionAndRotation(p, q);
  b.syncedVersion = t.version();
  b.curPos = p;
  b.curRot = q;
}

void PhysicsWorld::readdAll() {
  for (PhysicsBody* b : _bodies) {
    if (!b->rb || !b->rb->getBroadphaseHandle()) continue;
    _dynamics->removeRigidBody(b->rb.get());
    _dynamics->addRigidBody(b->rb.get(), -1, -1);
  }
}

// ---- components ----------------------------------------------------------------

void PhysicsWorld::attach(Rigidbody& r) {
  r._attached = true;
  if (r._body) return;
  // Its solid colliders leave their own bodies and join this one.
  for (const auto& up : r.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(up.get());
    if (c && c->_attached && !c->_trigger && c->_body) {
      destroyBody(c->_body);
      c->_body = nullptr;
    }
  }
  r._body = newBody(r.gameObject(), &r);
  refresh(*r._body);
}

void PhysicsWorld::detach(Rigidbody& r) {
  if (!r._attached) return;
  r._attached = false;
  PhysicsBody* b = r._body;
  if (!b) return;
  r._velocity = toGlm(b->rb->getLinearVelocity());
  r._angularVelocity = toGlm(b->rb->getAngularVelocity());
  std::vector<Collider*> orphans = std::move(b->colliders);
  for (Collider* c : orphans)
    if (c && c->_owner == &r) c->_owner = nullptr;
  destroyBody(b);
  r._body = nullptr;
  // Colliders left on a live object stand alone; an object going away takes them too.
  const GameObject& go = r.gameObject();
  if (!go.activeInHierarchy() || go.destroyRequested()) return;
  for (Collider* c : orphans)
    if (c && c->_attached && !c->destroyRequested()) attach(*c);
}

void PhysicsWorld::rebuild(Rigidbody& r) {
  if (r._body) refresh(*r._body);
}

void PhysicsWorld::attach(Collider& c) {
  c._attached = true;
  if (c._body || c._owner) return;
  if (!c._trigger) {
    if (Rigidbody* r = attachedRigidbody(c.gameObject())) {
      if (r->_body) refresh(*r->_body);
      return;
    }
  }
  c._body = newBody(c.gameObject(), nullptr);
  c._body->colliders.push_back(&c);
  refresh(*c._body);
}

void PhysicsWorld::detach(Collider& c) {
  if (!c._attached) return;
  c._attached = false;
  if (c._body) {
    destroyBody(c._body);
    c._body = nullptr;
  }
  Rigidbody* owner = c._owner;
  if (!owner) return;
  c._owner = nullptr;
  if (!owner->_body) return;
  const GameObject& go = c.gameObject();
  if (owner->_attached && go.activeInHierarchy() && !go.destroyRequested()) {
    refresh(*owner->_body);
  } else {
    // The Rigidbody leaves in the same pass: just forget this collider.
    std::replace(owner->_body->colliders.begin(), owner->_body->colliders.end(), &c, static_cast<Collider*>(nullptr));
  }
}

void PhysicsWorld::reattach(Collider& c) {
  if (!c._attached) return;
  detach(c);
  attach(c);
}

void PhysicsWorld::drop(Rigidbody& r) {
  if (PhysicsBody* b = r._body) {
    for (Collider* c : b->colliders)
      if (c && c->_owner == &r) c->_owner = nullptr;
    destroyBody(b);
    r._body = nullptr;
  }
}

void PhysicsWorld::drop(Collider& c) {
  if (c._body) {
    destroyBody(c._body);
    c._body = nullptr;
  }
  if (c._owner) {
    if (PhysicsBody* b = c._owner->_body)
      std::replace(b->colliders.begin(), b->colliders.end(), &c, static_cast<Collider*>(nullptr));
    c._owner = nullptr;
  }
}

void PhysicsWorld::liveOwners(std::vector<Rigidbody*>& rigidbodies, std::vector<Collider*>& colliders) const {
  for (const PhysicsBody* b : _bodies) {
    if (b->rigidbody)
      rigidbodies.push_back(b->rigidbody);
    else if (!b->colliders.empty() && b->colliders[0])
      colliders.push_back(b->colliders[0]);
  }
}

// ---- settings ------------------------------------------------------------------

void PhysicsWorld::setGravity(const glm::vec3& g) {
  _gravity = g;
  _dynamics->setGravity(toBt(g));
  for (PhysicsBody* b : _bodies)
    if (b->kind == BodyKind::Dynamic && b->rigidbody->_useGravity) b->rb->setGravity(toBt(g));
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::warning("Layer out of range 0..31 in setLayerCollision");
    return;
  }
  const uint32_t before = _layerMasks[size_t(a)];
  if (collide) {
    _layerMasks[size_t(a)] |= 1u << b;
    _layerMasks[size_t(b)] |= 1u << a;
  } else {
    _layerMasks[size_t(a)] &= ~(1u << b);
    _layerMasks[size_t(b)] &= ~(1u << a);
  }
  // Pairs are filtered only when they form: re-adding forms them again.
  if (_layerMasks[size_t(a)] != before) readdAll();
}

void PhysicsWorld::restoreDefaults() {
  setGravity(PhysicsWorld::defaultGravity);
  const bool changed = std::any_of(_layerMasks.begin(), _layerMasks.end(), [](uint32_t m) { return m != ~0u; });
  _layerMasks.fill(~0u);
  if (changed) readdAll();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (_layerMasks[size_t(a)] >> b) & 1u;
}

// ---- the step --------------------------------------------------------------------

void PhysicsWorld::syncMoved(bool forQuery) {
  // Index loop: a scale change rebuilds a body in place, never adds or removes one.
  for (size_t i = 0; i < _bodies.size(); ++i) {
    PhysicsBody& b = *_bodies[i];
    if (b.object->transform().version() == b.syncedVersion) continue;
    if (b.kind == BodyKind::Dynamic) {
      teleport(b);
    } else {
      follow(b);
      // The step refreshes moving bounds itself; a query before it needs them now.
      if (forQuery) _dynamics->updateSingleAabb(b.rb.get());
    }
  }
}

void PhysicsWorld::step(float dt) {
  syncMoved(false);
  for (PhysicsBody* b : _bodies) {
    if (b->kind != BodyKind::Dynamic) continue;
    b->preStepVelocity = toGlm(b->rb->getLinearVelocity());
    b->prevPos = b->curPos;
    b->prevRot = b->curRot;
  }

  // One step of exactly dt: the engine owns the fixed-step clock.
  _dynamics->stepSimulation(dt, 0);

  for (size_t i = 0; i < _bodies.size(); ++i) {
    PhysicsBody& b = *_bodies[i];
    if (b.kind == BodyKind::Dynamic && b.rb->isActive()) writeBack(b);
  }

  gatherContacts();
  deliver();
}

void PhysicsWorld::gatherContacts() {
  _touches.clear();
  const int manifolds = _dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = _dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    int first = -1;
    for (int j = 0; j < n && first < 0; ++j)
      if (touches(m->getContactPoint(j))) first = j;
    if (first < 0) continue;
    auto* bodyA = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
    auto* bodyB = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
    if (!bodyA || !bodyB) continue;
    const btManifoldPoint& pt = m->getContactPoint(first);
    Collider* a = bodyA->colliderAt(pt.m_index0);
    Collider* b = bodyB->colliderAt(pt.m_index1);
    if (!a || !b) continue;
    const uint64_t ia = idOf(a), ib = idOf(b);
    _touches.push_back({std::min(ia, ib), std::max(ia, ib), a, b, bodyA, bodyB, m});
  }
  std::sort(_touches.begin(), _touches.end());

  _nextTouching.clear();
  _pendingCount = 0;
  for (size_t i = 0; i < _touches.size();) {
    size_t j = i + 1;
    while (j < _touches.size() && _touches[j].lo == _touches[i].lo && _touches[j].hi == _touches[i].hi) ++j;
    const std::pair<uint64_t, uint64_t> key{_touches[i].lo, _touches[i].hi};
    _nextTouching.push_back(key);
    if (!std::binary_search(_touching.begin(), _touching.end(), key)) {
      const Touch& t = _touches[i];
      addEnter(*t.a, *t.b, *t.bodyA, *t.bodyB, &_touches[i], &_touches[j]);
      addEnter(*t.b, *t.a, *t.bodyB, *t.bodyA, &_touches[i], &_touches[j]);
    }
    i = j;
  }
  std::swap(_touching, _nextTouching);
}

void PhysicsWorld::addEnter(Collider& receiver, Collider& other, PhysicsBody& self, PhysicsBody& otherBody,
                            const Touch* first, const Touch* last) {
  if (_pendingCount == _pending.size()) _pending.emplace_back();
  PendingEnter& e = _pending[_pendingCount++];
  e.receiver = &receiver.gameObject();
  Collision& c = e.collision;
  c.gameObject = &other.gameObject();
  c.collider = &other;
  c.rigidbody = otherBody.rigidbody;
  c.tag = other.gameObject().tag();
  // A dynamic body's velocity before the step is its impact speed; a
  // follower's is the motion it made in the step.
  const glm::vec3 vSelf = self.kind == BodyKind::Dynamic ? self.preStepVelocity : self.velocity();
  const glm::vec3 vOther = otherBody.kind == BodyKind::Dynamic ? otherBody.preStepVelocity : otherBody.velocity();
  c.relativeVelocity = vOther - vSelf;
  c.contacts.clear();
  for (const Touch* t = first; t != last; ++t) {
    const btPersistentManifold* m = t->manifold;
    // Bullet's normal points from body 1 toward body 0.
    const float sign = m->getBody0()->getUserPointer() == &self ? 1.0f : -1.0f;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (!touches(p)) continue;
      c.contacts.push_back({toGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                            toGlm(p.m_normalWorldOnB) * sign, float(p.getDistance())});
    }
  }
}

void PhysicsWorld::deliver() {
  // Game code runs only here, after the step, from the list gathered above:
  // it may destroy, disable or push anything.
  for (size_t i = 0; i < _pendingCount; ++i) {
    const PendingEnter& e = _pending[i];
    GameObject* go = e.receiver.get();
    if (!go || go->destroyRequested() || !go->activeInHierarchy()) continue;
    // Index loop: a callback may add components. Disabled ones hear of it too,
    // so a collision can switch a script on.
    for (size_t k = 0; k < go->components().size(); ++k) {
      Component* comp = go->components()[k].get();
      if (!comp->destroyRequested()) ComponentCalls::collisionEnter(*comp, e.collision);
    }
  }
  _pendingCount = 0;
}

// ---- drawing ----------------------------------------------------------------------

void PhysicsWorld::render() {
  const float alpha = Engine::get().fixedStepAlpha();
  for (PhysicsBody* b : _bodies) {
    if (b->kind != BodyKind::Dynamic || !b->rigidbody->_interpolate) continue;
    Transform& t = b->object->transform();
    if (t.version() != b->syncedVersion) continue;  // moved by game code since the step: draw it there
    const glm::vec3 p = glm::mix(b->prevPos, b->curPos, alpha);
    const glm::quat q = glm::slerp(b->prevRot, b->curRot, alpha);
    t.setRenderOverride(glm::translate(glm::mat4(1), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1), b->scale));
    _overridden.emplace_back(b->object);
  }
}

void PhysicsWorld::endOfFrame() {
  for (const Ref<GameObject>& r : _overridden)
    if (GameObject* go = r.get()) go->transform().clearRenderOverride();
  _overridden.clear();
}

}  // namespace tc::detail
