// The street: terraced houses, a court fence, a lamp whose arm reaches along +x,
// a small hatchback (length along x, nose toward +x) and a litter bin. Fronts
// face -z with their foot at z = 0.
#include <cmath>

#include "meshgen/Props.h"

namespace meshgen {
namespace {

void streetLamp(MeshBuilder& m) {
  m.part("metal");
  m.tube({{{0, 0, 0}, 0.15f, 0}, {{0, 0.55f, 0}, 0.13f, 0.5f}, {{0, 0.7f, 0}, 0.075f, 0.6f}, {{0, 6.0f, 0}, 0.06f, 6}},
         8, false, false);
  // The arm bends over from the top of the pole.
  std::vector<Ring> arm;
  const int steps = 3;
  for (int i = 0; i <= steps; ++i) {
    const float a = 0.5f * kPi * float(i) / float(steps);  // a quarter circle of 0.45 m
    arm.push_back({{0.45f * (1 - std::cos(a)), 6.0f + 0.45f * std::sin(a), 0}, 0.05f, float(i) * 0.1f});
  }
  arm.push_back({{1.35f, 6.45f, 0}, 0.045f, 1.5f});
  m.tube(arm, 5, false, false);
  m.box({1.45f, 6.42f, 0}, {0.75f, 0.14f, 0.34f});
  m.part("glass");
  m.panel({1.45f, 6.345f, 0}, {1, 0, 0}, {0, 0, -1}, {0.62f, 0.24f});
}

// A trapezoid between a bottom rectangle and a top one (x extents, half width in z).
void cabin(MeshBuilder& m, float y0, float y1, glm::vec2 bottomX, glm::vec2 topX, float halfBottom, float halfTop,
           bool glassSides) {
  const glm::vec3 b0(bottomX.x, y0, -halfBottom), b1(bottomX.y, y0, -halfBottom);
  const glm::vec3 b2(bottomX.y, y0, halfBottom), b3(bottomX.x, y0, halfBottom);
  const glm::vec3 t0(topX.x, y1, -halfTop), t1(topX.y, y1, -halfTop), t2(topX.y, y1, halfTop), t3(topX.x, y1, halfTop);
  auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(n, outward) < 0) n = -n;
    m.quad(m.vertex(a, n, {0, 0}), m.vertex(b, n, {0, 1}), m.vertex(c, n, {1, 1}), m.vertex(d, n, {1, 0}));
  };
  if (glassSides) {
    face(b0, t0, t1, b1, {0, 0, -1});
    face(b2, t2, t3, b3, {0, 0, 1});
    face(b1, t1, t2, b2, {1, 0.5f, 0});  // windscreen
    face(b3, t3, t0, b0, {-1, 0.5f, 0});
  } else {
    face(t0, t3, t2, t1, {0, 1, 0});  // roof
  }
}

void car(MeshBuilder& m) {
  m.part("paint");
  m.box({0, 0.62f, 0}, {4.1f, 0.62f, 1.76f});
  m.box({0.05f, 0.35f, 0}, {4.2f, 0.18f, 1.8f});  // bumpers and sills, a touch proud
  cabin(m, 0.93f, 1.45f, {-1.55f, 0.95f}, {-1.25f, 0.35f}, 0.86f, 0.76f, false);
  m.part("glass");
  cabin(m, 0.93f, 1.45f, {-1.55f, 0.95f}, {-1.25f, 0.35f}, 0.86f, 0.76f, true);
  m.part("rubber");
  for (float x : {-1.3f, 1.3f})
    for (float z : {-0.78f, 0.78f}) {
      const float s = z < 0 ? -1.0f : 1.0f;
      // Six-sided: the axle sits one apothem up, so a flat side rests on the road.
      const float axle = 0.32f * std::cos(kPi / 6);
      m.tube({{{x, axle, z - s * 0.12f}, 0.32f, 0}, {{x, axle, z + s * 0.12f}, 0.32f, 1}}, 6, true, true);
    }
}

