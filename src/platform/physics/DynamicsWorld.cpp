#include "platform/physics/DynamicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

namespace tc::detail {
namespace {

// A stopped body is still at the surface if the gap is at most this, metres,
// beyond what the surface moved off in the step (the sweep stops within 1 mm).
constexpr btScalar kStopGap = 0.01f;

// The nearest surface a swept body's motion runs into, as Bullet's own CCD
// finds it, remembering which compound child it is.
class Sweep : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  Sweep(btCollisionObject& me, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs,
        btDispatcher& dispatcher, btScalar allowedPenetration)
      : ClosestConvexResultCallback(from, to),
        _me(me),
        _pairs(pairs),
        _dispatcher(dispatcher),
        _allowedPenetration(allowedPenetration) {}

  int child = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &_me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    // The layer filter: what the pair would never touch, it cannot hit.
    if (_pairs.getOverlapFilterCallback() && !_pairs.needsBroadphaseCollision(proxy, _me.getBroadphaseHandle()))
      return false;
    return _dispatcher.needsCollision(&_me, other) && _dispatcher.needsResponse(&_me, other);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitCollisionObject == &_me || !r.m_hitCollisionObject->hasContactResponse()) return 1;
    // A surface the motion leaves or runs along stops nothing.
    if (r.m_hitNormalLocal.dot(m_convexToWorld - m_convexFromWorld) >= -_allowedPenetration) return 1;
    child = r.m_hitCollisionObject->getCollisionShape()->isCompound() && r.m_localShapeInfo
                ? r.m_localShapeInfo->m_triangleIndex
                : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

 private:
  btCollisionObject& _me;
  btOverlappingPairCache& _pairs;
  btDispatcher& _dispatcher;
  btScalar _allowedPenetration;
};

}  // namespace

DynamicsWorld::~DynamicsWorld() { releaseStopContacts(); }

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  std::erase_if(_stops, [body](const Stop& s) { return s.body == body || s.other == body; });
  std::erase_if(_stopContacts, [&](btPersistentManifold* m) {
    if (m->getBody0() != body && m->getBody1() != body) return false;
    getDispatcher()->releaseManifold(m);
    return true;
  });
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::integrateTransforms(btScalar dt) {
  _stops.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1);
    if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
    btTransform to;
    body->predictIntegratedTransform(dt, to);
    const btTransform& from = body->getWorldTransform();
    const btScalar threshold2 = body->getCcdSquareMotionThreshold();
    if (getDispatchInfo().m_useContinuous && threshold2 > 0 &&
        (to.getOrigin() - from.getOrigin()).length2() > threshold2 && body->getCollisionShape()->isConvex()) {
      Sweep sweep(*body, from.getOrigin(), to.getOrigin(), *getPairCache(), *getDispatcher(),
                  getDispatchInfo().m_allowedCcdPenetration);
      sweep.m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
      sweep.m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
      // A sphere inside the body, swept without turning.
      btSphereShape probe(body->getCcdSweptSphereRadius());
      convexSweepTest(&probe, from, btTransform(from.getBasis(), to.getOrigin()), sweep);
      if (sweep.hasHit() && sweep.m_closestHitFraction < 1) {
        body->setHitFraction(sweep.m_closestHitFraction);
        body->predictIntegratedTransform(dt * sweep.m_closestHitFraction, to);
        _stops.push_back({body, sweep.m_hitCollisionObject, sweep.child});
      }
    }
    body->proceedToTransform(to);
  }
}

void DynamicsWorld::performDiscreteCollisionDetection() {
  releaseStopContacts();
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
  for (const Stop& s : _stops) addStopContact(s);
  _stops.clear();
}

bool DynamicsWorld::touchingNow(const btCollisionObject& a, const btCollisionObject& b) {
  btDispatcher& d = *getDispatcher();
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const bool pair = (m->getBody0() == &a && m->getBody1() == &b) || (m->getBody0() == &b && m->getBody1() == &a);
    if (!pair) continue;
    for (int k = 0; k < m->getNumContacts(); ++k)
      if (m->getContactPoint(k).getDistance() <= 0) return true;
  }
  return false;
}

void DynamicsWorld::addStopContact(const Stop& s) {
  const btRigidBody& a = *s.body;
  const btCollisionObject& b = *s.other;
  // Touching or overlapping already: the narrowphase's own contact does it.
  if (touchingNow(a, b)) return;

  const btCollisionShape* shapeB = b.getCollisionShape();
  btTransform poseB = b.getWorldTransform();
  if (shapeB->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shapeB);
    if (s.child < 0 || s.child >= compound->getNumChildShapes()) return;
    poseB = poseB * compound->getChildTransform(s.child);
    shapeB = compound->getChildShape(s.child);
  }
  // A plane stays where it is: its own contact reaches a body stopped on it.
  if (!shapeB->isConvex() || !a.getCollisionShape()->isConvex()) return;

  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(a.getCollisionShape()),
                        static_cast<const btConvexShape*>(shapeB), &simplex, &epa);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = a.getWorldTransform();
  in.m_transformB = poseB;
  btPointCollector nearest;
  gjk.getClosestPoints(in, nearest, nullptr);
  if (!nearest.m_hasResult) return;
  const btVector3& n = nearest.m_normalOnBInWorld;  // from b toward a
  const btVector3& onB = nearest.m_pointInWorld;
  const btScalar gap = nearest.m_distance;

  btVector3 vB(0, 0, 0);
  if (const btRigidBody* rb = btRigidBody::upcast(&b))
    vB = rb->getVelocityInLocalPoint(onB - rb->getCenterOfMassPosition());
  const btVector3 vA = a.getVelocityInLocalPoint(onB + n * gap - a.getCenterOfMassPosition());
  if ((vA - vB).dot(n) >= 0) return;  // parting already: nothing to bounce
  // Wider than the surface's own retreat: the pair was moved apart, not stopped together.
  const btScalar receded = std::max<btScalar>(0, -vB.dot(n)) * getDispatchInfo().m_timeStep;
  if (gap > receded + kStopGap) return;

  // They met at the end of the last step: touching, whatever the surface did since.
  btPersistentManifold* m = getDispatcher()->getNewManifold(&a, &b);
  _stopContacts.push_back(m);
  btCollisionObjectWrapper wrapA(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wrapB(nullptr, shapeB, &b, poseB, -1, s.child);
  btManifoldResult result(&wrapA, &wrapB);
  result.setPersistentManifold(m);
  result.setShapeIdentifiersB(-1, s.child);
  result.addContactPoint(n, onB, std::min<btScalar>(gap, 0));
}

void DynamicsWorld::releaseStopContacts() {
  for (btPersistentManifold* m : _stopContacts) getDispatcher()->releaseManifold(m);
  _stopContacts.clear();
}

}  // namespace tc::detail
