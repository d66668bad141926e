/*
 * Evaluates a scalar curve as cubic Hermite segments between keys, holding the first and last
 * values outside them. The constructor and addKey both keep keys in time order, which the binary
 * search in evaluate relies on. Tangents are slopes in value per unit of time, and adding a key
 * does not refresh those of its neighbours.
 */
#include <algorithm>

#include "platform/anim/Anim.h"

namespace tc {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // With both tangents equal to the chord's slope the cubic reduces to a straight line. Equal
  // times would divide by zero, so they get slope 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::addKey(const Keyframe& key) {
  auto at =
      std::upper_bound(_keys.begin(), _keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  // Goes in after keys of the same time, so the newest one wins from that time on.
  _keys.insert(at, key);
}

void AnimationCurve::setAutoTangents(size_t i) {
  if (i >= _keys.size()) return;
  float slope = 0.0f;
  // End keys stay flat. An inner key takes the slope between its neighbours: (0, 0) and (2, 4)
  // give 2, whatever its own value.
  if (i > 0 && i + 1 < _keys.size()) {
    const Keyframe& a = _keys[i - 1];
    const Keyframe& b = _keys[i + 1];
    if (b.time > a.time) slope = (b.value - a.value) / (b.time - a.time);
  }
  _keys[i].inTangent = slope;
  _keys[i].outTangent = slope;
}

void AnimationCurve::setAutoTangents() {
  for (size_t i = 0; i < _keys.size(); ++i) setAutoTangents(i);
}

float AnimationCurve::evaluate(float t) const {
  if (_keys.empty()) return 0.0f;
  // First key strictly after t; keys at equal times resolve to the later one.
  auto it = std::upper_bound(_keys.begin(), _keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  if (it == _keys.begin()) return _keys.front().value;
  if (it == _keys.end()) return _keys.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  const float span = b.time - a.time;  // > 0: a.time <= t < b.time
  const float s = (t - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time while s runs from 0 to 1, hence the factor span. With flat
  // tangents from 0 to 1, s = 0.25 gives 0.15625.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace tc
