/*
 * Works out how much each child of a blend contributes for given parameter values, and from that
 * how long a motion lasts. The factories build a tree whose leaves are clips. childWeights()
 * copies the children's thresholds or positions into a flat array and hands it to the weight
 * function for the blend type; length() then uses those weights while it recurses. Weights share
 * the children's indices, and each weight function clears its output first. For finite input with
 * at least one child, they add up to 1.
 */
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/anim/Anim.h"

namespace tc {
namespace {

constexpr float kSamePoint = 1e-6f;  // parameter units

void zero(std::span<float> w) { std::fill(w.begin(), w.end(), 0.0f); }

// One-hot when the value sits on a child, so that child plays unblended.
bool snapToChild(std::span<const glm::vec2> positions, glm::vec2 value, std::span<float> w) {
  // Expects w to be cleared already and at least as long as positions. The first match wins, so a
  // second child at the same point stays at 0.
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::vec2 d = positions[i] - value;
    if (std::abs(d.x) <= kSamePoint && std::abs(d.y) <= kSamePoint) {
      w[i] = 1.0f;
      return true;
    }
  }
  return false;
}

// Positive when b lies less than half a turn counter-clockwise of a, zero when they are parallel.
float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Counter-clockwise angle from a to b, in [0, 2 pi).
float ccw(float a, float b) {
  const float twoPi = glm::two_pi<float>();
  // fmod keeps the sign of its input, so a negative result needs one turn added: from 3 to -3
  // gives -6, then about 0.28.
  float d = std::fmod(b - a, twoPi);
  if (d < 0.0f) d += twoPi;
  return d;
}

}  // namespace

void blendWeights1D(std::span<const float> thresholds, float value, std::span<float> w) {
  zero(w);
  const size_t n = std::min(thresholds.size(), w.size());
  if (n == 0) return;
  int lo = -1, hi = -1, lowest = 0;
  // The thresholds may come in any order: lo ends as the greatest one at or below the value, hi as
  // the smallest one above it. Strict comparisons keep the first of equal thresholds, so later
  // duplicates get 0.
  for (size_t i = 0; i < n; ++i) {
    const float t = thresholds[i];
    if (t < thresholds[size_t(lowest)]) lowest = int(i);
    if (t <= value && (lo < 0 || t > thresholds[size_t(lo)])) lo = int(i);
    if (t > value && (hi < 0 || t < thresholds[size_t(hi)])) hi = int(i);
  }
  if (lo < 0) {  // below every threshold (or NaN)
    w[size_t(lowest)] = 1.0f;
  } else if (hi < 0) {
    w[size_t(lo)] = 1.0f;
  } else {
    // hi is above the value and lo is not, so the divisor is positive. Thresholds 0, 2, 6 with
    // value 3 give f = 1/4 and weights 0, 0.75, 0.25.
    const float f = (value - thresholds[size_t(lo)]) / (thresholds[size_t(hi)] - thresholds[size_t(lo)]);
    w[size_t(lo)] = 1.0f - f;
    w[size_t(hi)] = f;
  }
}

