// The beach: palms (three shapes), a striped umbrella, a lifeguard tower, a
// lounger, rocks and a kiosk hut. Fronts face -z; bases stand on y = 0.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "meshgen/Props.h"

namespace meshgen {
namespace {

struct PalmShape {
  float height;  // metres to the crown
  float lean;    // metres the crown sits off the base, along +x
  int fronds;
  float frondLength;  // metres
  uint32_t seed;
};

// A frond: a strip along a drooping midrib, the texture's full width across it
// (the leaf's outline is in its alpha), folded into a shallow V.
void frond(MeshBuilder& m, glm::vec3 base, float azimuth, float elevation, float length, float droop) {
  const int segments = 3;
  const glm::vec3 out(std::cos(azimuth), 0, std::sin(azimuth));
  const glm::vec3 side = glm::normalize(glm::cross(out, glm::vec3(0, 1, 0)));
  const float halfWidth = length / 4;  // the texture is twice as long as it is wide
  const uint32_t first = uint32_t(m.vertexCount());
  glm::vec3 p = base;
  for (int k = 0; k <= segments; ++k) {
    const float s = float(k) / float(segments);
    const float e = elevation - droop * s;  // radians above the horizontal
    const glm::vec3 dir = out * std::cos(e) + glm::vec3(0, std::sin(e), 0);
    const glm::vec3 up = glm::normalize(glm::cross(side, dir)) * (glm::cross(side, dir).y < 0 ? -1.0f : 1.0f);
    const float fold = halfWidth * 0.35f * std::sin(kPi * std::min(1.0f, s * 1.2f + 0.1f));
    m.vertex(p - side * halfWidth - up * fold, up + side * -0.4f, {0, s});
    m.vertex(p, up, {0.5f, s});
    m.vertex(p + side * halfWidth - up * fold, up + side * 0.4f, {1, s});
    p += dir * (length / float(segments));
  }
  // Rows of three: left edge, rib, right edge.
  for (uint32_t k = 0; k < uint32_t(segments); ++k) {
    const uint32_t a = first + k * 3;
    m.quad(a, a + 1, a + 4, a + 3);
    m.quad(a + 1, a + 2, a + 5, a + 4);
  }
}

void palm(MeshBuilder& m, const PalmShape& shape) {
  m.part("trunk");
  std::vector<Ring> rings;
  const int n = 5;
  float arc = 0;
  glm::vec3 last(0);
  for (int k = 0; k <= n; ++k) {
    const float s = float(k) / float(n);
    const glm::vec3 c(shape.lean * s * s, shape.height * s, 0.15f * std::sin(3 * s + float(shape.seed)));
    arc += glm::length(c - last);
    last = c;
    const float flare = std::pow(1 - s, 6.0f);
    rings.push_back({c, 0.15f + 0.05f * (1 - s) + 0.13f * flare, arc / 1.2f});
  }
  m.tube(rings, 5, false, true);
  const glm::vec3 top = rings.back().centre;
  for (int i = 0; i < 2; ++i) {
    const float a = kPi * float(i) + 0.4f;
    m.rock(top + glm::vec3(0.2f * std::cos(a), -0.25f, 0.2f * std::sin(a)), glm::vec3(0.13f), shape.seed + uint32_t(i),
           false);
  }
  m.part("fronds");
  for (int i = 0; i < shape.fronds; ++i) {
    const float j = hash01(shape.seed, uint32_t(i));
    const float azimuth = 2 * kPi * (float(i) + 0.3f * j) / float(shape.fronds);
    const bool upper = i % 2 == 0;
    const float elevation = glm::radians(upper ? 38.0f + 12 * j : 12.0f + 10 * j);
    const float length = shape.frondLength * (0.85f + 0.25f * hash01(shape.seed + 7, uint32_t(i)));
    frond(m, top + glm::vec3(0, 0.1f, 0), azimuth, elevation, length, glm::radians(upper ? 80.0f : 70.0f));
  }
}

void umbrella(MeshBuilder& m) {
  const int sides = 12;
  m.part("canopy");
  m.cone({0, 1.95f, 0}, 1.25f, {0, 2.4f, 0}, sides, 0, 2);
  m.part("stripes");
  m.cone({0, 1.95f, 0}, 1.25f, {0, 2.4f, 0}, sides, 1, 2);
  m.part("pole");
  m.tube({{{0, 0, 0}, 0.03f, 0}, {{0, 2.42f, 0}, 0.025f, 1}}, 5, false, true);
}

void lifeguardTower(MeshBuilder& m) {
  m.part("wood");
  for (float x : {-0.85f, 0.85f})
    for (float z : {-0.85f, 0.85f}) m.box({x, 1.0f, z}, {0.14f, 2.0f, 0.14f});
  m.box({0, 2.06f, 0}, {2.3f, 0.12f, 2.3f});
  m.box({0, 2.9f, 0.15f}, {1.8f, 1.55f, 1.6f});
  // The ladder leans from the sand in front up to the platform's edge.
  const glm::mat4 lean = glm::rotate(glm::translate(glm::mat4(1), {0, 1.05f, -1.55f}), glm::radians(-22.0f), {1, 0, 0});
  m.setTransform(lean);
  for (float x : {-0.32f, 0.32f}) m.box({x, 0, 0}, {0.08f, 2.3f, 0.08f});
  for (int r = 0; r < 5; ++r) m.box({0, -0.8f + 0.4f * float(r), 0}, {0.64f, 0.05f, 0.1f});
  m.resetTransform();
  m.box({0.95f, 4.3f, 0.9f}, {0.05f, 1.4f, 0.05f});  // flag pole
  m.part("red");
  m.box({0, 3.76f, 0.15f}, {2.3f, 0.16f, 2.1f});     // roof
  m.box({0, 2.32f, 0.15f}, {1.84f, 0.28f, 1.64f});   // band along the foot of the hut
  m.box({1.2f, 4.75f, 0.9f}, {0.45f, 0.3f, 0.02f});  // flag
  m.part("dark");
  m.panel({0, 3.05f, 0.15f - 0.81f}, {1, 0, 0}, {0, 1, 0}, {1.35f, 0.6f});
}

void lounger(MeshBuilder& m) {
  m.part("frame");
  for (float x : {-0.28f, 0.28f})
    for (float z : {-0.75f, 0.7f}) m.box({x, 0.14f, z}, {0.05f, 0.28f, 0.05f});
  m.part("cloth");
  m.box({0, 0.3f, 0.15f}, {0.62f, 0.05f, 1.25f});
  const glm::mat4 back = glm::rotate(glm::translate(glm::mat4(1), {0, 0.3f, -0.48f}), glm::radians(48.0f), {1, 0, 0});
  m.setTransform(back);
  m.box({0, 0, -0.36f}, {0.62f, 0.05f, 0.72f});
  m.resetTransform();
}

void rock(MeshBuilder& m, glm::vec3 radii, uint32_t seed) {
  m.part("rock");
  m.rock({0, radii.y * 0.55f, 0}, radii, seed);
}

void beachHut(MeshBuilder& m) {
  m.part("walls");
  m.box({0, 1.2f, 0}, {3.0f, 2.4f, 2.4f});
  // Gable ends under the roof.
  for (float x : {-1.5f, 1.5f}) {
    const glm::vec3 n(x < 0 ? -1.0f : 1.0f, 0, 0);
    m.triangle(m.vertex({x, 2.4f, -1.2f}, n, {0, 0}), m.vertex({x, 3.15f, 0}, n, {0.5f, 0.3f}),
               m.vertex({x, 2.4f, 1.2f}, n, {1, 0}));
  }
  m.part("roof");
  for (float s : {-1.0f, 1.0f}) {
    const glm::vec3 ridge(0, 3.22f, 0), eave(0, 2.28f, s * 1.5f);
    const glm::vec3 mid = (ridge + eave) * 0.5f;
    const glm::vec3 down = glm::normalize(eave - ridge);
    m.panel(mid, {-s, 0, 0}, -down, {3.4f, glm::length(eave - ridge)}, {3.4f, 1.8f});
    m.panel(mid - glm::vec3(0, 0.04f, 0), {s, 0, 0}, -down, {3.4f, glm::length(eave - ridge)});  // underside
  }
  m.part("trim");
  m.panel({0, 1.55f, -1.21f}, {1, 0, 0}, {0, 1, 0}, {2.1f, 0.85f});
  m.box({0, 1.08f, -1.35f}, {2.3f, 0.07f, 0.3f});  // counter
}

// A ridge of sand 60 m long (x) and 16 m deep (z from 0), up to 4.5 m high, that
// tapers to nothing at its edges; uv in sand tiles of 6 m, as on the pitch.
void dune(MeshBuilder& m, uint32_t seed) {
  m.part("sand");
  const int cols = 12, rows = 4;
  const float length = 60, depth = 16, height = 4.5f;
  auto h = [&](float x, float z) {
    const float across = std::pow(std::max(0.0f, std::sin(kPi * std::clamp(z / depth, 0.0f, 1.0f))), 1.5f);
    const float along = 1 - std::pow(std::fabs(x) / (length / 2), 4.0f);
    const float bumps =
        0.7f + 0.2f * std::sin(x * 0.19f + float(seed)) + 0.1f * std::sin(x * 0.53f + 2.0f * float(seed));
    return height * across * std::max(0.0f, along) * bumps;
  };
  const uint32_t first = uint32_t(m.vertexCount());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      const float x = -length / 2 + length * float(c) / float(cols), z = depth * float(r) / float(rows);
      const float e = 0.5f;
      const glm::vec3 n = glm::normalize(glm::vec3(h(x - e, z) - h(x + e, z), 2 * e, h(x, z - e) - h(x, z + e)));
      m.vertex({x, h(x, z) - 0.05f, z}, n, {x / 6, z / 6});
    }
  const uint32_t stride = uint32_t(cols + 1);
  for (uint32_t r = 0; r < uint32_t(rows); ++r)
    for (uint32_t c = 0; c < uint32_t(cols); ++c) {
      const uint32_t a = first + r * stride + c;
      m.quad(a, a + 1, a + 1 + stride, a + stride);
    }
}

}  // namespace

void addBeachProps(Jobs& jobs) {
  const PalmShape palms[] = {
      {7.5f, 0.9f, 8, 3.3f, 11},
      {8.5f, 2.2f, 8, 3.6f, 23},
      {5.6f, 0.5f, 7, 3.0f, 37},
  };
  for (size_t i = 0; i < std::size(palms); ++i)
    jobs.push_back({"palm" + std::to_string(i), [s = palms[i]](MeshBuilder& m) { palm(m, s); }});
  jobs.push_back({"umbrella", umbrella});
  jobs.push_back({"lifeguard_tower", lifeguardTower});
  jobs.push_back({"lounger", lounger});
  jobs.push_back({"rock0", [](MeshBuilder& m) { rock(m, {1.6f, 1.0f, 1.2f}, 5); }});
  jobs.push_back({"rock1", [](MeshBuilder& m) { rock(m, {0.9f, 0.7f, 1.1f}, 9); }});
  jobs.push_back({"beach_hut", beachHut});
  jobs.push_back({"dune0", [](MeshBuilder& m) { dune(m, 3); }});
  jobs.push_back({"dune1", [](MeshBuilder& m) { dune(m, 8); }});
}

}  // namespace meshgen
