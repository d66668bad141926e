// The street stadium: asphalt, brick walls and house fronts.
#include <array>
#include <optional>

#include "texgen/Noise.h"
#include "texgen/Shapes.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

// Dark asphalt with aggregate grain and, for a road, a worn painted line down the
// middle (along v); a court's surface has none, so it can tile under a pitch.
Canvas asphalt(bool centreLine) {
  const int size = 512;
  Canvas c(size, size);
  c.paint([&](float x, float y) {
    float u = x / float(size), v = y / float(size);
    float patches = tileFbm(u, v, 4, 3, 71);
    float grain = tileFbm(u, v, 128, 1, 72);
    float stone = hash01(uint32_t(x), uint32_t(y), 73);
    float k = 0.27f + 0.03f * patches + 0.035f * grain;
    if (stone > 0.97f) k += 0.12f * (stone - 0.97f) / 0.03f;  // pale chips
    if (stone < 0.03f) k -= 0.06f;                            // pits
    Color out{k * 0.97f, k * 0.98f, k, 1};
    if (!centreLine) return out;
    // The paint is faded all along and pitted where the aggregate shows through.
    float line = cover((std::fabs(x - size / 2.0f) - 9) / 1.2f);
    float wear = (0.35f + 0.35f * smoothstep(-0.5f, 0.5f, tileFbm(u, v, 2, 8, 3, 74))) *
                 smoothstep(-0.7f, 0.0f, grain) * (stone > 0.9f ? 0.4f : 1.0f);
    return mix(out, hex(0xE9E4D0), line * wear);
  });
  return c;
}

// Running-bond bricks, 8 per row and 16 rows, so the tile repeats both ways.
Canvas brickWall() {
  const int size = 512;
  const float bw = 64, bh = 32;
  const std::array<Color, 5> bricks = {hex(0xB5482F), hex(0xA3402A), hex(0xC4573A), hex(0x8F3A27), hex(0xB85C3C)};
  const Color mortar = hex(0xC9C2B5);
  Canvas c(size, size);
  c.paint([&](float x, float y) {
    int row = int(y / bh);
    float sx = x + (row % 2 ? bw / 2 : 0);
    int col = int(sx / bw) % int(size / bw);
    V2 local{std::fmod(sx, bw) - bw / 2, std::fmod(y, bh) - bh / 2};
    float d = sdRoundBox(local, {bw / 2 - 2, bh / 2 - 2}, 2.5f);
    float u = x / float(size), v = y / float(size);
    float n = tileFbm(u, v, 16, 3, 81);
    Color brick = bricks[size_t(hash01(uint32_t(row), uint32_t(col), 82) * float(bricks.size()))];
    brick = shade(brick, 1 + 0.1f * n + 0.05f * (hash01(uint32_t(x), uint32_t(y), 83) - 0.5f));
    // Bevel: the top edge catches light, the bottom sits in shadow.
    brick = shade(brick, 1 + 0.12f * smoothstep(-4, 0, d) * (local.y < 0 ? 1.0f : -1.0f));
    Color m = shade(mortar, 0.9f + 0.08f * n + 0.06f * (hash01(uint32_t(x), uint32_t(y), 84) - 0.5f));
    m = shade(m, local.y > 0 ? 0.85f : 1.0f);
    return mix(m, brick, cover(d));
  });
  return c;
}

struct Facade {
  uint32_t wall, trim, shutter;
  bool balconies, awning;
};

