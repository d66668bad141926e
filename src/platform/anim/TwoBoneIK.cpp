#include <algorithm>
#include <cmath>

#include "platform/anim/AnimMath.h"

namespace tc {
namespace {

constexpr float kTiny = 1e-6f;  // metres

glm::vec3 anyPerpendicular(const glm::vec3& axis) {
  const glm::vec3 other = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(axis, other));
}

// The part of v across axis (unit), or zero when v runs along it.
glm::vec3 across(const glm::vec3& v, const glm::vec3& axis) { return v - axis * glm::dot(v, axis); }

}  // namespace

TwoBoneIKResult twoBoneIK(const glm::vec3& root, const glm::vec3& mid, const glm::vec3& end, const glm::vec3& goal,
                          const glm::vec3& pole, float weight) {
  TwoBoneIKResult r;
  r.mid = mid;
  r.end = end;
  const float w = std::isnan(weight) ? 0.0f : anim::clamp01(weight);
  const float upperLen = glm::length(mid - root);
  const float lowerLen = glm::length(end - mid);
  if (w <= 0.0f || upperLen < kTiny || lowerLen < kTiny) return r;

  // Aim along root -> goal; fall back on the current reach for a goal on the root.
  glm::vec3 toGoal = goal - root;
  float dist = glm::length(toGoal);
  glm::vec3 axis;
  if (dist > kTiny) {
    axis = toGoal / dist;
  } else if (glm::length(end - root) > kTiny) {
    axis = glm::normalize(end - root);
  } else {
    axis = glm::normalize(mid - root);
  }
  dist = std::clamp(dist, std::abs(upperLen - lowerLen), upperLen + lowerLen);

  // Law of cosines for the angle at the root between the upper bone and the axis.
  float cosA = 0.0f;
  if (dist > kTiny)
    cosA =
        std::clamp((upperLen * upperLen + dist * dist - lowerLen * lowerLen) / (2.0f * upperLen * dist), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));

  // The bend plane: toward the pole, else the current elbow, else anything.
  glm::vec3 bend = across(pole - root, axis);
  if (glm::length(bend) < kTiny) bend = across(mid - root, axis);
  bend = glm::length(bend) < kTiny ? anyPerpendicular(axis) : glm::normalize(bend);

  const glm::vec3 newMid = root + upperLen * (cosA * axis + sinA * bend);
  const glm::vec3 newEnd = root + axis * dist;
  const glm::quat upper = anim::rotationBetween(glm::normalize(mid - root), glm::normalize(newMid - root));
  const glm::vec3 lowerNow = upper * glm::normalize(end - mid);
  glm::vec3 lowerWanted = newEnd - newMid;
  lowerWanted = glm::length(lowerWanted) > kTiny ? glm::normalize(lowerWanted) : lowerNow;
  const glm::quat lowerExtra = anim::rotationBetween(lowerNow, lowerWanted);

  // Partial weights turn part way, so the arm leaves its pose continuously.
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat upperW = w >= 1.0f ? upper : glm::normalize(glm::slerp(identity, upper, w));
  const glm::quat extraW = w >= 1.0f ? lowerExtra : glm::normalize(glm::slerp(identity, lowerExtra, w));
  r.upperRotation = upperW;
  r.lowerRotation = glm::normalize(extraW * upperW);
  r.mid = root + upperW * (mid - root);
  r.end = r.mid + r.lowerRotation * (end - mid);
  return r;
}

}  // namespace tc

namespace tc {
namespace {
float clampWeight(float w) { return std::isnan(w) ? 0.0f : anim::clamp01(w); }
}  // namespace

void IKGoals::setPosition(IKHand hand, const glm::vec3& p) { _goals[size_t(hand)].position = p; }
void IKGoals::setWeight(IKHand hand, float w) { _goals[size_t(hand)].weight = clampWeight(w); }
void IKGoals::setHintPosition(IKHand hand, const glm::vec3& p) { _goals[size_t(hand)].hint = p; }
void IKGoals::setHintWeight(IKHand hand, float w) { _goals[size_t(hand)].hintWeight = clampWeight(w); }

}  // namespace tc
