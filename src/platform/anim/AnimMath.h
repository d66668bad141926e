#pragma once
// Small math shared by the animation files (internal).
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "platform/anim/Anim.h"

namespace tc::anim {

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// A time's place in [0, 1) on a loop, or clamped to [0, 1] on a single play.
inline float cycleFraction(double normalized, bool loop) {
  if (loop) return float(normalized - std::floor(normalized));
  return float(normalized < 0.0 ? 0.0 : (normalized > 1.0 ? 1.0 : normalized));
}

// The turn about y contained in q (its twist about the parent's y axis).
inline glm::quat yawOf(const glm::quat& q) {
  const float len = std::sqrt(q.w * q.w + q.y * q.y);
  if (len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);  // a half turn about a flat axis
  return glm::quat(q.w / len, 0.0f, q.y / len, 0.0f);
}

// Shortest-arc rotation taking direction a onto direction b (unit vectors).
inline glm::quat rotationBetween(const glm::vec3& a, const glm::vec3& b) {
  const float d = glm::dot(a, b);
  if (d < -0.999999f) {
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(glm::vec3(0, 1, 0), a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

// Weighted mean of bone poses: positions averaged, rotations summed in one
// hemisphere and normalised (nlerp). Sized once; adding allocates nothing.
class PoseAccumulator {
 public:
  void resize(size_t bones) {
    _position.assign(bones, glm::vec3(0.0f));
    _rotation.assign(bones, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    _weight = 0.0f;
  }
  void clear() {
    for (auto& p : _position) p = glm::vec3(0.0f);
    for (auto& r : _rotation) r = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    _weight = 0.0f;
  }
  void add(std::span<const BoneTransform> pose, float w) {
    if (w <= 0.0f) return;
    for (size_t i = 0; i < _position.size(); ++i) {
      _position[i] += pose[i].position * w;
      const glm::quat& q = pose[i].rotation;
      _rotation[i] += (glm::dot(_rotation[i], q) < 0.0f ? -w : w) * q;
    }
    _weight += w;
  }
  float weight() const { return _weight; }
  // Writes the mean into `out`, whose scale channel is left alone; bind is
  // used when nothing was added.
  void resolve(std::span<const Bone> bind, std::span<BoneTransform> out) const {
    for (size_t i = 0; i < _position.size(); ++i) {
      const float len2 = glm::dot(_rotation[i], _rotation[i]);
      if (_weight <= 0.0f || len2 < 1e-12f) {
        out[i].position = bind[i].bind.position;
        out[i].rotation = bind[i].bind.rotation;
        continue;
      }
      out[i].position = _position[i] / _weight;
      out[i].rotation = _rotation[i] * (1.0f / std::sqrt(len2));
    }
  }

 private:
  std::vector<glm::vec3> _position;
  std::vector<glm::quat> _rotation;
  float _weight = 0.0f;
};

}  // namespace tc::anim