// A two-window-wide, three-storey front that tiles left to right; the ground floor has
// a door and a shop window.
Canvas houseFacade(const Facade& f) {
  const int size = 512;
  const float bay = 256, floorH = size / 3.0f;
  const Color wall = hex(f.wall), trim = hex(f.trim), shutter = hex(f.shutter);
  const Color glassTop = hex(0x9CC8E8), glassBottom = hex(0x2D4A6B), wood = hex(0x7A4A2A);
  Canvas c(size, size);
  c.paintAntialiased([&](float x, float y) {
    const float v = y / float(size);
    Color out = shade(wall, 1 - 0.1f * smoothstep(0.8f, 1.0f, v));
    int storey = int(y / floorH);            // 0 = top
    float ly = y - float(storey) * floorH;   // within the storey
    float lx = std::fmod(x, bay) - bay / 2;  // within the bay, 0 at its middle
    bool left = x < bay;
    // Cornice under each upper storey, with its shadow below.
    if (storey < 2 && ly > floorH - 12) return ly > floorH - 4 ? shade(wall, 0.8f) : trim;
    auto window = [&](V2 p, V2 half) -> std::optional<Color> {
      float frame = sdBox(p, half);
      if (frame > 0) return std::nullopt;
      if (frame > -5) return trim;
      if (std::fabs(p.x) < 2 || std::fabs(p.y + half.y * 0.25f) < 2) return trim;  // glazing bars
      Color glass = mix(glassTop, glassBottom, (p.y + half.y) / (2 * half.y));
      // A diagonal reflection across the glass.
      if (std::fabs(p.x + p.y * 0.8f + half.x * 0.3f) < 8) glass = mix(glass, gray(1), 0.35f);
      return glass;
    };
    if (storey < 2) {
      V2 p{lx, ly - floorH * 0.45f};
      V2 half{40, 56};
      if (std::fabs(lx) - half.x > 4 && std::fabs(lx) - half.x < 32 && std::fabs(p.y) < half.y) {
        // Shutters with slats.
        return shade(shutter, fract(ly / 7) < 0.3f ? 0.8f : 1.0f);
      }
      if (auto w = window(p, half)) return *w;
      if (std::fabs(p.y - half.y - 6) < 5 && std::fabs(lx) < half.x + 8) return shade(trim, 0.92f);  // sill
      if (f.balconies && storey == 1 && std::fabs(lx) < half.x + 26 && p.y > half.y - 30 && p.y < half.y + 16) {
        bool rail = p.y < half.y - 26 || p.y > half.y + 12 || fract(lx / 9) < 0.25f;
        if (rail) return hex(0x2A2D33);
      }
      return out;
    }
    // Ground floor.
    if (left) {
      V2 p{lx, ly - floorH + 70};
      float door = sdBox(p, {34, 70});
      if (door < 0) {
        if (door > -5) return trim;
        float panel = std::min(sdBox(p - V2{0, -30}, {20, 24}), sdBox(p - V2{0, 30}, {20, 24}));
        Color wd = shade(wood, 1 + 0.08f * std::sin(x * 0.9f + 3 * std::sin(y * 0.05f)));  // grain
        if (sdCircle(p - V2{20, 4}, 3) < 0) return hex(0xD8B24A);                          // handle
        return panel < 0 && panel > -3 ? shade(wd, 0.75f) : wd;
      }
      if (std::fabs(lx) < 48 && ly > floorH - 4) return gray(0.55f);  // step
    } else {
      V2 p{lx, ly - floorH * 0.55f};
      if (f.awning && ly > 8 && ly < 34 && std::fabs(lx) < 96) {
        bool stripe = fract((lx + 96) / 24) < 0.5f;
        Color a = stripe ? hex(0xFFFFFF) : shutter;
        return shade(a, ly > 28 ? 0.8f : 1.0f);
      }
      if (auto w = window(p, {84, 50})) return *w;
    }
    return out;
  });
  // Plaster grain over everything, sampled once per pixel.
  c.modulate([&](float x, float y) { return 1 + 0.05f * tileFbm(x / float(size), y / float(size), 8, 4, 91); });
  return c;
}

}  // namespace

void addStreetTextures(Jobs& jobs) {
  static const std::array<Facade, 3> facades = {{
      {0xE3B35B, 0xF6EEDC, 0x2F7D4F, false, false},
      {0x5FB3A6, 0xF2F2EC, 0x1F4E8C, true, false},
      {0xE98A7A, 0xFBEFE6, 0x8C3A2A, false, true},
  }};
  jobs.push_back({"Textures/asphalt.png", [] { return asphalt(true); }});
  jobs.push_back({"Textures/asphalt_court.png", [] { return asphalt(false); }});
  jobs.push_back({"Textures/brick_wall.png", brickWall});
  for (size_t i = 0; i < facades.size(); ++i)
    jobs.push_back({"Textures/house_facade" + std::to_string(i) + ".png", [i] { return houseFacade(facades[i]); }});
}

}  // namespace texgen
