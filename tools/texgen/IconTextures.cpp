// Effects and markers: the goal icon, the target zone, the ball's shadow and trail,
// confetti. White textures are meant to be tinted at run time.
#include <array>

#include "texgen/Noise.h"
#include "texgen/Shapes.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

// A ring with a soft glow and sixteen rays fading outwards; its middle is left clear
// for the centre mark drawn on top.
Canvas goalIconRing() {
  const int size = 256;
  const float mid = size / 2.0f, radius = 80, halfWidth = 6;
  Canvas c(size, size, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p{x - mid, y - mid};
    float r = length(p);
    float ring = cover(std::fabs(r - radius) - halfWidth);
    float glow = 0.75f * std::exp(-std::pow((r - radius) / 16, 2.0f));
    float angle = std::atan2(p.y, p.x);
    float spokes = std::pow(std::fabs(std::cos(angle * 8)), 28.0f);
    float small = 0.6f * std::pow(std::fabs(std::cos(angle * 8 + kPi / 2)), 60.0f);
    float rays = (spokes + small) * smoothstep(radius - 6, radius + 8, r) * smoothstep(mid - 2, radius + 14, r);
    float a = std::max({ring, glow, 0.9f * rays});
    return gray(1, a * smoothstep(mid, mid - 6, r));
  });
  return c;
}

// Shared soft glow behind both centre marks.
void glow(Canvas& c, Color tint, float radius, float strength) {
  const float mid = float(c.width()) / 2;
  c.paint([&](float x, float y) {
    float r = length(V2{x - mid, y - mid});
    return fade(tint, strength * std::exp(-std::pow(r / radius, 2.0f)) * smoothstep(mid, mid - 8, r));
  });
}

// A white ball with a green tick badge: an ordinary goal.
Canvas goalCenterNormal() {
  const int size = 256;
  const float mid = size / 2.0f, r = 78;
  const Color ink = hex(0x1C1F26), green = hex(0x2BC653);
  Canvas c(size, size);
  glow(c, gray(1), 110, 0.55f);
  c.stamp(0, 0, size, size, false, [&](float x, float y) {
    V2 p{x - mid + 6, y - mid + 6};
    float disc = sdCircle(p, r);
    if (disc > 5) return Color{};
    // Panels: one pentagon in the middle, five cut by the rim.
    float panels = sdStar(p, 25, 5, 2);
    for (int i = 0; i < 5; ++i) {
      V2 centre = rotate(V2{0, -r * 0.98f}, float(i) * 2 * kPi / 5 + kPi / 5);
      panels = std::min(panels, sdStar(rotate(p - centre, float(i) * 2 * kPi / 5 + kPi / 5), 26, 5, 2));
    }
    float shadeK = 1 - 0.14f * smoothstep(-r, r, p.x + p.y);
    Color body = mix(shade(gray(0.98f), shadeK), shade(ink, shadeK), cover(panels));
    Color out = over(fade(ink, cover(disc - 4)), fade(body, cover(disc)));
    return out;
  });
  // Badge at the lower right.
  const V2 badge{mid + 50, mid + 50};
  c.stamp(0, 0, size, size, false, [&](float x, float y) {
    V2 p = V2{x, y} - badge;
    float disc = sdCircle(p, 34);
    float tick = std::min(sdSegment(p, {-15, 1}, {-4, 13}), sdSegment(p, {-4, 13}, {17, -11})) - 5.5f;
    Color out = over(fade(gray(1), cover(disc - 5)),
                     fade(mix(green, shade(green, 0.8f), clamp01(p.y / 34 + 0.5f)), cover(disc)));
    return over(out, fade(gray(1), cover(tick)));
  });
  return c;
}

// A golden star with a warm glow and sparkles: a goal in the critical zone.
Canvas goalCenterCritical() {
  const int size = 256;
  const float mid = size / 2.0f;
  const Color light = hex(0xFFF09A), gold = hex(0xFFC21A), deep = hex(0xD9820B), rim = hex(0x8A4B00);
  Canvas c(size, size);
  glow(c, hex(0xFFD34D), 100, 0.85f);
  c.stamp(0, 0, size, size, false, [&](float x, float y) {
    V2 p{x - mid, y - mid + 4};
    float star = sdStar(p, 92, 5, 3.0f);
    if (star > 6) return Color{};
    // Bevel: lighter towards the upper left, a raised inner star.
    float t = clamp01(0.5f + (p.x + p.y) / 180);
    Color body = mix(light, deep, t);
    float inner = sdStar(p, 56, 5, 3.0f);
    body = mix(body, mix(gold, light, 0.4f), cover(inner) * 0.7f);
    body = mix(body, shade(deep, 0.9f), cover(std::fabs(inner) - 1.2f) * 0.5f);
    return over(fade(rim, cover(star - 4)), fade(body, cover(star)));
  });
  // Four-pointed sparkles around the star.
  const std::array<V2, 4> sparkles = {V2{40, 48}, V2{212, 70}, V2{200, 214}, V2{56, 196}};
  const std::array<float, 4> sizes = {18, 14, 16, 11};
  for (size_t i = 0; i < sparkles.size(); ++i) {
    V2 s = sparkles[i];
    float k = sizes[i];
    c.stamp(int(s.x - k), int(s.y - k), int(s.x + k) + 1, int(s.y + k) + 1, false, [&](float x, float y) {
      return fade(hex(0xFFFBE0), cover(sdStar(V2{x, y} - s, k, 4, 2.6f)));
    });
  }
  return c;
}