void blendWeightsDirectional2D(std::span<const glm::vec2> positions, glm::vec2 p, std::span<float> w) {
  zero(w);
  const size_t n = std::min(positions.size(), w.size());
  if (n == 0) return;
  positions = positions.first(n);
  if (snapToChild(positions, p, w)) return;

  int centre = -1, directional = 0;
  for (size_t i = 0; i < n; ++i) {
    if (glm::dot(positions[i], positions[i]) < kSamePoint * kSamePoint) {
      // Only the first child at the origin acts as the centre; further ones keep weight 0.
      if (centre < 0) centre = int(i);
    } else {
      ++directional;
    }
  }
  auto isDirectional = [&](size_t i) { return glm::dot(positions[i], positions[i]) >= kSamePoint * kSamePoint; };
  if (directional == 0) {
    w[size_t(centre)] = 1.0f;
    return;
  }
  // Such a point has no usable direction. With no centre child, the others share equally, so four
  // of them get 0.25 each.
  if (glm::dot(p, p) < kSamePoint * kSamePoint || !std::isfinite(p.x) || !std::isfinite(p.y)) {
    if (centre >= 0) {
      w[size_t(centre)] = 1.0f;
    } else {
      for (size_t i = 0; i < n; ++i)
        if (isDirectional(i)) w[i] = 1.0f / float(directional);
    }
    return;
  }

  // The directions enclosing p: a at or clockwise of it, b counter-clockwise.
  const float angle = std::atan2(p.y, p.x);
  int a = -1, b = -1;
  float toA = 0.0f, toB = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    if (!isDirectional(i)) continue;
    const float ai = std::atan2(positions[i].y, positions[i].x);
    const float da = ccw(ai, angle);
    float db = ccw(angle, ai);
    // A child exactly in p's direction would be nearest on both sides. Counting it as a full turn
    // away here leaves b free for the next child round.
    if (db <= 0.0f) db = glm::two_pi<float>();
    if (a < 0 || da < toA) a = int(i), toA = da;
    if (b < 0 || db < toB) b = int(i), toB = db;
  }

  // Along one child's direction, or in a gap of half a turn or more: blend
  // the nearer child with the centre by how far p reaches along it.
  auto single = [&](int c) {
    const glm::vec2 pc = positions[size_t(c)];
    if (centre < 0) {
      w[size_t(c)] = 1.0f;
      return;
    }
    // With the child at (0, 2) and p at (0, 0.5), s is 0.25 and the centre gets 0.75. Past the
    // child s stays 1; facing away it is 0.
    const float s = std::clamp(glm::dot(p, pc) / glm::dot(pc, pc), 0.0f, 1.0f);
    w[size_t(c)] = s;
    w[size_t(centre)] += 1.0f - s;
  };
  // At half a turn det below reaches zero and beyond it turns negative, so the two-child solve
  // cannot be used. The small margin keeps det clear of zero.
  if (a == b || toA + toB >= glm::pi<float>() - 1e-4f) {
    single(toA <= toB ? a : b);
    return;
  }
  const glm::vec2 pa = positions[size_t(a)], pb = positions[size_t(b)];
  const float det = cross2(pa, pb);  // > 0: b lies less than half a turn ccw of a
  // Solves p = wa * pa + wb * pb. For pa (1, 0), pb (0, 1) and p (0.25, 0.5), det is 1, wa 0.25
  // and wb 0.5, which leaves 0.25 for the centre.
  float wa = std::max(0.0f, cross2(p, pb) / det);
  float wb = std::max(0.0f, cross2(pa, p) / det);
  const float sum = wa + wb;
  if (sum <= 0.0f) {
    single(a);
    return;
  }
  if (centre >= 0 && sum <= 1.0f) {
    w[size_t(centre)] = 1.0f - sum;
  } else {
    // Beyond the line between the two children, or without a centre, they share everything: p at
    // (2, 2) in that example gives 0.5 each.
    wa /= sum;
    wb /= sum;
  }
  w[size_t(a)] = wa;
  w[size_t(b)] = wb;
}

void blendWeightsFreeform2D(std::span<const glm::vec2> positions, glm::vec2 p, std::span<float> w) {
  zero(w);
  const size_t n = std::min(positions.size(), w.size());
  if (n == 0) return;
  positions = positions.first(n);
  if (snapToChild(positions, p, w)) return;
  float sum = 0.0f;
  // A child's weight drops from 1 at its own position to 0 as p moves level with another child;
  // the most limiting neighbour decides. With children at (0, 0) and (4, 0) and p at (1, 0), the
  // weights are 0.75 and 0.25.
  for (size_t i = 0; i < n; ++i) {
    float h = 1.0f;
    const glm::vec2 rel = p - positions[i];
    for (size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const glm::vec2 d = positions[j] - positions[i];
      const float len2 = glm::dot(d, d);
      // Children at the same point are skipped to avoid dividing by zero; they end up with equal
      // weights.
      if (len2 < kSamePoint * kSamePoint) continue;
      h = std::min(h, 1.0f - glm::dot(rel, d) / len2);
    }
    w[i] = std::max(h, 0.0f);
    if (!std::isfinite(w[i])) w[i] = 0.0f;
    sum += w[i];
  }
  if (sum > 0.0f) {
    for (size_t i = 0; i < n; ++i) w[i] /= sum;
    return;
  }
  // Reached when every weight came out as 0: the child closest to p then plays alone.
  size_t nearest = 0;
  float best = INFINITY;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 d = positions[i] - p;
    const float d2 = glm::dot(d, d);
    if (d2 < best) best = d2, nearest = i;
  }
  w[nearest] = 1.0f;
}

