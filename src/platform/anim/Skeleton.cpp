/*
 * Builds a bone hierarchy and turns a pose's local transforms into model-space matrices. Bones sit
 * in one array with parents ahead of their children, which addBone enforces and modelMatrices
 * relies on to finish in a single forward pass. A Pose holds one local transform per bone, by the
 * same index, and starts from the bind transforms.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Anim.h"
#include "platform/log/Log.h"

namespace tc {

glm::quat quatFromEulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Applied to a vector, the rightmost factor acts first: z, then x, then y.
  return qy * qx * qz;
}

glm::mat4 BoneTransform::matrix() const {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  // Set after the scaling, so the translation stays unscaled: the result is translate * rotate *
  // scale.
  m[3] = glm::vec4(position, 1.0f);
  return m;
}

Pose::Pose(const Skeleton& s) { setBind(s); }

void Pose::setBind(const Skeleton& s) {
  // Keeps a pointer, not a copy, so the skeleton must stay at its address while the pose uses it.
  skeleton = &s;
  bones.resize(size_t(s.boneCount()));
  for (int i = 0; i < s.boneCount(); ++i) bones[size_t(i)] = s.bone(i).bind;
}

int Skeleton::addBone(std::string name, int parent, const BoneTransform& bind) {
  if (name.empty() || findBone(name) >= 0) {
    log::error("Skeleton: bone name '" + name + "' is empty or taken");
    return -1;
  }
  // A parent must already be in the array; -1 makes a root. With 3 bones, -1 to 2 pass.
  if (parent < -1 || parent >= boneCount()) {
    log::error("Skeleton: bone '" + name + "' has no parent " + std::to_string(parent));
    return -1;
  }
  _bones.push_back({std::move(name), parent, bind});
  return boneCount() - 1;
}

int Skeleton::addBone(std::string name, std::string_view parentName, const BoneTransform& bind) {
  const int parent = findBone(parentName);
  // An unknown parent name is an error here, so roots go through the index overload.
  if (parent < 0) {
    log::error("Skeleton: bone '" + name + "' has no parent '" + std::string(parentName) + "'");
    return -1;
  }
  return addBone(std::move(name), parent, bind);
}

// A linear scan: names are looked up when binding, not per frame.
int Skeleton::findBone(std::string_view name) const {
  for (size_t i = 0; i < _bones.size(); ++i)
    if (_bones[i].name == name) return int(i);
  return -1;
}

void Skeleton::modelMatrices(const Pose& pose, std::vector<glm::mat4>& out) const {
  out.resize(_bones.size());
  for (size_t i = 0; i < _bones.size(); ++i) {
    // Bones added after the pose was made have no entry in it and use their bind transform.
    const BoneTransform& local = i < pose.bones.size() ? pose.bones[i] : _bones[i].bind;
    const glm::mat4 m = local.matrix();
    const int p = _bones[i].parent;
    // The parent's index is lower, so its entry is already in model space.
    out[i] = p < 0 ? m : out[size_t(p)] * m;
  }
}

std::vector<glm::mat4> Skeleton::modelMatrices(const Pose& pose) const {
  std::vector<glm::mat4> out;
  modelMatrices(pose, out);
  return out;
}

}  // namespace tc