// Soft rounded rectangle: faint inside, bright rim, glow falling to zero at the edge.
Canvas zoneOverlay() {
  const int size = 128;
  const float mid = size / 2.0f;
  Canvas c(size, size, gray(1, 0));
  c.paint([&](float x, float y) {
    float d = sdRoundBox(V2{x - mid, y - mid}, {mid - 14, mid - 14}, 20);
    float rim = std::exp(-std::pow(d / 5, 2.0f));
    float fill = 0.28f * cover(d, 3);
    float outside = d > 0 ? 0.6f * std::exp(-d / 5) : 0.0f;
    float a = std::max({rim, fill, outside}) * smoothstep(0, 4, mid - std::max(std::fabs(x - mid), std::fabs(y - mid)));
    return gray(1, a);
  });
  return c;
}

Canvas ballShadow() {
  const int size = 128;
  const float mid = size / 2.0f;
  Canvas c(size, size, gray(0, 0));
  c.paint([&](float x, float y) {
    float r = length(V2{x - mid, y - mid}) / mid;
    return gray(0, 0.8f * std::exp(-3.2f * r * r) * smoothstep(1, 0.8f, r));
  });
  return c;
}

Canvas white() { return Canvas(4, 4, gray(1)); }

// Along u the trail fades out; across v its edges are soft.
Canvas trail() {
  const int w = 128, h = 32;
  Canvas c(w, h, gray(1, 0));
  c.dither = true;
  c.paint([&](float x, float y) {
    float u = x / float(w), v = y / float(h);
    float across = smoothstep(0, 0.3f, v) * smoothstep(1, 0.7f, v);
    return gray(1, (1 - u) * (1 - u * 0.3f) * across);
  });
  return c;
}

// A 4x4 atlas of paper bits: strips, squares, discs, triangles, stars and curls.
Canvas confetti() {
  const int cell = 32, size = cell * 4;
  const std::array<Color, 8> colors = {hex(0xFF3B5C), hex(0xFFD21F), hex(0x2E8BFF), hex(0x34D058),
                                       hex(0xFF8A1F), hex(0xB44DFF), hex(0x1FE0E0), hex(0xFF5FD2)};
  Canvas c(size, size, gray(1, 0));
  for (int i = 0; i < 16; ++i) {
    const Color col = colors[size_t(i) % colors.size()];
    const V2 centre{float(i % 4 * cell + cell / 2), float(i / 4 * cell + cell / 2)};
    const float angle = hash01(uint32_t(i), 5) * kPi;
    const int kind = i % 6;
    c.stamp(int(centre.x) - cell / 2, int(centre.y) - cell / 2, int(centre.x) + cell / 2, int(centre.y) + cell / 2,
            false, [&](float x, float y) {
              V2 p = rotate(V2{x, y} - centre, angle);
              float d;
              switch (kind) {
                case 0:
                  d = sdRoundBox(p, {11, 5}, 1);
                  break;
                case 1:
                  d = sdRoundBox(p, {8, 8}, 1.5f);
                  break;
                case 2:
                  d = sdCircle(p, 8.5f);
                  break;
                case 3:
                  d = sdStar(p, 11, 3, 2);
                  break;
                case 4:
                  d = sdStar(p, 11, 5, 3);
                  break;
                default:
                  d = std::fabs(p.y - 4 * std::sin(p.x * 0.45f)) - 2.6f;
                  d = std::max(d, std::fabs(p.x) - 12);
              }
              // A fold: one half catches more light.
              float lit = p.x + p.y > 0 ? 1.0f : 0.8f;
              return fade(shade(col, lit), cover(d));
            });
  }
  return c;
}

}  // namespace

void addIconTextures(Jobs& jobs) {
  jobs.push_back({"Textures/goal_icon_ring.png", goalIconRing});
  jobs.push_back({"Textures/goal_center_normal.png", goalCenterNormal});
  jobs.push_back({"Textures/goal_center_critical.png", goalCenterCritical});
  jobs.push_back({"Textures/zone_overlay.png", zoneOverlay});
  jobs.push_back({"Textures/ball_shadow.png", ballShadow});
  jobs.push_back({"Textures/white.png", white});
  jobs.push_back({"Textures/trail.png", trail});
  jobs.push_back({"Textures/confetti.png", confetti});
}

}  // namespace texgen
