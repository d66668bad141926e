#include <algorithm>

#include "platform/tween/Tween.h"

namespace tc {
namespace {
// Chords per segment for the arc-length table: enough that a camera flight's
// speed stays even to well under a percent on the curves we fly.
constexpr size_t kSamples = 32;
}  // namespace

TweenPath::TweenPath(std::vector<glm::vec3> points) : _points(std::move(points)) {
  if (_points.size() < 2) return;
  const size_t segments = _points.size() - 1;
  _cumulative.reserve(segments * kSamples + 1);
  _cumulative.push_back(0);
  glm::vec3 last = _points.front();
  for (size_t s = 0; s < segments; ++s)
    for (size_t k = 1; k <= kSamples; ++k) {
      const glm::vec3 p = segmentPoint(s, float(k) / kSamples);
      _cumulative.push_back(_cumulative.back() + glm::length(p - last));
      last = p;
    }
}

glm::vec3 TweenPath::segmentPoint(size_t i, float t) const {
  const size_t n = _points.size();
  const glm::vec3 p1 = _points[i];
  const glm::vec3 p2 = _points[i + 1];
  // Past either end, mirror the neighbour so the curve leaves and arrives straight.
  const glm::vec3 p0 = i > 0 ? _points[i - 1] : 2.0f * p1 - p2;
  const glm::vec3 p3 = i + 2 < n ? _points[i + 2] : 2.0f * p2 - p1;
  const float t2 = t * t, t3 = t2 * t;
  // At t = 0 every term but 2 p1 vanishes, so the curve sits exactly on the point.
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

glm::vec3 TweenPath::pointAt(float u) const {
  if (_points.empty()) return glm::vec3(0);
  const float total = length();
  if (u <= 0 || total <= 0) return _points.front();
  if (u >= 1) return _points.back();
  const float s = u * total;
  const auto it = std::upper_bound(_cumulative.begin(), _cumulative.end(), s);
  const size_t j = std::min<size_t>(size_t(it - _cumulative.begin()) - 1, _cumulative.size() - 2);
  const float span = _cumulative[j + 1] - _cumulative[j];
  const float frac = span > 0 ? std::clamp((s - _cumulative[j]) / span, 0.0f, 1.0f) : 0.0f;
  return segmentPoint(j / kSamples, (float(j % kSamples) + frac) / kSamples);
}

float TweenPath::parameterOf(size_t index) const {
  if (_points.size() < 2 || index == 0) return 0;
  if (index >= _points.size() - 1) return 1;
  const float total = length();
  if (total <= 0) return 0;
  return _cumulative[index * kSamples] / total;
}

}  // namespace tc
