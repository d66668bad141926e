// The beach stadium: sand, the sea, and palm trees.
#include "texgen/Noise.h"
#include "texgen/Shapes.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

// Warm sand with wind ripples (12 per tile, bent by noise) and grain.
Canvas sand() {
  const int size = 512;
  const Color base = hex(0xEBD29E), dark = hex(0xCDAE74);
  Canvas c(size, size);
  c.paint([&](float x, float y) {
    float u = x / float(size), v = y / float(size);
    float bend = tileFbm(u, v, 2, 3, 101);
    float ripple = std::sin(2 * kPi * (v * 12 + bend * 1.2f));
    float patches = tileFbm(u, v, 4, 3, 102);
    Color out = mix(base, dark, 0.25f + 0.2f * patches + 0.12f * ripple);
    float grain = hash01(uint32_t(x), uint32_t(y), 103);
    out = shade(out, 0.96f + 0.08f * grain + 0.04f * tileFbm(u, v, 64, 2, 104));
    if (grain > 0.996f) out = hex(0xF8F1E2);  // shell bits
    return out;
  });
  return c;
}

// Turquoise water with long foam streaks along u; tiles both ways for UV scrolling.
// Eight wave crests cross the tile, bent by noise, and foam breaks along their tops.
Canvas sea() {
  const int size = 512;
  const Color deep = hex(0x137FBE), shallow = hex(0x2BC3D3), foam = hex(0xF4FBFC);
  Canvas c(size, size);
  c.paint([&](float x, float y) {
    float u = x / float(size), v = y / float(size);
    float body = tileFbm(u, v, 2, 4, 3, 111);
    Color out = mix(deep, shallow, 0.45f + 0.35f * body);
    float warp = tileFbm(u, v, 2, 4, 3, 112);
    float wave = std::sin(2 * kPi * (v * 8 + warp * 1.5f));
    out = shade(out, 1 + 0.08f * wave);
    float breakup = tileFbm(u, v, 8, 16, 3, 113);
    float crest = smoothstep(0.8f, 0.98f, wave) * smoothstep(-0.1f, 0.45f, breakup);
    float lace = smoothstep(0.25f, 0.65f, tileFbm(u, v, 16, 32, 2, 114)) * smoothstep(0.2f, 0.85f, wave);
    return mix(out, foam, clamp01(0.9f * crest + 0.3f * lace));
  });
  return c;
}

// One frond, base at the bottom, tip at the top: a curved midrib with leaflets
// slanting out from it, on transparent.
Canvas palmLeaf() {
  const int w = 256, h = 512;
  const Color dark = hex(0x1E7A2E), light = hex(0x6CC94A), rib = hex(0xC8C46A);
  Canvas c(w, h, withAlpha(dark, 0));
  c.paintAntialiased([&](float x, float y) {
    float s = 1 - y / float(h);  // 0 at the base, 1 at the tip
    float ribX = float(w) / 2 + 30 * s * s - 15 * s;
    float n = x - ribX;  // across the frond, pixels
    float side = std::fabs(n);
    float ribHalf = 4.0f * (1 - s) + 1.0f;
    if (s < 0.02f || s > 0.99f) return withAlpha(dark, 0);
    if (side < ribHalf) return shade(rib, 0.9f + 0.1f * (1 - side / ribHalf));
    // Leaflet envelope: widest in the middle third, zero at base and tip.
    // sin(pi) comes out a hair below zero in floats, and a fractional power of that is NaN.
    float reach =
        118 * std::pow(std::max(0.0f, std::sin(kPi * std::min(1.0f, s * 1.08f))), 0.8f) * smoothstep(0.02f, 0.15f, s);
    if (side > reach) return withAlpha(dark, 0);
    // Leaflets slant towards the tip; gaps between them narrow towards the rib.
    float phase = (s * 34 + side / 46);
    float across = fract(phase);
    float t = side / std::max(reach, 1.0f);
    float width = 0.62f * (1 - 0.7f * t * t);
    if (across > width) return withAlpha(dark, 0);
    float mid = std::fabs(across / width - 0.5f) * 2;  // 0 on a leaflet's own vein
    Color leaf = mix(dark, light, 0.35f + 0.45f * t + 0.2f * (n > 0 ? 1.0f : 0.0f));
    return shade(leaf, 0.85f + 0.15f * (1 - mid));
  });
  return c;
}

// Palm bark: rings of overlapping leaf scars with vertical fibres; tiles both ways.
Canvas palmTrunk() {
  const int size = 256;
  const Color light = hex(0xA88A63), midC = hex(0x8B6B4A), dark = hex(0x5E4530);
  Canvas c(size, size);
  c.paint([&](float x, float y) {
    float u = x / float(size), v = y / float(size);
    float ring = fract(v * 8 + 0.05f * std::sin(2 * kPi * u * 3));
    float scale = fract(u * 8 + (int(std::floor(v * 8)) % 2 ? 0.5f : 0.0f));
    // Each scar is darker at its upper edge, where the one above overlaps it.
    float lip = smoothstep(0.0f, 0.25f, ring) * (0.85f + 0.15f * std::sin(kPi * scale));
    Color out = mix(dark, mix(midC, light, ring), lip);
    float fibres = tileFbm(u, v, 32, 2, 2, 121);
    out = shade(out, 1 + 0.12f * fibres + 0.05f * (hash01(uint32_t(x), uint32_t(y), 122) - 0.5f));
    // Seams between neighbouring scars.
    out = shade(out, 1 - 0.18f * smoothstep(0.44f, 0.49f, std::fabs(scale - 0.5f)) * smoothstep(0.15f, 0.25f, ring));
    return out;
  });
  return c;
}

}  // namespace

void addBeachTextures(Jobs& jobs) {
  jobs.push_back({"Textures/sand.png", sand});
  jobs.push_back({"Textures/sea.png", sea});
  jobs.push_back({"Textures/palm_leaf.png", palmLeaf});
  jobs.push_back({"Textures/palm_trunk.png", palmTrunk});
}

}  // namespace texgen
