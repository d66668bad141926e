#pragma once
// Shared builders and comparisons for the animation tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/Anim.h"
#include "platform/log/Log.h"

namespace tc::test {

inline ::testing::AssertionResult vecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-5f) {
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << "), distance " << glm::length(a - b);
}

// Equal as rotations (q and -q are the same turn).
inline ::testing::AssertionResult quatNear(const glm::quat& a, const glm::quat& b, float tolDegrees = 0.01f) {
  // atan2 of the relative turn keeps precision for tiny angles (acos does not).
  const glm::quat rel = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
  const float angle = glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(rel.x, rel.y, rel.z)), std::abs(rel.w)));
  if (angle <= tolDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

inline glm::quat yawDegrees(float deg) { return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0)); }

inline BoneTransform at(glm::vec3 p, glm::quat r = glm::quat(1, 0, 0, 0)) {
  BoneTransform t;
  t.position = p;
  t.rotation = r;
  return t;
}

// A 16-bone humanoid in model space: y up, z forward, the character's left at -x.
// Arms hang slightly bent so they carry a bend plane of their own.
inline std::shared_ptr<Skeleton> humanoid() {
  auto s = std::make_shared<Skeleton>();
  s->addBone("Root", -1, at({0, 0, 0}));
  s->addBone("Hips", "Root", at({0, 1.0f, 0}));
  s->addBone("Spine", "Hips", at({0, 0.1f, 0}));
  s->addBone("Chest", "Spine", at({0, 0.2f, 0}));
  s->addBone("Neck", "Chest", at({0, 0.2f, 0}));
  s->addBone("Head", "Neck", at({0, 0.1f, 0}));
  s->addBone("LeftShoulder", "Chest", at({-0.1f, 0.15f, 0}));
  s->addBone("LeftArm", "LeftShoulder", at({-0.1f, 0, 0}));
  s->addBone("LeftForeArm", "LeftArm", at({0, -0.28f, -0.03f}));
  s->addBone("LeftHand", "LeftForeArm", at({0, -0.25f, 0.03f}));
  s->addBone("RightShoulder", "Chest", at({0.1f, 0.15f, 0}));
  s->addBone("RightArm", "RightShoulder", at({0.1f, 0, 0}));
  s->addBone("RightForeArm", "RightArm", at({0, -0.28f, -0.03f}));
  s->addBone("RightHand", "RightForeArm", at({0, -0.25f, 0.03f}));
  s->addBone("LeftUpLeg", "Hips", at({-0.1f, -0.05f, 0}));
  s->addBone("RightUpLeg", "Hips", at({0.1f, -0.05f, 0}));
  return s;
}

inline ArmChain leftArm() { return {"LeftArm", "LeftForeArm", "LeftHand"}; }
inline ArmChain rightArm() { return {"RightArm", "RightForeArm", "RightHand"}; }

// A clip holding one bone at a fixed local position and/or yaw.
inline std::shared_ptr<AnimationClip> holdClip(const std::string& name, const std::string& bone, glm::vec3 position,
                                               float yaw, float length = 1.0f, bool loop = true) {
  auto c = std::make_shared<AnimationClip>(name, length, loop);
  const VectorKey pos[] = {{0.0f, position}, {length, position}};
  const VectorKey rot[] = {{0.0f, {0, yaw, 0}}, {length, {0, yaw, 0}}};
  c->setPositionKeys(bone, pos);
  c->setEulerKeys(bone, rot);
  return c;
}

// A clip moving one bone's local x linearly from `from` to `to` over its length.
inline std::shared_ptr<AnimationClip> rampClip(const std::string& name, const std::string& bone, float from, float to,
                                               float length = 1.0f, bool loop = true) {
  auto c = std::make_shared<AnimationClip>(name, length, loop);
  BoneTrack& t = c->track(bone);
  t.position[0] = AnimationCurve::linear(0.0f, from, length, to);
  return c;
}

inline glm::vec3 modelPosition(const Skeleton& s, const Pose& p, const std::string& bone) {
  const auto m = s.modelMatrices(p);
  return glm::vec3(m[size_t(s.findBone(bone))][3]);
}

// A captured line at `level` containing `fragment`.
inline bool logged(const log::Capture& c, log::Level level, std::string_view fragment) {
  for (const log::Line& l : c.lines())
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

inline std::string dataDir() { return std::string(TC_SOURCE_DIR) + "/tests/platform/anim/data"; }

}  // namespace tc::test
