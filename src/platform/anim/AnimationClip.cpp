/*
 * Holds a clip as tracks named by bone and turns a time in seconds into a local pose. The key
 * setters do the preparation once, sorting keys and settling tangents or quaternion signs, so
 * sampling only has to search and interpolate. Sampling wraps or clamps the time, resets the pose,
 * then lets each track whose bone the skeleton knows overwrite its keyed channels.
 */
#include <algorithm>
#include <cmath>

#include "platform/anim/Anim.h"

namespace tc {

void BoneTrack::sample(float t, BoneTransform& local) const {
  if (hasPosition()) {
    // An axis without keys keeps its current value.
    for (int a = 0; a < 3; ++a)
      if (!position[size_t(a)].empty()) local.position[a] = position[size_t(a)].evaluate(t);
  }
  if (rotation.empty()) return;
  auto it =
      std::upper_bound(rotation.begin(), rotation.end(), t, [](float x, const RotationKey& k) { return x < k.time; });
  if (it == rotation.begin()) {
    local.rotation = rotation.front().value;
  } else if (it == rotation.end()) {
    local.rotation = rotation.back().value;
  } else {
    // Here a.time <= t < b.time, so the divisor is positive even when keys share a time. Keys at 0
    // and 2 sampled at 0.5 give s = 0.25.
    const RotationKey& a = *(it - 1);
    const RotationKey& b = *it;
    const float s = (t - a.time) / (b.time - a.time);
    local.rotation = glm::normalize(glm::slerp(a.value, b.value, s));
  }
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)), _length(length), _loop(loop) {}

BoneTrack& AnimationClip::track(std::string_view bone) {
  for (BoneTrack& t : _tracks)
    if (t.bone == bone) return t;
  _tracks.push_back({});
  _tracks.back().bone = std::string(bone);
  return _tracks.back();
}

const BoneTrack* AnimationClip::findTrack(std::string_view bone) const {
  for (const BoneTrack& t : _tracks)
    if (t.bone == bone) return &t;
  return nullptr;
}

void AnimationClip::setPositionKeys(std::string_view bone, std::span<const VectorKey> keys) {
  BoneTrack& t = track(bone);
  for (int a = 0; a < 3; ++a) {
    std::vector<Keyframe> k;
    k.reserve(keys.size());
    // Zero tangents are placeholders: slopes need neighbours in time order, which exist only once
    // the curve's constructor has sorted the keys.
    for (const VectorKey& key : keys) k.push_back({key.time, key.value[a], 0.0f, 0.0f});
    t.position[size_t(a)] = AnimationCurve(std::move(k));
    t.position[size_t(a)].setAutoTangents();
  }
}

void AnimationClip::setRotationKeys(std::string_view bone, std::span<const RotationKey> keys) {
  BoneTrack& t = track(bone);
  t.rotation.assign(keys.begin(), keys.end());
  std::stable_sort(t.rotation.begin(), t.rotation.end(),
                   [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
  // Keep neighbours in one hemisphere so slerp takes the short way.
  for (size_t i = 0; i < t.rotation.size(); ++i) {
    glm::quat& q = t.rotation[i].value;
    q = glm::normalize(q);
    // The previous key may itself have been flipped already, so the sign choice carries along the
    // whole track.
    if (i > 0 && glm::dot(t.rotation[i - 1].value, q) < 0.0f) q = -q;
  }
}

void AnimationClip::setEulerKeys(std::string_view bone, std::span<const VectorKey> degrees) {
  std::vector<RotationKey> keys;
  keys.reserve(degrees.size());
  for (const VectorKey& k : degrees) keys.push_back({k.time, quatFromEulerDegrees(k.value)});
  setRotationKeys(bone, keys);
}

float AnimationClip::localTime(float seconds) const {
  if (_length <= 0.0f) return 0.0f;
  if (_loop) {
    // fmod keeps the sign of its first argument: with length 2, -0.5 stays -0.5 and becomes 1.5
    // below. A looping clip at exactly its length is back at 0.
    const float t = std::fmod(seconds, _length);
    return t < 0.0f ? t + _length : t;
  }
  return std::clamp(seconds, 0.0f, _length);
}

void AnimationClip::sample(float seconds, Pose& pose) const {
  if (!pose.skeleton) return;
  // Must come before the tracks, which leave channels without keys as they find them.
  pose.setBind(*pose.skeleton);
  const float t = localTime(seconds);
  for (const BoneTrack& track : _tracks) {
    const int bone = pose.skeleton->findBone(track.bone);
    if (bone >= 0) track.sample(t, pose.bones[size_t(bone)]);
  }
}

}  // namespace tc
