#pragma once
// Small vector types and signed distance functions (negative inside, same unit as the input).
#include <algorithm>
#include <cmath>
#include <numbers>

namespace texgen {

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float length(V2 a) { return std::sqrt(dot(a, a)); }
inline V2 rotate(V2 p, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

struct V3 {
  float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalize(V3 a) { return a * (1.0f / length(a)); }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

inline float sdCircle(V2 p, float r) { return length(p) - r; }

inline float sdBox(V2 p, V2 half) {
  float dx = std::fabs(p.x) - half.x, dy = std::fabs(p.y) - half.y;
  float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}

inline float sdRoundBox(V2 p, V2 half, float radius) { return sdBox(p, {half.x - radius, half.y - radius}) - radius; }

// Distance to the segment a-b (subtract a radius for a capsule).
inline float sdSegment(V2 p, V2 a, V2 b) {
  V2 pa = p - a, ba = b - a;
  float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
  return length(pa - ba * h);
}

// A regular star with n points and outer radius r, a point up (towards -y, image
// space). m in [2, n] sets how deep the notches are; m = 2 gives a regular polygon.
inline float sdStar(V2 p, float r, int n, float m) {
  const float an = std::numbers::pi_v<float> / float(n), en = std::numbers::pi_v<float> / m;
  const V2 acs{std::cos(an), std::sin(an)}, ecs{std::cos(en), std::sin(en)};
  float angle = std::atan2(p.x, -p.y);
  float bn = angle - 2 * an * std::floor(angle / (2 * an)) - an;
  float len = length(p);
  V2 q{len * std::cos(bn), len * std::fabs(std::sin(bn))};
  q = q - acs * r;
  q = q + ecs * std::clamp(-dot(q, ecs), 0.0f, r * acs.y / ecs.y);
  return length(q) * (q.x < 0 ? -1.0f : 1.0f);
}

}  // namespace texgen
