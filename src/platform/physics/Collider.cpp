/*
 * Turns collider settings into Bullet shapes and world-space bounds. The meaning of _size depends
 * on the shape: full edge lengths for a box, the radius in x for a sphere, and radius in x with
 * end-to-end height in y for capsules and cylinders. Setters store the new value and then call
 * changed(), which has the physics world reattach the collider. makeShape() and bounds() apply the
 * object's scale by the same rules, so a change to one usually needs the same change in the other.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tc {

using detail::PhysicsWorld;

// ---- shape sizes at a scale ------------------------------------------------------

namespace {

struct Round {
  float radius;
  float height;  // end to end along the axis
};

float maxAbs(const glm::vec3& s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

// The radius grows by the larger of the two scales across the axis, as the section must stay
// circular, and the height by the scale along it. Radius 0.5 and height 2 on axis 1 with scale (1,
// 3, 2) give radius 1 and height 6. Negative scales count by size alone.
Round scaledRound(float radius, float height, int axis, const glm::vec3& s) {
  const glm::vec3 a = glm::abs(s);
  const float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
  return {std::max(1e-4f, radius * across), std::max(0.0f, height * a[axis])};
}

// Bullet rounds box and cylinder edges by their margin, inside the shape: keep
// it well under the smallest half size so thin posts and net boards stay true.
float marginFor(float smallestHalf) { return std::min(0.04f, 0.2f * smallestHalf); }

}  // namespace

std::unique_ptr<btCollisionShape> PhysicsWorld::makeShape(const Collider& c, const glm::vec3& scale) {
  const int axis = std::clamp(c._axis, 0, 2);
  switch (c._shape) {
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(std::max(1e-4f, c._size.x * maxAbs(scale)));
    case Collider::Shape::Box: {
      // Bullet takes half sizes. The small floor keeps a zero size or scale from making a shape
      // with no thickness.
      const glm::vec3 half = glm::max(glm::abs(c._size * scale) * 0.5f, glm::vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      box->setMargin(marginFor(std::min({half.x, half.y, half.z})));
      return box;
    }
    case Collider::Shape::Capsule: {
      const Round r = scaledRound(c._size.x, c._size.y, axis, scale);
      // Bullet's capsule height covers only the part between the cap centres: radius 0.5 and
      // height 2 leave 1. A height under twice the radius leaves 0, which is a sphere.
      const float straight = std::max(0.0f, r.height - 2 * r.radius);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r.radius, straight);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r.radius, straight);
      return std::make_unique<btCapsuleShape>(r.radius, straight);
    }
    case Collider::Shape::Cylinder: {
      const Round r = scaledRound(c._size.x, c._size.y, axis, scale);
      const float halfHeight = std::max(1e-4f, r.height * 0.5f);
      glm::vec3 half(r.radius);
      // The radius fills all three half sizes, then the one along the axis is replaced by half the
      // height.
      half[axis] = halfHeight;
      std::unique_ptr<btCylinderShape> cyl;
      if (axis == 0)
        cyl = std::make_unique<btCylinderShapeX>(toBt(half));
      else if (axis == 2)
        cyl = std::make_unique<btCylinderShapeZ>(toBt(half));
      else
        cyl = std::make_unique<btCylinderShape>(toBt(half));
      cyl->setMargin(marginFor(std::min(r.radius, halfHeight)));
      return cyl;
    }
    case Collider::Shape::Plane:
      // The local y = 0 plane facing up; size and scale play no part.
      return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  }
  return std::make_unique<btEmptyShape>();
}

// ---- Collider -------------------------------------------------------------------

Collider::~Collider() { PhysicsWorld::current().drop(*this); }

void Collider::onEnable() { PhysicsWorld::current().attach(*this); }
void Collider::onDisable() { PhysicsWorld::current().detach(*this); }
void Collider::changed() { PhysicsWorld::current().reattach(*this); }

void Collider::setTrigger(bool trigger) {
  // An unchanged value returns early, which spares a needless reattach.
  if (_trigger == trigger) return;
  _trigger = trigger;
  changed();
}

void Collider::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    log::warning("Collider layer out of range 0..31, clamped");
    layer = std::clamp(layer, 0, 31);
  }
  // Compared after clamping, so asking for 40 on a collider already at 31 does nothing more than
  // warn.
  if (_layer == layer) return;
  _layer = layer;
  changed();
}

void Collider::setMaterial(const PhysicsMaterial& m) {
  _material = m;
  changed();
}

void Collider::setCenter(const glm::vec3& c) {
  _center = c;
  changed();
}

Rigidbody* Collider::attachedRigidbody() const {
  // A recorded owner is preferred; without one the body is looked up from the game object.
  return _owner ? _owner : PhysicsWorld::attachedRigidbody(gameObject());
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  const glm::vec3 s = t.lossyScale();
  const glm::mat3 rot = glm::mat3_cast(t.rotation());
  // The centre offset is local, so it is scaled, then rotated, then moved to the object's
  // position.
  const glm::vec3 c = t.position() + rot * (_center * s);
  const int axis = std::clamp(_axis, 0, 2);
  glm::vec3 ext(0);
  switch (_shape) {
    case Shape::Sphere:
      ext = glm::vec3(_size.x * maxAbs(s));
      break;
    case Shape::Box: {
      // Each world extent sums what the three rotated half sizes contribute. A box with half sizes
      // of 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
      const glm::vec3 half = glm::abs(_size * s) * 0.5f;
      for (int i = 0; i < 3; ++i)  // glm is column-major: rot[j][i] is row i, column j
        ext[i] = std::abs(rot[0][i]) * half.x + std::abs(rot[1][i]) * half.y + std::abs(rot[2][i]) * half.z;
      break;
    }
    case Shape::Capsule: {
      const Round r = scaledRound(_size.x, _size.y, axis, s);
      const float halfStraight = std::max(0.0f, r.height * 0.5f - r.radius);
      // The extent of the turned centre segment, widened by the radius on every side.
      ext = glm::abs(rot[axis]) * halfStraight + glm::vec3(r.radius);
      break;
    }
    case Shape::Cylinder: {
      const Round r = scaledRound(_size.x, _size.y, axis, s);
      const glm::vec3 a = rot[axis];
      // Adds the half height along the axis to the reach of the end disc, which is radius * sqrt(1
      // - a²) in each direction. Upright, that gives the radius in x and z and half the height in
      // y. The max keeps a rounding error just above 1 from producing a NaN.
      for (int i = 0; i < 3; ++i)
        ext[i] = std::abs(a[i]) * r.height * 0.5f + r.radius * std::sqrt(std::max(0.0f, 1.0f - a[i] * a[i]));
      break;
    }
    case Shape::Plane: {
      const float inf = std::numeric_limits<float>::infinity();
      // Unbounded in every direction, however the plane is turned.
      return {glm::vec3(-inf), glm::vec3(inf)};
    }
  }
  return {c - ext, c + ext};
}

void SphereCollider::setRadius(float r) {
  _size.x = r;
  changed();
}

void BoxCollider::setSize(const glm::vec3& s) {
  _size = s;
  changed();
}

void CapsuleCollider::setRadius(float r) {
  _size.x = r;
  changed();
}
void CapsuleCollider::setHeight(float h) {
  _size.y = h;
  changed();
}
void CapsuleCollider::setDirection(int axis) {
  // Values outside 0..2 (x, y, z) go to the nearest end, so 5 becomes 2.
  _axis = std::clamp(axis, 0, 2);
  changed();
}

void CylinderCollider::setRadius(float r) {
  _size.x = r;
  changed();
}
void CylinderCollider::setHeight(float h) {
  _size.y = h;
  changed();
}
void CylinderCollider::setAxis(int axis) {
  _axis = std::clamp(axis, 0, 2);
  changed();
}

}  // namespace tc
