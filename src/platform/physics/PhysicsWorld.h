#pragma once
// The Bullet side of the physics folder. Private: only files in this folder
// include it.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"

namespace tc::detail {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

enum class BodyKind : uint8_t {
  Dynamic,    // simulated, writes its pose to the transform
  Kinematic,  // follows its transform, velocity from its motion
  Static,     // a follower that has not moved yet
};

// userIndex2 bits of a Bullet object.
constexpr int kTriggerBit = 1;

// One Bullet rigid body: a Rigidbody's, or a lone collider's own.
struct PhysicsBody {
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCollisionShape> shape;                  // a compound when several colliders
  std::vector<std::unique_ptr<btCollisionShape>> children;  // compound children
  std::vector<Collider*> colliders;                         // compound child i is colliders[i]
  Rigidbody* rigidbody = nullptr;                           // null for a lone collider's body
  GameObject* object = nullptr;
  btTransform offset = btTransform::getIdentity();  // body pose in the object's frame
  BodyKind kind = BodyKind::Static;
  uint64_t syncedVersion = 0;  // transform version the body last agreed with
  glm::vec3 scale{1};          // lossy scale the shape was built for
  // Object poses after the previous and the last step, for drawing between them.
  glm::vec3 prevPos{0}, curPos{0};
  glm::quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
  glm::vec3 preStepVelocity{0};  // m/s, before the last step
  size_t slot = 0;               // index in PhysicsWorld::_bodies

  Collider* colliderAt(int childIndex) const {
    if (colliders.size() == 1) return colliders[0];
    if (childIndex >= 0 && size_t(childIndex) < colliders.size()) return colliders[size_t(childIndex)];
    return colliders.empty() ? nullptr : colliders[0];
  }
  glm::vec3 velocity() const { return rb ? toGlm(rb->getLinearVelocity()) : glm::vec3(0); }
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of PhysicsSystem::instance().
  static PhysicsWorld& current();
  // The enabled Rigidbody on an object, or null.
  static Rigidbody* attachedRigidbody(const GameObject& go);

  // Component lifecycle.
  void attach(Rigidbody& r);
  void detach(Rigidbody& r);
  void rebuild(Rigidbody& r);
  void attach(Collider& c);
  void detach(Collider& c);
  void reattach(Collider& c);
  // Destructor paths (the engine shutting down without onDisable): no rebuilds.
  void drop(Rigidbody& r);
  void drop(Collider& c);

  // Puts a body at its object's current pose; a kinematic body gets no velocity.
  void teleport(PhysicsBody& b);
  // Wakes a dynamic body, keeping it awake for good unless it may sleep.
  static void wake(PhysicsBody& b);
  static void configureCcd(PhysicsBody& b);
  // A collider's Bullet shape at the given lossy scale, centred on its own origin.
  static std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const glm::vec3& scale);

  // Brings bodies to transforms that moved since the last step (queries see them at once).
  void syncMoved(bool forQuery);
  void step(float dt);
  void render();
  void endOfFrame();

  glm::vec3 gravity() const { return _gravity; }
  void setGravity(const glm::vec3& g);
  void setLayerCollision(int a, int b, bool collide);
  // Default gravity and every layer colliding with every other.
  void restoreDefaults();
  bool layersCollide(int a, int b) const;
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask, bool hitTriggers);
  std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     uint32_t layerMask, bool hitTriggers);

  size_t bodyCount() const { return _bodies.size(); }
  // What reset() must bring back: attached Rigidbodies and lone colliders.
  void liveOwners(std::vector<Rigidbody*>& rigidbodies, std::vector<Collider*>& colliders) const;

  const std::array<uint32_t, 32>& layerMasks() const { return _layerMasks; }

 private:
  struct LayerFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  // A new or ongoing touch between two colliders, found after a step.
  struct Touch {
    uint64_t lo, hi;  // the two colliders' ids, ordered
    Collider* a;
    Collider* b;
    PhysicsBody* bodyA;
    PhysicsBody* bodyB;
    const btPersistentManifold* manifold;
    bool operator<(const Touch& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  };
  struct PendingEnter {
    Ref<GameObject> receiver;
    Collision collision;
  };

  PhysicsBody* newBody(GameObject& object, Rigidbody* owner);
  void refresh(PhysicsBody& b);
  void destroyBody(PhysicsBody* b);
  void promote(PhysicsBody& b);
  void follow(PhysicsBody& b);
  void writeBack(PhysicsBody& b);
  void readdAll();
  void gatherContacts();
  void addEnter(Collider& receiver, Collider& other, PhysicsBody& self, PhysicsBody& otherBody, const Touch* first,
                const Touch* last);
  void deliver();

  static btDefaultCollisionConstructionInfo poolSizes();
  btDefaultCollisionConfiguration _config{poolSizes()};
  btCollisionDispatcher _dispatcher{&_config};
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
  LayerFilter _filter;

  static constexpr glm::vec3 defaultGravity{0, -9.81f, 0};
  glm::vec3 _gravity = defaultGravity;
  std::array<uint32_t, 32> _layerMasks;
  std::vector<PhysicsBody*> _bodies;
  std::vector<Touch> _touches;                           // this step's, sorted
  std::vector<std::pair<uint64_t, uint64_t>> _touching;  // last step's pairs, sorted
  std::vector<std::pair<uint64_t, uint64_t>> _nextTouching;
  std::vector<PendingEnter> _pending;  // reused: entries keep their capacity
  size_t _pendingCount = 0;
  std::vector<Ref<GameObject>> _overridden;  // transforms drawn at an interpolated pose
};

}  // namespace tc::detail
