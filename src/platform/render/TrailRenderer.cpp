/*
 * Records where an object has been as time-stamped points and turns them into a strip of triangles
 * facing the eye. lateUpdate drops points that have outlived the trail and adds new ones at the
 * back, so the list stays oldest first. buildRibbon only reads that list and appends to the
 * caller's three arrays in step, six vertices for each segment.
 */
#include <algorithm>

#include "platform/render/Registry.h"
#include "platform/render/Render.h"

namespace tc {

TrailRenderer::TrailRenderer() { detail::enroll(this); }
TrailRenderer::~TrailRenderer() { detail::withdraw(this); }

const std::vector<TrailRenderer*>& TrailRenderer::all() { return detail::registry<TrailRenderer>(); }

void TrailRenderer::clear() { _points.clear(); }

void TrailRenderer::onEnable() {
  // A trail switched back on starts where its object is, not where it was left.
  _points.clear();
}

void TrailRenderer::lateUpdate() {
  if (time <= 0) {
    _points.clear();
    return;
  }
  const double now = Time::time();
  // Stops at the first point still young enough, which relies on the list being in time order.
  const auto expired =
      std::find_if(_points.begin(), _points.end(), [&](const Point& p) { return now - p.time <= time; });
  _points.erase(_points.begin(), expired);
  if (!emitting) return;
  const glm::vec3 p = transform().position();
  // Distance is measured from the last kept point, not the last frame, so slow movement still adds
  // up to a new point.
  if (_points.empty() || glm::distance(_points.back().position, p) >= minVertexDistance) _points.push_back({p, now});
}

void TrailRenderer::buildRibbon(const glm::vec3& eye, const glm::vec3& head, std::vector<glm::vec3>& positions,
                                std::vector<glm::vec4>& colors, std::vector<glm::vec2>& uvs) const {
  if (_points.empty() || time <= 0) return;
  const double now = Time::time();
  // Oldest first, then the object itself while emitting.
  std::vector<glm::vec3> p;
  std::vector<float> age;  // 0 at the head, 1 at the end of life
  p.reserve(_points.size() + 1);
  for (const Point& q : _points) {
    p.push_back(q.position);
    age.push_back(std::clamp(float((now - q.time) / time), 0.0f, 1.0f));
  }
  // A head on top of the newest point is left out, as that segment would have no direction.
  if (emitting && glm::distance(p.back(), head) > 1e-4f) {
    p.push_back(head);
    age.push_back(0);
  }
  if (p.size() < 2) return;
  std::vector<glm::vec3> left(p.size()), right(p.size());
  std::vector<glm::vec4> tint(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    // Spans both neighbours, or one at either end, so adjoining segments share an edge without a
    // gap.
    const glm::vec3 along = p[std::min(i + 1, p.size() - 1)] - p[i == 0 ? 0 : i - 1];
    glm::vec3 side = glm::cross(along, eye - p[i]);
    const float len = glm::length(side);
    // Looking straight along the trail makes the cross product vanish, and dividing by its length
    // would give NaN.
    side = len > 1e-8f ? side / len : glm::vec3(0, 1, 0);
    const float w = glm::mix(startWidth, endWidth, age[i]) * 0.5f;
    left[i] = p[i] - side * w;
    right[i] = p[i] + side * w;
    tint[i] = glm::mix(startColor, endColor, age[i]);
  }
  const float n = float(p.size() - 1);
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    // u runs from the oldest point (0) to the head (1).
    const float u0 = float(i) / n, u1 = float(i + 1) / n;
    // Two triangles per segment: three points give 12 vertices, with u at 0, 0.5 and 1.
    const glm::vec3 q[6] = {left[i], left[i + 1], right[i + 1], left[i], right[i + 1], right[i]};
    const glm::vec4 c[6] = {tint[i], tint[i + 1], tint[i + 1], tint[i], tint[i + 1], tint[i]};
    const glm::vec2 t[6] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 0}, {u1, 1}, {u0, 1}};
    positions.insert(positions.end(), q, q + 6);
    colors.insert(colors.end(), c, c + 6);
    uvs.insert(uvs.end(), t, t + 6);
  }
}

}  // namespace tc
