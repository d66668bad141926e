// The grass stadium: stands built from a side profile swept along x, and the
// floodlight tower. Stands face -z with their front at z = 0
// and run across x; the stadium turns and places them around the pitch.
//
// Crowd texture mapping: 64 seats of 0.45 m across (28.8 m a tile); each row of
// seats is an upright riser 0.9 m tall showing one row of the tile.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "meshgen/Props.h"

namespace meshgen {
namespace {

constexpr float kSeatsTile = 28.8f;  // metres per crowd tile, across
constexpr float kRowHeight = 0.9f;   // metres a row of seats rises
// The crowd texture's rows (texgen's crowd()): 8 rows of 32 pixels in a 256-pixel
// tile; a seated figure's head rises 6 pixels above its row, its feet stop 2 short.
constexpr int kCrowdRows = 8;
constexpr float kCrowdRowPx = 32, kCrowdTilePx = 256, kCrowdHeadPx = 6, kCrowdLipPx = 2;
constexpr float kAdTile = 8;  // metres per advertising band tile, for a band 1 m tall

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
  // v runs from 0 at the piece's foot; bands by height, concrete along it.
  float v = glm::length(d) / 4, uTile = 4;
  if (p.surface == Surface::Ads) v = d.y / 1.0f, uTile = kAdTile;
  const float u0 = -half / uTile, u1 = half / uTile;
  m.quad(m.vertex(at(-half, p.from), n, {u0, 0}), m.vertex(at(-half, p.to), n, {u0, v}),
         m.vertex(at(half, p.to), n, {u1, v}), m.vertex(at(half, p.from), n, {u1, 0}));
}

// A crowd slope is built as steps, one row of seats each: upright risers carry
// the spectators (painted on a slope they shear into streaks when seen from the
// side) and the treads between them are concrete.
struct Step {
  float z, y, run, rise;  // front foot of the riser, metres
};

std::vector<Step> steps(const Piece& p) {
  const glm::vec2 d = p.to - p.from;
  const int n = std::max(1, int(std::round(d.y / kRowHeight)));
  std::vector<Step> out;
  for (int i = 0; i < n; ++i)
    out.push_back(
        {p.from.x + d.x * float(i) / float(n), p.from.y + d.y * float(i) / float(n), d.x / float(n), d.y / float(n)});
  return out;
}

// Texture v of a riser's foot and top: one row of the crowd tile, with the heads
// of the row and a little of the row behind.
glm::vec2 riserV(int step) {
  const int row = kCrowdRows - 1 - step % kCrowdRows;  // counted from the tile's top
  const float top = (float(row) * kCrowdRowPx - kCrowdHeadPx) / kCrowdTilePx;
  const float foot = (float(row + 1) * kCrowdRowPx - kCrowdLipPx) / kCrowdTilePx;
  return {1 - foot, 1 - top};
}

// The ends of the stand: strips from each piece of the profile down to the ground,
// and under a roof from the profile up to the roof.
void ends(MeshBuilder& m, const StandShape& s, float half) {
  std::vector<Piece> outline;  // the profile with the crowd slopes as steps
  for (const Piece& p : s.profile) {
    if (p.surface != Surface::Crowd) {
      outline.push_back(p);
      continue;
    }
    for (const Step& st : steps(p)) {
      outline.push_back({{st.z, st.y}, {st.z, st.y + st.rise}, Surface::Concrete});
      outline.push_back({{st.z, st.y + st.rise}, {st.z + st.run, st.y + st.rise}, Surface::Concrete});
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 n(side, 0, 0);
    const float x = side * half;
    // (z, y) of the piece, to height y; `inside` adds the face seen from within the stadium.
    auto strip = [&](glm::vec2 a, glm::vec2 b, float y, bool inside) {
      const glm::vec3 p0(x, y, a.x), p1(x, a.y, a.x), p2(x, b.y, b.x), p3(x, y, b.x);
      for (const glm::vec3 face : {n, -n}) {
        m.quad(m.vertex(p0, face, {p0.z / 4, p0.y / 4}), m.vertex(p1, face, {p1.z / 4, p1.y / 4}),
               m.vertex(p2, face, {p2.z / 4, p2.y / 4}), m.vertex(p3, face, {p3.z / 4, p3.y / 4}));
        if (!inside) break;
      }
    };
    for (const Piece& p : outline) {
      if (p.to.x <= p.from.x + 1e-4f) continue;  // vertical pieces add no area
      strip(p.from, p.to, 0, false);
      if (!s.roof || p.to.x <= s.roofFront) continue;
      // Clipped to the roof's depth, so the roof rests on walls instead of floating.
      glm::vec2 a = p.from;
      if (a.x < s.roofFront) a = glm::mix(p.from, p.to, (s.roofFront - p.from.x) / (p.to.x - p.from.x));
      // The screens under the roof show from the pitch too, past the stand's end.
      strip(a, p.to, s.roofY, true);
    }
  }
}

void stand(MeshBuilder& m, const StandShape& s) {
  const float half = s.length / 2;
  m.part("concrete");
  for (const Piece& p : s.profile)
    if (p.surface == Surface::Concrete) sweep(m, p, half);
  ends(m, s, half);
  for (const Piece& p : s.profile) {
    if (p.surface != Surface::Crowd) continue;
    for (const Step& st : steps(p)) {
      const float y = st.y + st.rise;
      sweep(m, {{st.z, y}, {st.z + st.run, y}, Surface::Concrete}, half);  // the tread
      // Stairways: concrete strips a hand in front of the risers.
      const glm::vec3 n(0, 0, -1);
      for (float x : s.aisles) {
        const float z = st.z - 0.04f;
        m.quad(m.vertex({x - 0.6f, st.y, z}, n, {0, 0}), m.vertex({x - 0.6f, y, z}, n, {0, st.rise / 4}),
               m.vertex({x + 0.6f, y, z}, n, {0.3f, st.rise / 4}), m.vertex({x + 0.6f, st.y, z}, n, {0.3f, 0}));
      }
    }
  }
  if (s.roof) {
    // The back wall under the roof closes the stand against the sky.
    const float top = s.profile.back().from.y;
    sweep(m, {{s.roofBack, top}, {s.roofBack, s.roofY}, Surface::Concrete}, half);
  }
  m.part("crowd");
  for (const Piece& p : s.profile) {
    if (p.surface != Surface::Crowd) continue;
    const std::vector<Step> rows = steps(p);
    for (size_t i = 0; i < rows.size(); ++i) {
      const Step& st = rows[i];
      const glm::vec2 v = riserV(int(i));
      const glm::vec3 n(0, 0, -1);
      const float u0 = -half / kSeatsTile, u1 = half / kSeatsTile;
      m.quad(m.vertex({-half, st.y, st.z}, n, {u0, v.x}), m.vertex({-half, st.y + st.rise, st.z}, n, {u0, v.y}),
             m.vertex({half, st.y + st.rise, st.z}, n, {u1, v.y}), m.vertex({half, st.y, st.z}, n, {u1, v.x}));
    }
  }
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

constexpr float kMastHeight = 24;  // metres to the head's middle, low enough to stay in the picture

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
