/*
 * Turns an object to face its target after the frame's regular updates, at once or by easing,
 * using a look rotation built from a forward and an up vector.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/Render.h"

namespace tc {

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 u = glm::dot(up, up) > 0 ? glm::normalize(up) : glm::vec3(0, 1, 0);
  // With up almost parallel to forward the cross product below would vanish, so an axis well away
  // from forward replaces it.
  if (std::abs(glm::dot(f, u)) > 0.9999f) u = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  // Left-handed basis, as Transform::lookAt: right = up x forward.
  const glm::vec3 r = glm::normalize(glm::cross(u, f));
  return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

void LookAtFollower::lateUpdate() {
  GameObject* t = target.get();
  if (!t) return;
  const glm::vec3 to = t->transform().position() - transform().position();
  if (glm::dot(to, to) < 1e-12f) return;
  const glm::quat want = lookRotation(to);
  if (!smooth) {
    transform().setRotation(want);
    return;
  }
  // The clamp stops a long frame from turning past the target: damping 5 over 0.3 s would give
  // 1.5.
  const float k = std::clamp(Time::deltaTime() * damping, 0.0f, 1.0f);
  transform().setRotation(glm::slerp(transform().rotation(), want, k));
}

}  // namespace tc
