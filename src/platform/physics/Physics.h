#pragma once
// Rigid bodies, colliders, contacts and ray casts, over Bullet (which no
// header here includes). Units: metres, seconds, kilograms, radians.
//
// Who owns a collider's body:
// - a solid collider on an object with an enabled Rigidbody is part of that
//   Rigidbody's body (several colliders make a compound);
// - any other collider (no Rigidbody on its own object, or a trigger) is a body
//   of its own that follows its object's world transform every physics step.
//   It is static until its transform first changes, kinematic from then on,
//   so an animated collider (a keeper's bone, a wall player) carries the
//   velocity of its motion into the contacts it makes.
// Colliders on child objects are never merged into an ancestor's Rigidbody.
//
// A dynamic Rigidbody writes its pose to its transform after every step. A
// transform changed by anything else (game code, a parent turning) teleports
// the body before the next step (or the next ray cast), keeping its velocity.
// A kinematic Rigidbody follows its transform like an animated collider; a
// follower moved a long way in one step hits with that speed, so move one
// without velocity through a kinematic Rigidbody's setPosition.
//
// Contacts: after each step, every pair of solid colliders that touches now
// and did not touch after the step before gets onCollisionEnter, once on each
// side, on every component of each collider's object (disabled ones too, so a
// hit can switch a script on). Game code runs only then, from a gathered list:
// it may destroy, disable or push anything; an object destroyed or deactivated
// by an earlier callback of the same step hears nothing more. Triggers never
// touch anything; they only answer ray casts.
//
// The world is PhysicsSystem::instance(): the app adds it to the engine once
// (Engine::get().addSystem(&PhysicsSystem::instance())) and it lives for the
// whole run; bodies join and leave with their components' enable and disable,
// so scene loads need nothing special. Tests call PhysicsSystem::reset().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Scene.h"

namespace tc {

class Collider;
class Rigidbody;
class PhysicsSystem;

namespace detail {
struct PhysicsBody;  // the Bullet side of a body, private to the physics folder
class PhysicsWorld;
}  // namespace detail

// Surface response. Two touching surfaces combine by Bullet's rules:
// restitution and friction multiply; rolling (and spinning) friction is
// a.rolling * b.friction + b.rolling * a.friction, a lever arm in metres.
struct PhysicsMaterial {
  float restitution = 0.0f;
  float friction = 0.5f;
  float rollingFriction = 0.0f;
  float spinningFriction = 0.0f;
};

// Transient: the pointers hold for the callback only (the objects may be
// destroyed at the end of the frame).
struct ContactPoint {
  glm::vec3 point{0};    // world, midway between the two surfaces
  glm::vec3 normal{0};   // world, unit, from the other collider toward the receiver
  float separation = 0;  // metres, negative when penetrating
};

struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other's Rigidbody, or null
  std::string tag;                   // the other object's tag
  glm::vec3 relativeVelocity{0};     // other's velocity minus the receiver's, just before the step, m/s
  std::vector<ContactPoint> contacts;
};

struct RaycastHit {
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;  // metres from the ray's origin
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
};

