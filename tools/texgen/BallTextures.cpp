// Ball skins as equirectangular sphere maps (2:1). Texel (x, y) is the direction with
// longitude (x / w) * 2pi - pi around +Y and latitude pi/2 - (y / h) * pi, so row 0 is
// the +Y pole. Every design is painted in direction space, so it is not stretched at
// the poles when wrapped on a UV sphere.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "texgen/Noise.h"
#include "texgen/Shapes.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

constexpr int kW = 512, kH = 256;
constexpr float kTexel = kPi / float(kH);  // radians per texel along a meridian

V3 direction(float x, float y) {
  float lon = x / float(kW) * 2 * kPi - kPi, lat = kPi / 2 - y / float(kH) * kPi;
  return {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
}

// A truncated icosahedron: 12 pentagons around the icosahedron's vertices and 20
// hexagons around its faces, pentagons first. r is the distance of the face plane from the centre.
struct Face {
  V3 n;
  float r;
  bool pentagon;
};

// Panels are turned so a pentagon sits on each pole: a seam there would pinch into a
// grey row of the map.
std::vector<Face> truncatedIcosahedron() {
  const float phi = (1 + std::sqrt(5.0f)) / 2;
  const float tilt = -std::atan(phi), ct = std::cos(tilt), st = std::sin(tilt);
  std::vector<V3> v;
  for (float a : {-1.0f, 1.0f})
    for (float b : {-phi, phi}) {
      for (V3 p : {V3{0, a, b}, V3{a, b, 0}, V3{b, 0, a}}) v.push_back({p.x, ct * p.y - st * p.z, st * p.y + ct * p.z});
    }
  // Icosahedron edges have length 2; cutting each at a third gives the panel corners.
  auto neighbours = [&](size_t i, size_t j) { return std::fabs(length(v[i] - v[j]) - 2) < 1e-3f; };
  std::vector<Face> faces;
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t j = 0; j < v.size(); ++j)
      if (neighbours(i, j)) {
        V3 n = normalize(v[i]);
        faces.push_back({n, dot(n, v[i] * (2.0f / 3) + v[j] * (1.0f / 3)), true});
        break;
      }
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j)
      for (size_t k = j + 1; k < v.size(); ++k)
        if (neighbours(i, j) && neighbours(j, k) && neighbours(i, k)) {
          V3 n = normalize(v[i] + v[j] + v[k]);
          faces.push_back({n, dot(n, v[i]), false});
        }
  return faces;
}

// Which panel a direction hits under central projection, and the angular distance
// to that panel's edge. The ray from the centre meets the plane n.x = r at distance
// r / (n.d), so the panel hit first is the one with the largest (n.d) / r.
struct PanelHit {
  size_t face;
  float edge;
};

class Panels {
 public:
  explicit Panels(std::vector<Face> faces) : _faces(std::move(faces)), _n(_faces.size()) {
    // Each projected edge lies on the great circle where two faces' scores are equal.
    _edges.resize(_n * _n);
    for (size_t i = 0; i < _n; ++i)
      for (size_t j = 0; j < _n; ++j)
        if (i != j) _edges[i * _n + j] = normalize(_faces[i].n * (1 / _faces[i].r) - _faces[j].n * (1 / _faces[j].r));
  }

  const Face& face(size_t i) const { return _faces[i]; }

  PanelHit hit(V3 d) const {
    size_t best = 0;
    float bestScore = -1e9f;
    for (size_t i = 0; i < _n; ++i) {
      float s = dot(d, _faces[i].n) / _faces[i].r;
      if (s > bestScore) bestScore = s, best = i;
    }
    float nearest = 1;
    for (size_t j = 0; j < _n; ++j)
      if (j != best) nearest = std::min(nearest, dot(d, _edges[best * _n + j]));
    return {best, std::asin(std::clamp(nearest, 0.0f, 1.0f))};
  }

 private:
  std::vector<Face> _faces;
  size_t _n;
  std::vector<V3> _edges;  // [i * n + j]: unit normal of the edge circle between faces i and j
};