// A null clip is accepted; such a motion has length 0 and does not loop.
MotionPtr Motion::fromClip(std::shared_ptr<const AnimationClip> clip) {
  auto m = std::shared_ptr<Motion>(new Motion());
  m->_type = MotionType::Clip;
  m->_clip = std::move(clip);
  return m;
}

MotionPtr Motion::blend1D(std::string parameter, std::vector<ChildMotion> children) {
  auto m = std::shared_ptr<Motion>(new Motion());
  m->_type = MotionType::Blend1D;
  m->_parameterX = std::move(parameter);
  m->_children = std::move(children);
  return m;
}

MotionPtr Motion::blend2D(MotionType type, std::string parameterX, std::string parameterY,
                          std::vector<ChildMotion> children) {
  auto m = std::shared_ptr<Motion>(new Motion());
  // Any type other than Directional2D is stored as Freeform2D, so a node made here is always one
  // of the two 2D kinds.
  m->_type = type == MotionType::Directional2D ? type : MotionType::Freeform2D;
  m->_parameterX = std::move(parameterX);
  m->_parameterY = std::move(parameterY);
  m->_children = std::move(children);
  return m;
}

// One looping child at any depth is enough, whatever its current weight.
bool Motion::isLooping() const {
  if (_type == MotionType::Clip) return _clip && _clip->isLooping();
  return std::any_of(_children.begin(), _children.end(),
                     [](const ChildMotion& c) { return c.motion && c.motion->isLooping(); });
}

// Entries of out beyond the last child stay 0, and y is ignored for 1D blends. A clip has no
// children, so it leaves out all zeros.
void Motion::childWeights(float x, float y, std::span<float> out) const {
  const size_t n = std::min(out.size(), _children.size());
  std::fill(out.begin(), out.end(), 0.0f);
  if (n == 0) return;
  if (_type == MotionType::Blend1D) {
    std::vector<float> thresholds(n);
    for (size_t i = 0; i < n; ++i) thresholds[i] = _children[i].threshold;
    blendWeights1D(thresholds, x, out.first(n));
    return;
  }
  std::vector<glm::vec2> positions(n);
  for (size_t i = 0; i < n; ++i) positions[i] = _children[i].position;
  if (_type == MotionType::Directional2D)
    blendWeightsDirectional2D(positions, {x, y}, out.first(n));
  else
    blendWeightsFreeform2D(positions, {x, y}, out.first(n));
}

// A weighted average of the children's lengths: clips of 1 s and 2 s at weights 0.75 and 0.25 give
// 1.25 s. Nested blends ask the same source for their own parameters, and without a source every
// parameter counts as 0. A child with no motion adds nothing, and the other weights are not scaled
// up.
float Motion::length(const ParameterSource& parameters) const {
  if (_type == MotionType::Clip) return _clip ? _clip->length() : 0.0f;
  std::vector<float> w(_children.size());
  const float x = parameters ? parameters(_parameterX) : 0.0f;
  const float y = parameters && _type != MotionType::Blend1D ? parameters(_parameterY) : 0.0f;
  childWeights(x, y, w);
  float len = 0.0f;
  for (size_t i = 0; i < w.size(); ++i)
    if (w[i] > 0.0f && _children[i].motion) len += w[i] * _children[i].motion->length(parameters);
  return len;
}

}  // namespace tc
