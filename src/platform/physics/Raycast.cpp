/*
 * Answers ray queries against the Bullet world, with either the nearest hit or one hit per
 * collider. Both casts normalise the direction and clamp the length, bring moved bodies up to
 * date, then hand Bullet a callback that filters twice: whole bodies before their shapes are
 * tested, then the collider behind each reported hit. Bullet reports a hit as a fraction of the
 * ray, so the clamped length turns it back into a distance.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace tc::detail {
namespace {

// Far enough for any ray our scenes cast; Bullet needs a finite end point.
constexpr float kLongestRay = 1.0e5f;

// The mask and trigger rules, shared by the closest and the all-hits casts.
struct RayRules {
  uint32_t mask;
  bool triggers;

  bool passes(const btBroadphaseProxy* proxy) const {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* b = static_cast<const PhysicsBody*>(co->getUserPointer());
    // Objects with no body behind them are turned away here, which lets collider() use the user
    // pointer unchecked.
    if (!b) return false;
    if (!triggers && (co->getUserIndex2() & kTriggerBit)) return false;
    // A compound's children may differ in layer: those are checked per hit.
    if (b->colliders.size() <= 1) return (mask >> co->getUserIndex()) & 1u;
    return true;
  }
  // Bullet passes a compound's child index in m_triangleIndex; without shape info, -1 makes
  // colliderAt fall back to the first collider. Null means the mask leaves out the collider's
  // layer: mask 4 passes layer 2, since 4 >> 2 is 1.
  Collider* collider(const btCollisionWorld::LocalRayResult& r) const {
    const auto* b = static_cast<const PhysicsBody*>(r.m_collisionObject->getUserPointer());
    Collider* c = b->colliderAt(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    return c && ((mask >> c->layer()) & 1u) ? c : nullptr;
  }
  // A normal still in the object's frame is only rotated, as a direction must not pick up the
  // object's position.
  static btVector3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
    return inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  }
};

struct ClosestRay : btCollisionWorld::RayResultCallback {
  RayRules rules;
  Collider* hit = nullptr;
  btVector3 normal{0, 0, 0};

  explicit ClosestRay(RayRules r) : rules(r) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return rules.passes(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = rules.collider(r);
    // A refused hit returns the old fraction, so the ray is not shortened and a masked child
    // cannot hide what lies behind it.
    if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = RayRules::worldNormal(r, normalInWorldSpace);
    hit = c;
    return r.m_hitFraction;
  }
};

struct AllRays : btCollisionWorld::RayResultCallback {
  struct Hit {
    Collider* collider;
    float fraction;
    btVector3 normal;
  };
  RayRules rules;
  std::vector<Hit> hits;

  explicit AllRays(RayRules r) : rules(r) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return rules.passes(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (Collider* c = rules.collider(r)) {
      m_collisionObject = r.m_collisionObject;
      hits.push_back({c, float(r.m_hitFraction), RayRules::worldNormal(r, normalInWorldSpace)});
    }
    return m_closestHitFraction;  // stays 1: keep looking
  }
};

bool prepare(const glm::vec3& direction, float& maxDistance, glm::vec3& unit) {
  const float len = glm::length(direction);
  // The negated comparisons also refuse NaN, which a plain "less than" test would let through.
  if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
  unit = direction / len;
  // Written back through the reference because callers scale hit fractions by this same length; an
  // infinite distance becomes 1e5.
  maxDistance = std::min(maxDistance, kLongestRay);
  return true;
}

RaycastHit makeHit(const glm::vec3& origin, const glm::vec3& unit, float distance, Collider* c,
                   const btVector3& normal) {
  RaycastHit h;
  h.distance = distance;
  h.point = origin + unit * distance;
  const glm::vec3 n = toGlm(normal);
  const float len = glm::length(n);
  // A zero normal cannot be normalised, so the hit then faces back along the ray.
  h.normal = len > 0 ? n / len : -unit;
  h.collider = c;
  h.gameObject = &c->gameObject();
  h.rigidbody = c->attachedRigidbody();
  return h;
}

}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool hitTriggers) {
  glm::vec3 unit;
  if (!prepare(direction, maxDistance, unit)) return false;
  // Must precede the cast, or the ray would meet bodies at their old poses.
  syncMoved(true);
  const btVector3 from = toBt(origin), to = toBt(origin + unit * maxDistance);
  ClosestRay cb({layerMask, hitTriggers});
  _dynamics->rayTest(from, to, cb);
  if (!cb.hit) return false;
  // A fraction of 0.25 on a 40 long ray gives distance 10. On a miss the caller's hit stays
  // untouched.
  hit = makeHit(origin, unit, float(cb.m_closestHitFraction) * maxDistance, cb.hit, cb.normal);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  glm::vec3 unit;
  if (!prepare(direction, maxDistance, unit)) return out;
  syncMoved(true);
  AllRays cb({layerMask, hitTriggers});
  _dynamics->rayTest(toBt(origin), toBt(origin + unit * maxDistance), cb);
  // One hit per collider (a plane answers with a triangle or two), nearest first.
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const AllRays::Hit& a, const AllRays::Hit& b) { return a.fraction < b.fraction; });
  for (const AllRays::Hit& h : cb.hits) {
    // The hits are sorted, so the first one seen for a collider is its nearest: of 0.2 and 0.5,
    // 0.2 stays.
    if (std::any_of(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == h.collider; })) continue;
    out.push_back(makeHit(origin, unit, h.fraction * maxDistance, h.collider, h.normal));
  }
  return out;
}

}  // namespace tc::detail
