// The grass stadium: stands built from a side profile swept along x, and the
// floodlight tower. Stands face -z with their front at z = 0
// and run across x; the stadium turns and places them around the pitch.
//
// Crowd texture mapping: 64 seats of 0.45 m across (28.8 m a tile) and 8 rows of
// 0.9 m of height (7.2 m a tile), by height rather than along the slope, so the
// people keep their shape seen from the pitch.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "meshgen/Props.h"

namespace meshgen {
namespace {

constexpr float kSeatsTile = 28.8f, kRowsTile = 7.2f;  // metres per crowd tile, across and up
constexpr float kAdTile = 8;                           // metres per advertising band tile, for a band 1 m tall

enum class Surface { Concrete, Crowd, Ads };

// One straight piece of the side profile, (z, y) in metres, walked from the front
// foot of the stand up and back; its outside is to the front and top.
struct Piece {
  glm::vec2 from, to;
  Surface surface;
};

struct StandShape {
  float length;  // along x
  std::vector<Piece> profile;
  std::vector<float> aisles;  // x of the stairways across the crowd
  bool roof;
  float roofY, roofFront, roofBack;  // height, z of the front edge and of the back
};

void sweep(MeshBuilder& m, const Piece& p, float half) {
  const glm::vec2 d = p.to - p.from;
  const glm::vec3 n = glm::normalize(glm::vec3(0, d.x, -d.y));
  auto at = [](float x, glm::vec2 zy) { return glm::vec3(x, zy.y, zy.x); };
  // v runs from 0 at the piece's foot; crowd and bands by height, concrete along it.
  float v = glm::length(d) / 4, uTile = 4;
  if (p.surface == Surface::Crowd) v = d.y / kRowsTile, uTile = kSeatsTile;
  if (p.surface == Surface::Ads) v = d.y / 1.0f, uTile = kAdTile;
  const float u0 = -half / uTile, u1 = half / uTile;
  m.quad(m.vertex(at(-half, p.from), n, {u0, 0}), m.vertex(at(-half, p.to), n, {u0, v}),
         m.vertex(at(half, p.to), n, {u1, v}), m.vertex(at(half, p.from), n, {u1, 0}));
}

void stand(MeshBuilder& m, const StandShape& s) {
  const float half = s.length / 2;
  m.part("concrete");
  for (const Piece& p : s.profile)
    if (p.surface == Surface::Concrete) sweep(m, p, half);
  // The ends: strips from the top of the profile down to the ground.
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 n(side, 0, 0);
    for (const Piece& p : s.profile) {
      if (p.to.x <= p.from.x + 1e-4f) continue;  // vertical pieces add no area
      const float x = side * half;
      const glm::vec3 a(x, 0, p.from.x), b(x, p.from.y, p.from.x), c(x, p.to.y, p.to.x), d(x, 0, p.to.x);
      m.quad(m.vertex(a, n, {a.z / 4, 0}), m.vertex(b, n, {b.z / 4, b.y / 4}), m.vertex(c, n, {c.z / 4, c.y / 4}),
             m.vertex(d, n, {d.z / 4, 0}));
    }
  }
  // Stairways: concrete strips a hand above the crowd slopes.
  for (const Piece& p : s.profile) {
    if (p.surface != Surface::Crowd) continue;
    const glm::vec2 d = p.to - p.from;
    const glm::vec3 n = glm::normalize(glm::vec3(0, d.x, -d.y));
    for (float x : s.aisles) {
      const glm::vec3 lift = n * 0.04f;
      const glm::vec3 a(x - 0.6f, p.from.y, p.from.x), b(x - 0.6f, p.to.y, p.to.x);
      const glm::vec3 c(x + 0.6f, p.to.y, p.to.x), e(x + 0.6f, p.from.y, p.from.x);
      const float len = glm::length(d) / 4;
      m.quad(m.vertex(a + lift, n, {0, 0}), m.vertex(b + lift, n, {0, len}), m.vertex(c + lift, n, {0.3f, len}),
             m.vertex(e + lift, n, {0.3f, 0}));
    }
  }
  if (s.roof) {
    const float top = s.profile.back().from.y;
    for (float x = -half + 2; x <= half - 2 + 1e-3f; x += (s.length - 4) / std::round((s.length - 4) / 18))
      m.box({x, (top + s.roofY) / 2, s.roofBack - 0.4f}, {0.45f, s.roofY - top, 0.45f});
  }
  m.part("crowd");
  for (const Piece& p : s.profile)
    if (p.surface == Surface::Crowd) sweep(m, p, half);
  m.part("ads");
  for (const Piece& p : s.profile)
    if (p.surface == Surface::Ads) sweep(m, p, half);
  if (s.roof) {
    // The fascia along the roof's front edge carries the advertising band.
    sweep(m, {{s.roofFront - 0.01f, s.roofY - 0.6f}, {s.roofFront - 0.01f, s.roofY + 0.4f}, Surface::Ads}, half + 0.3f);
    m.part("roof");
    const float depth = s.roofBack - s.roofFront;
    m.box({0, s.roofY, s.roofFront + depth / 2}, {s.length + 0.6f, 0.35f, depth}, 4);
  }
}

// Behind the goals: two tiers split by a balcony band of advertising.
StandShape endStand(bool roof) {
  StandShape s;
  s.length = 112;
  s.profile = {
      {{0, 0}, {0, 1.2f}, Surface::Concrete},      {{0, 1.2f}, {7, 5.7f}, Surface::Crowd},
      {{7, 5.7f}, {7, 6.7f}, Surface::Ads},        {{7, 6.7f}, {8.2f, 6.7f}, Surface::Concrete},
      {{8.2f, 6.7f}, {15, 10.3f}, Surface::Crowd}, {{15, 10.3f}, {15, 11}, Surface::Concrete},
      {{15, 11}, {15.6f, 11}, Surface::Concrete},  {{15.6f, 11}, {15.6f, 0}, Surface::Concrete},
  };
  s.aisles = {-42, -21, 0, 21, 42};
  s.roof = roof;
  s.roofY = 14.5f, s.roofFront = 5.5f, s.roofBack = 15.6f;
  return s;
}

// Along the touchlines: one tier under a roof.
StandShape sideStand() {
  StandShape s;
  s.length = 76;
  s.profile = {
      {{0, 0}, {0, 1.2f}, Surface::Concrete},         {{0, 1.2f}, {10, 7.5f}, Surface::Crowd},
      {{10, 7.5f}, {10, 8.3f}, Surface::Concrete},    {{10, 8.3f}, {10.6f, 8.3f}, Surface::Concrete},
      {{10.6f, 8.3f}, {10.6f, 0}, Surface::Concrete},
  };
  s.aisles = {-28, -9.5f, 9.5f, 28};
  s.roof = true;
  s.roofY = 12, s.roofFront = 1.5f, s.roofBack = 10.6f;
  return s;
}

constexpr float kMastHeight = 30;  // metres to the head's middle

void floodlight(MeshBuilder& m) {
  m.part("steel");
  m.taperedBox({0, 0, 0}, {0.55f, 0.55f}, {0.28f, 0.28f}, kMastHeight);
  m.box({0, kMastHeight - 0.4f, -0.2f}, {0.5f, 0.5f, 0.9f});  // bracket from the mast to the head
  const glm::mat4 head =
      glm::rotate(glm::translate(glm::mat4(1), {0, kMastHeight + 0.6f, -0.8f}), glm::radians(-20.0f), {1, 0, 0});
  m.setTransform(head);
  m.box({0, 0, 0}, {7.2f, 3.4f, 0.35f});
  m.box({0, -1.85f, -0.35f}, {7.2f, 0.12f, 0.8f});  // the service walk under the lamps
  m.part("lamps");
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      m.panel({(float(c) - 1.5f) * 1.7f, (float(r) - 1) * 1.05f, -0.19f}, {1, 0, 0}, {0, 1, 0}, {1.45f, 0.85f});
  m.resetTransform();
}

}  // namespace

void addStadiumProps(Jobs& jobs) {
  jobs.push_back({"stand_end", [](MeshBuilder& m) { stand(m, endStand(false)); }});
  jobs.push_back({"stand_end_roofed", [](MeshBuilder& m) { stand(m, endStand(true)); }});
  jobs.push_back({"stand_side", [](MeshBuilder& m) { stand(m, sideStand()); }});
  jobs.push_back({"floodlight", floodlight});
}

}  // namespace meshgen