const Panels& panels() {
  static const Panels p(truncatedIcosahedron());
  return p;
}

Canvas classicBall() {
  const Panels& faces = panels();
  const Color black = hex(0x16181D), white = hex(0xF6F6F3), seam = hex(0x5A5E66);
  Canvas c(kW, kH);
  c.paint([&](float x, float y) {
    PanelHit hit = faces.hit(direction(x, y));
    Color panel = faces.face(hit.face).pentagon ? black : white;
    // Panels bulge a little, so they darken towards their stitched edges.
    panel = shade(panel, 0.84f + 0.16f * smoothstep(0.0f, 0.14f, hit.edge));
    return mix(panel, seam, cover((hit.edge - 0.0085f) / kTexel));
  });
  return c;
}

// Three twisted colour bands that spiral from pole to pole, outlined in navy, on white.
Canvas swirlBall() {
  const std::array<Color, 3> bands = {hex(0xE8213A), hex(0x1E63D6), hex(0xFFB81C)};
  const Color white = hex(0xF7F7F7), navy = hex(0x14213D);
  Canvas c(kW, kH);
  c.paintAntialiased([&](float x, float y) {
    V3 d = direction(x, y);
    // Polar caps stay white with a navy ring, hiding where the bands converge.
    float polar = std::fabs(d.y);
    if (polar > 0.93f) return polar < 0.945f ? navy : white;
    float twist = std::atan2(d.z, d.x) + 2.4f * d.y;
    float sector = fract(twist / (2 * kPi / 3));  // 0..1 across one band and its gap
    int index = int(std::floor(twist / (2 * kPi / 3)) + 300) % 3;
    // Each band swells from a thin tail near one cap to a broad head near the other.
    float width = 0.16f + 0.4f * smoothstep(-0.95f, 0.75f, d.y) * (1 - 0.25f * polar * polar);
    float edge = 0.03f;
    if (sector < width) {
      float t = sector / width;
      Color fill = shade(bands[size_t(index)], 0.92f + 0.16f * t);
      return (t < edge / width || t > 1 - edge / width) ? navy : fill;
    }
    // A thin accent line runs through each gap.
    float gapMid = (width + 1) / 2;
    return std::fabs(sector - gapMid) < 0.012f ? shade(bands[size_t(index)], 0.85f) : white;
  });
  return c;
}