enum class ForceMode {
  Force,           // newtons, spread over the next step
  Acceleration,    // m/s^2 over the next step, whatever the mass
  Impulse,         // newton-seconds, now
  VelocityChange,  // m/s, now, whatever the mass
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return _mass; }
  void setMass(float kg);
  bool isKinematic() const { return _kinematic; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return _useGravity; }
  void setUseGravity(bool use);
  // Exponential decay rates, per second: with drag k alone, v(t) = v0 e^(-k t).
  float drag() const { return _drag; }
  void setDrag(float perSecond);
  float angularDrag() const { return _angularDrag; }
  void setAngularDrag(float perSecond);
  bool freezeRotation() const { return _freezeRotation; }
  void setFreezeRotation(bool freeze);

  // World space, m/s and rad/s. A kinematic body's velocity comes from its motion.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& w);
  glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

  // Teleports the body (and its transform) with no interpolation and, for a
  // kinematic body, no velocity; a dynamic body keeps its velocity.
  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);

  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addImpulse(const glm::vec3& impulse) { addForce(impulse, ForceMode::Impulse); }
  void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // Bodies never sleep unless allowed: a ball at the top of a lob is slow,
  // not at rest.
  bool sleepingAllowed() const { return _sleepingAllowed; }
  void setSleepingAllowed(bool allowed);
  bool isSleeping() const;
  void sleep();
  void wakeUp();

  // Drawn between the last two step poses (dynamic bodies only).
  bool interpolate() const { return _interpolate; }
  void setInterpolate(bool on) { _interpolate = on; }

  // Swept motion so a fast body cannot pass through thin ones in one step.
  bool continuousCollision() const { return _continuous; }
  void setContinuousCollision(bool on);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  friend class detail::PhysicsWorld;
  float _mass = 1.0f;
  bool _kinematic = false;
  bool _useGravity = true;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _freezeRotation = false;
  bool _sleepingAllowed = false;
  bool _interpolate = true;
  bool _continuous = true;
  bool _attached = false;
  glm::vec3 _velocity{0};         // kept while there is no body
  glm::vec3 _angularVelocity{0};  // kept while there is no body
  detail::PhysicsBody* _body = nullptr;
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return _trigger; }
  void setTrigger(bool trigger);
  int layer() const { return _layer; }
  void setLayer(int layer);  // 0..31
  const PhysicsMaterial& material() const { return _material; }
  void setMaterial(const PhysicsMaterial& m);
  // Offset from the object's origin, in its local frame, metres.
  glm::vec3 center() const { return _center; }
  void setCenter(const glm::vec3& c);

  // World-space bounds of the shape at its transform (infinite for a plane).
  Bounds bounds() const;
  // The enabled Rigidbody on this collider's object, or null.
  Rigidbody* attachedRigidbody() const;

 protected:
  enum class Shape : uint8_t { Sphere, Box, Capsule, Cylinder, Plane };
  explicit Collider(Shape shape) : _shape(shape) {}
  void onEnable() override;
  void onDisable() override;
  void changed();  // a shape setting moved: the body is rebuilt

  Shape _shape;
  glm::vec3 _size{1};  // box size; sphere radius in x; capsule/cylinder radius in x, height in y
  int _axis = 1;       // capsule and cylinder axis: 0 x, 1 y, 2 z

 private:
  friend class PhysicsSystem;
  friend class detail::PhysicsWorld;
  bool _trigger = false;
  int _layer = 0;
  PhysicsMaterial _material;
  glm::vec3 _center{0};
  bool _attached = false;
  Rigidbody* _owner = nullptr;           // the body this collider is part of, if any
  detail::PhysicsBody* _body = nullptr;  // its own body otherwise
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f) : Collider(Shape::Sphere) { _size.x = radius; }
  float radius() const { return _size.x; }
  void setRadius(float r);
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(const glm::vec3& size = glm::vec3(1)) : Collider(Shape::Box) { _size = size; }
  glm::vec3 size() const { return _size; }  // full edge lengths, metres
  void setSize(const glm::vec3& s);
};

// Height is end to end, caps included (never less than the diameter).
class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1) : Collider(Shape::Capsule) {
    _size = {radius, height, 0};
    _axis = direction;
  }
  float radius() const { return _size.x; }
  void setRadius(float r);
  float height() const { return _size.y; }
  void setHeight(float h);
  int direction() const { return _axis; }
  void setDirection(int axis);
};

class CylinderCollider : public Collider {
 public:
  explicit CylinderCollider(float radius = 0.5f, float height = 2.0f, int axis = 1) : Collider(Shape::Cylinder) {
    _size = {radius, height, 0};
    _axis = axis;
  }
  float radius() const { return _size.x; }
  void setRadius(float r);
  float height() const { return _size.y; }
  void setHeight(float h);
  int axis() const { return _axis; }
  void setAxis(int axis);
};

// Infinite plane through the object's position, its normal the object's up
// axis. Static or kinematic only: a dynamic Rigidbody ignores it.
class PlaneCollider : public Collider {
 public:
  PlaneCollider() : Collider(Shape::Plane) {}
};

// World-wide settings and queries, on PhysicsSystem::instance().
class Physics {
 public:
  static glm::vec3 gravity();
  static void setGravity(const glm::vec3& g);  // m/s^2, default (0, -9.81, 0)
  // Layers 0..31; all pairs collide by default.
  static void setLayerCollision(int a, int b, bool collide);
  static bool layersCollide(int a, int b);

  // The nearest hit within maxDistance of colliders whose layer bit is in
  // layerMask. The direction need not be unit length.
  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask = ~0u, bool hitTriggers = true);
  static bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask = ~0u,
                      bool hitTriggers = true) {
    return raycast(ray.origin, ray.direction, maxDistance, hit, layerMask, hitTriggers);
  }
  // Every hit, nearest first (one per collider).
  static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask = ~0u, bool hitTriggers = true);
};

// Owns the Bullet world and runs it: per fixed step, move the followers to
// their transforms, step once, write dynamic poses back, then deliver the
// contacts that began in this step.
class PhysicsSystem : public System {
 public:
  static PhysicsSystem& instance();
  ~PhysicsSystem() override;

  void physicsStep(float dt) override;
  void render() override;
  void endOfFrame() override;
  // The layer matrix and gravity belong to the scene that set them.
  void sceneUnloaded() override;

  // Default gravity and layers, a fresh world; bodies alive now are re-added.
  void reset();
  size_t bodyCount() const;
  uint64_t stepCount() const { return _steps; }

 private:
  friend class Physics;
  friend class detail::PhysicsWorld;
  PhysicsSystem();
  detail::PhysicsWorld& world() { return *_world; }

  std::unique_ptr<detail::PhysicsWorld> _world;
  uint64_t _steps = 0;
};

}  // namespace tc
