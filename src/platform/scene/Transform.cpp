/*
 * Keeps a tree of positions, rotations and scales and converts between local and world space. The
 * local values are the source; the world matrix is a cache that localToWorld() rebuilds on demand
 * from the parent's matrix. Setters write local values and then call markDirty(), which flags the
 * whole subtree, so a change that skipped it would leave stale matrices below. World rotation and
 * scale are multiplied up the parent chain instead of being read out of the cached matrix.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/scene/Scene.h"

namespace tc {
namespace {

float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative such as -1e-9 plus 360 rounds to exactly 360.0f; this step turns that into 0
  // and keeps the result in [0, 360).
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Bounds Bounds::transformed(const glm::mat4& m) const {
  // Each axis of the matrix moves the box's extents by its absolute value.
  const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1));
  const glm::vec3 e = extents();
  glm::vec3 r(0);
  // A quarter turn about z sends extents (1, 2, 3) to (2, 1, 3). Without abs, negative matrix
  // entries would shrink the box.
  for (int i = 0; i < 3; ++i) r += glm::abs(glm::vec3(m[i])) * e[i];
  return {c - r, c + r};
}

glm::quat eulerToQuat(const glm::vec3& deg) {
  const glm::vec3 r = glm::radians(deg);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // On a vector, z turns first, then x, then y. quatToEuler() unpacks the same order, so the two
  // must change together.
  return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& q) {
  // R = Ry Rx Rz; glm matrices are column-major (m[col][row]).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold z into y
    // With x near 90 or -90 degrees, y and z turn about the same axis, so only their combined
    // angle can be recovered.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

void Transform::markDirty() {
  ++_version;
  if (_worldDirty) {
    // Descendants of a dirty transform are dirty already; still bump versions.
    for (Transform* c : _children) c->markDirty();
    return;
  }
  _worldDirty = true;
  for (Transform* c : _children) c->markDirty();
}

const glm::mat4& Transform::localToWorld() const {
  if (_worldDirty) {
    glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1), _localScale);
    // The recursion stops at the first clean ancestor. Cleaning a child cleans its ancestors
    // first, so a clean node has no dirty ancestor, which markDirty() relies on.
    _world = _parent ? _parent->localToWorld() * local : local;
    _worldDirty = false;
  }
  return _world;
}

// Works like localToWorld() but lets an override on this node or an ancestor replace the chain
// from there up. It rebuilds the product on each call, because the cached matrix knows nothing of
// overrides.
glm::mat4 Transform::renderMatrix() const {
  if (_hasRenderOverride) return _renderOverride;
  if (!_parent) return localToWorld();
  const glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(glm::mat4(1), _localScale);
  return _parent->renderMatrix() * local;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent || parent == this) return;
  for (Transform* p = parent; p; p = p->_parent)
    if (p == this) return;  // would make a cycle
  // The world pose must be read before relinking, since afterwards these calls would go through
  // the new parent.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  if (_parent) std::erase(_parent->_children, this);
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  if (worldPositionStays) {
    const glm::vec3 ps = _parent ? _parent->lossyScale() : glm::vec3(1);
    // The new local values are the old world pose seen from the new parent. With
    // worldPositionStays false the local values stay and the object moves with its new parent.
    _localPosition = _parent ? _parent->inverseTransformPoint(wp) : wp;
    _localRotation = _parent ? glm::inverse(_parent->rotation()) * wr : wr;
    _localScale = ws / ps;
  }
  _worldDirty = false;  // force the full walk below
  markDirty();
  _owner.refreshActive(_parent ? _parent->_owner.activeInHierarchy() : true);
}

// Looks at direct children only; the first match in child order wins, and null means none.
Transform* Transform::find(std::string_view childName) const {
  for (Transform* c : _children)
    if (c->_owner.name() == childName) return c;
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(_localRotation); }

void Transform::setLocalPosition(const glm::vec3& p) {
  _localPosition = p;
  markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
  _localRotation = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
  _localScale = s;
  markDirty();
}
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(eulerToQuat(d)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
  glm::quat q = _localRotation;
  // Only rotations are multiplied, so scale in the chain cannot distort the result.
  for (const Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
  return q;
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = _localScale;
  // A per-axis product that ignores rotation between levels, so it is only approximate when a
  // turned child sits under a non-uniform scale.
  for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
  return s;
}

void Transform::setPosition(const glm::vec3& p) {
  _localPosition = _parent ? glm::vec3(glm::inverse(_parent->localToWorld()) * glm::vec4(p, 1)) : p;
  markDirty();
}

void Transform::setRotation(const glm::quat& q) {
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * q : q);
  markDirty();
}

void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setPosition(p);
  setRotation(q);
}

// The w of 1 makes translation count. The direction methods below use rotation alone, so they keep
// a vector's length.
glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 f = target - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it is.
  if (glm::dot(f, f) < 1e-12f) return;
  f = glm::normalize(f);
  glm::vec3 up = worldUp;
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // Left-handed basis: right = up x forward.
  const glm::vec3 r = glm::normalize(glm::cross(up, f));
  // Recomputed so that the three axes are perpendicular even when worldUp is tilted. Forward (0,
  // 0, 1) with up (0, 1, 0) gives right (1, 0, 0), the identity rotation.
  const glm::vec3 u = glm::cross(f, r);
  setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace tc