void bin(MeshBuilder& m) {
  m.part("metal");
  m.tube({{{0, 0, 0}, 0.26f, 0}, {{0, 0.9f, 0}, 0.3f, 1}}, 8, false, true);
  m.tube({{{0, 0.9f, 0}, 0.33f, 0}, {{0, 1.0f, 0}, 0.33f, 0.1f}}, 8, true, true);
}

// Facade mapping: the texture is a front of two bays and three storeys, 9.6 m square.
constexpr float kFacadeTile = 9.6f;

// A house `tiles` facades wide and 8 m deep, under a pitched or a flat roof.
void house(MeshBuilder& m, int tiles, bool pitched) {
  const float w = kFacadeTile * float(tiles), h = kFacadeTile, d = 8, half = w / 2;
  m.part("facade");
  m.panel({0, h / 2, 0}, {1, 0, 0}, {0, 1, 0}, {w, h}, {float(tiles), 1});
  m.part("walls");
  m.panel({half, h / 2, d / 2}, {0, 0, 1}, {0, 1, 0}, {d, h}, {d / 4, h / 4});
  m.panel({-half, h / 2, d / 2}, {0, 0, -1}, {0, 1, 0}, {d, h}, {d / 4, h / 4});
  m.panel({0, h / 2, d}, {-1, 0, 0}, {0, 1, 0}, {w, h}, {w / 4, h / 4});
  const float ridge = h + 3.2f;
  if (pitched) {
    for (float x : {-half, half}) {
      const glm::vec3 n(x < 0 ? -1.0f : 1.0f, 0, 0);
      m.triangle(m.vertex({x, h, 0}, n, {0, 0}), m.vertex({x, ridge, d / 2}, n, {1, 0.8f}),
                 m.vertex({x, h, d}, n, {2, 0}));
    }
    m.box({half * 0.45f, ridge + 0.3f, d * 0.65f}, {0.7f, 1.6f, 0.7f});  // chimney
  } else {
    m.box({0, h + 0.3f, 0.2f}, {w + 0.2f, 0.6f, 0.4f});  // parapet along the front
  }
  m.part("roof");
  if (pitched) {
    for (float s : {-1.0f, 1.0f}) {
      const glm::vec3 top(0, ridge, d / 2), eave(0, h - 0.25f, s < 0 ? -0.45f : d + 0.45f);
      const glm::vec3 down = glm::normalize(eave - top), mid = (top + eave) * 0.5f;
      const float len = glm::length(eave - top);
      const glm::vec3 right(-s, 0, 0);  // as seen from outside, so the slope faces up and out
      m.panel(mid, right, -down, {w + 0.5f, len}, {(w + 0.5f) / 2, len / 2});
      m.panel(mid - glm::vec3(0, 0.05f, 0), -right, -down, {w + 0.5f, len});  // under the eaves
    }
  } else {
    m.panel({0, h, d / 2}, {1, 0, 0}, {0, 0, 1}, {w, d}, {w / 2, d / 2});
  }
}

// 32 m of court railing on posts every 4 m, 2.4 m tall: the picture stays open
// through it (a wire mesh across the whole width would be a transparent layer
// as wide as the screen, which a software rasteriser pays for on every pixel).
void fence(MeshBuilder& m) {
  const float half = 16, height = 2.4f;
  m.part("metal");
  for (float x = -half; x <= half + 1e-3f; x += 4) m.box({x, height / 2, 0}, {0.1f, height, 0.1f});
  for (float y : {0.5f, 1.45f, height}) m.box({0, y, 0}, {2 * half, 0.07f, 0.07f});
}

}  // namespace

void addStreetProps(Jobs& jobs) {
  jobs.push_back({"house_narrow", [](MeshBuilder& m) { house(m, 1, true); }});
  jobs.push_back({"house_wide", [](MeshBuilder& m) { house(m, 2, false); }});
  jobs.push_back({"house_wide_pitched", [](MeshBuilder& m) { house(m, 2, true); }});
  jobs.push_back({"fence", fence});
  jobs.push_back({"street_lamp", streetLamp});
  jobs.push_back({"car", car});
  jobs.push_back({"bin", bin});
}

}  // namespace meshgen