// Gold stars on the twelve pentagon centres over a black ball with faint gold seams.
Canvas starBall() {
  const Panels& faces = panels();
  const Color black = hex(0x111114), seam = hex(0x4A3B18), goldLight = hex(0xFFE07A), goldDark = hex(0xC8871A),
              ringGold = hex(0xE2B04A);
  Canvas c(kW, kH);
  c.paint([&](float x, float y) {
    V3 d = direction(x, y);
    PanelHit hit = faces.hit(d);
    Color out =
        mix(shade(black, 0.9f + 0.1f * smoothstep(0, 0.15f, hit.edge)), seam, cover((hit.edge - 0.006f) / kTexel));
    // Nearest pentagon centre; its tangent plane holds the star.
    size_t best = 0;
    for (size_t i = 1; i < 12; ++i)
      if (dot(d, faces.face(i).n) > dot(d, faces.face(best).n)) best = i;
    V3 n = faces.face(best).n;
    V3 ref = std::fabs(n.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    V3 e1 = normalize(cross(ref, n)), e2 = cross(n, e1);
    V3 t = d * (1 / dot(d, n)) - n;
    V2 p{dot(t, e1), dot(t, e2)};
    float ring = std::fabs(length(p) - 0.40f) - 0.018f;
    out = mix(out, ringGold, cover(ring / kTexel));
    float star = sdStar(p, 0.31f, 5, 3.2f);
    Color gold = mix(goldLight, goldDark, clamp01(length(p) / 0.31f + 0.25f * p.y / 0.31f));
    // A pale rim makes the star read against the black.
    out = mix(out, hex(0xFFF1C0), cover((star - 0.012f) / kTexel));
    return mix(out, gold, cover(star / kTexel));
  });
  return c;
}

// Neon orange winter ball: six cube-symmetric panels with black seams, each crossed by
// a black arc with a lime pinstripe.
Canvas hiVisBall() {
  const Color orange = hex(0xFF6A00), orangeLight = hex(0xFF9A2E), black = hex(0x121212), lime = hex(0xD6FF1F);
  Canvas c(kW, kH);
  c.paint([&](float x, float y) {
    V3 d = direction(x, y);
    float a[3] = {d.x, d.y, d.z};
    int major = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(a[i]) > std::fabs(a[major])) major = i;
    int b = (major + 1) % 3, cidx = (major + 2) % 3;
    // Seams: the planes |d_major| = |d_other|.
    float seam = std::min(std::asin((std::fabs(a[major]) - std::fabs(a[b])) * 0.70710678f),
                          std::asin((std::fabs(a[major]) - std::fabs(a[cidx])) * 0.70710678f));
    // Face-local coordinates in [-1, 1]; each face turns its arc another way.
    V2 q{a[b] / std::fabs(a[major]), a[cidx] / std::fabs(a[major])};
    int face = major * 2 + (a[major] > 0 ? 1 : 0);
    q = rotate(q, float(face) * kPi / 2 + 0.3f);
    Color out = mix(orange, orangeLight, clamp01(0.5f + 0.5f * q.y) * 0.5f);
    const float pix = kTexel * 1.6f;  // face units are a little larger than radians
    float arc = std::fabs(length(q - V2{-1.1f, -1.1f}) - 1.45f);
    out = mix(out, black, cover((arc - 0.16f) / pix));
    out = mix(out, lime, cover((std::fabs(arc - 0.08f) - 0.022f) / pix));
    out = mix(out, black, cover((seam - 0.012f) / kTexel));
    return out;
  });
  return c;
}

// What a pitch leaves on a ball, to lay over any skin: soft stains on clear, in
// direction space like the skins. Grass leaves green-brown smears, asphalt and
// sand a pale dust.
Canvas ballWear(uint32_t seed, Color light, Color dark, float strength) {
  struct Spot {
    V3 at;
    float radius;  // radians
  };
  std::vector<Spot> spots;
  for (uint32_t i = 0; i < 14; ++i) {
    const float z = 2 * hash01(seed, i, 1) - 1, phi = 2 * kPi * hash01(seed, i, 2), s = std::sqrt(1 - z * z);
    spots.push_back({{s * std::cos(phi), z, s * std::sin(phi)}, 0.12f + 0.3f * hash01(seed, i, 3)});
  }
  Canvas c(kW, kH, withAlpha(light, 0));
  c.paint([&](float x, float y) {
    const V3 d = direction(x, y);
    float k = 0;
    for (const Spot& s : spots)
      k = std::max(k, smoothstep(s.radius, s.radius * 0.25f, std::acos(std::clamp(dot(d, s.at), -1.0f, 1.0f))));
    const float grain = tileFbm(x / float(kW), y / float(kH), 16, 8, 3, int(seed));
    return withAlpha(mix(light, dark, clamp01(0.5f + grain)), strength * k * clamp01(0.55f + 0.6f * grain));
  });
  return c;
}

}  // namespace

void addBallTextures(Jobs& jobs) {
  jobs.push_back({"Textures/Ball/wear_grass.png", [] { return ballWear(7, hex(0x6E8F3A), hex(0x5A4A30), 0.4f); }});
  jobs.push_back({"Textures/Ball/wear_dust.png", [] { return ballWear(11, hex(0xD8CCB0), hex(0x9C8E74), 0.35f); }});
  jobs.push_back({"Textures/Ball/football0.png", classicBall});
  jobs.push_back({"Textures/Ball/football1.png", swirlBall});
  jobs.push_back({"Textures/Ball/football2.png", starBall});
  jobs.push_back({"Textures/Ball/football3.png", hiVisBall});
}

}  // namespace texgen
