// The pitch and the goal: striped grass, the lines in front of the goal, the net, the posts.
#include "texgen/Noise.h"
#include "texgen/Shapes.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

Canvas grass() {
  const int size = 512;
  const Color light = hex(0x63C447), dark = hex(0x4CA736), dry = hex(0x8CC74E);
  Canvas c(size, size);
  c.paint([&](float x, float y) {
    float u = x / float(size), v = y / float(size);
    // Four mowing stripes per tile, running along u, with 2-3 px soft edges.
    float stripe = smoothstep(-0.08f, 0.08f, std::sin(2 * kPi * 2 * v));
    Color base = mix(dark, light, stripe);
    float patches = tileFbm(u, v, 4, 3, 11);
    base = mix(base, shade(dry, 0.92f + 0.08f * stripe), 0.18f * smoothstep(0.2f, 0.8f, patches));
    // Blades: fine grain stretched across the stripes, plus per-texel sparkle.
    float blades = tileFbm(u, v, 64, 8, 2, 12);
    float grain = hash01(uint32_t(x), uint32_t(y), 13) - 0.5f;
    return shade(base, 1 + 0.05f * patches + 0.06f * blades + 0.05f * grain);
  });
  return c;
}

// Lines in front of the goal, white on transparent. Mapping (metres, world Z forward):
//   column x covers X = -30 + 60 * x / 1024   (goal centred at column 512)
//   row    y covers Z = -40 * y / 512         (row 0 is the goal line, Z = 0)
// so a pixel is ~5.9 cm across and ~7.8 cm deep (sides of powers of two: software GL
// compiles a shader per kind of texture). Lines are 0.15 m wide and lie inside the
// areas they bound, as on a real pitch, so each box's outer edge is at its measured size.
Canvas pitchMarkings() {
  const int w = 1024, h = 512;
  const float pxPerMetre = float(h) / 40.0f;  // the coarser way, so no edge aliases
  const float line = 0.15f;
  const float goalAreaHalf = 18.32f / 2, goalAreaDepth = 5.5f;
  const float boxHalf = 40.32f / 2, boxDepth = 16.5f;
  const float spotDepth = 11.0f, arcRadius = 9.15f;

  // Signed distance (metres) to a band of the lines; depth grows away from the goal.
  auto band = [](V2 p, float x0, float x1, float d0, float d1) {
    return sdBox(p - V2{(x0 + x1) / 2, (d0 + d1) / 2}, {(x1 - x0) / 2, (d1 - d0) / 2});
  };
  auto boxOutline = [&](V2 p, float half, float depth) {
    float left = band(p, -half, -half + line, 0, depth);
    float right = band(p, half - line, half, 0, depth);
    float back = band(p, -half, half, depth - line, depth);
    return std::min({left, right, back});
  };

  Canvas c(w, h, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p{x / (float(w) / 60.0f) - 30.0f, y / pxPerMetre};
    float d = band(p, -31, 31, 0, line);
    d = std::min(d, boxOutline(p, goalAreaHalf, goalAreaDepth));
    d = std::min(d, boxOutline(p, boxHalf, boxDepth));
    d = std::min(d, sdCircle(p - V2{0, spotDepth}, 0.2f));
    // Only the part of the arc outside the penalty box is marked.
    float ring = std::fabs(length(p - V2{0, spotDepth}) - (arcRadius - line / 2)) - line / 2;
    d = std::min(d, std::max(ring, boxDepth - p.y));
    return gray(1, 0.95f * cover(d * pxPerMetre));
  });
  return c;
}

// Diamond mesh: cords along both diagonals, 8 cells across, knotted where they cross.
Canvas net() {
  const int size = 256;
  const float cell = float(size) / 8, halfCord = 1.4f;
  Canvas c(size, size, gray(1, 0));
  c.paint([&](float x, float y) {
    auto toLine = [&](float t) { return std::fabs(fract(t / cell + 0.5f) - 0.5f) * cell * 0.70710678f; };
    // Cords are not quite straight: a slight sway that still repeats with the tile.
    float sway = 1.2f * std::sin(2 * kPi * 2 * y / float(size)) + 0.8f * std::sin(2 * kPi * 3 * x / float(size));
    float a = toLine(x + y + sway), b = toLine(x - y - sway);
    float cord = std::min(a, b) - halfCord;
    float knot = std::sqrt(a * a + b * b) - 2.3f;
    float d = std::min(cord, knot);
    // Round cords: a little darker at their edges.
    float shine = 0.78f + 0.22f * clamp01(-d / halfCord);
    return gray(shine, cover(d));
  });
  return c;
}

Canvas goalPost() {
  const int size = 128;
  Canvas c(size, size);
  c.paint([&](float x, float y) {
    float u = x / float(size), v = y / float(size);
    float n = tileFbm(u, v, 4, 16, 3, 21);
    float speck = hash01(uint32_t(x), uint32_t(y), 22) - 0.5f;
    float k = 0.955f + 0.025f * n + 0.01f * speck;
    return Color{k * 0.99f, k * 0.995f, k, 1};
  });
  return c;
}

}  // namespace

void addPitchTextures(Jobs& jobs) {
  jobs.push_back({"Textures/grass.png", grass});
  jobs.push_back({"Textures/pitch_markings.png", pitchMarkings});
  jobs.push_back({"Textures/net.png", net});
  jobs.push_back({"Textures/goal_post.png", goalPost});
}

}  // namespace texgen
