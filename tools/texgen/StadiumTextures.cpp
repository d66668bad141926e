// The stadium around the pitch: crowd, empty stands, advertising boards and the sky.
#include <array>

#include "texgen/Noise.h"
#include "texgen/Shapes.h"
#include "texgen/TextField.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

// Seated rows of small spectators, tiling left to right: 8 rows of 64 seats.
Canvas crowd() {
  const int w = 1024, h = 256, rows = 8, seats = 64;
  const float rowH = float(h) / rows, seatW = float(w) / seats;
  const std::array<Color, 6> skins = {hex(0xF1C27D), hex(0xE0AC69), hex(0xC68642),
                                      hex(0x8D5524), hex(0xFFDBAC), hex(0x5C3A21)};
  const std::array<Color, 5> hair = {hex(0x2B1B10), hex(0x111111), hex(0xD9B54A), hex(0x8A3B12), hex(0x5A4636)};
  // Red is listed twice, so it is drawn twice as often as any other shirt colour.
  const std::array<Color, 12> shirts = {hex(0xE53935), hex(0xE53935), hex(0x1E88E5), hex(0xF5F5F5),
                                        hex(0xFDD835), hex(0x43A047), hex(0xFB8C00), hex(0x283593),
                                        hex(0x4FC3F7), hex(0x2A2A2A), hex(0x8E24AA), hex(0xEC407A)};
  const Color seat = hex(0x2F5FA8);

  Canvas c(w, h);
  // Tiers: dark backs of the row behind, a lit concrete lip at the front of each row.
  c.paint([&](float x, float y) {
    // Position down the current row, from 0 to 1; the lip takes the last 12%, just under 4 px.
    float ly = fract(y / rowH);
    Color back = mix(hex(0x1B2029), hex(0x2C3440), ly);
    if (ly > 0.88f) back = hex(0x5B636E);
    float n = tileFbm(x / float(w), y / float(h), 16, 4, 2, 41);
    return shade(back, 1 + 0.08f * n);
  });

  // Rows go from top to bottom because figures are taller than the 32 px row and must overlap the
  // row behind them.
  for (int row = 0; row < rows; ++row) {
    const float baseY = (float(row) + 0.9f) * rowH;
    // Odd rows move by half a seat, so heads show between those in front.
    const float shift = row % 2 ? seatW / 2 : 0;
    for (int s = 0; s < seats; ++s) {
      // Each trait has its own key instead of the next number in a sequence. A new trait with an
      // unused key leaves the existing crowd as it is; reusing a key ties two traits together.
      auto rnd = [&](uint32_t k) { return hash01(uint32_t(row), uint32_t(s), k); };
      const float cx = float(s) * seatW + seatW / 2 + shift + (rnd(1) - 0.5f) * 3;
      // The box can pass either side of the canvas: seat 63 of an odd row is centred at 1024, give
      // or take 1.5 px.
      const int x0 = int(std::floor(cx - seatW)), x1 = int(std::ceil(cx + seatW));
      if (rnd(2) < 0.07f) {  // an empty seat
        c.stamp(x0, int(baseY - 20), x1, int(baseY + 1), true, [&](float x, float y) {
          float d = sdRoundBox(V2{x - cx, y - (baseY - 9)}, {6, 9}, 3);
          return fade(shade(seat, 1.1f - 0.3f * (y - baseY + 18) / 18), cover(d));
        });
        continue;
      }
      // hash01 stays below 1, so the index stays below the array size: 0.99 * 6 truncates to 5.
      const Color skin = skins[size_t(rnd(3) * float(skins.size()))];
      const Color shirt = shirts[size_t(rnd(4) * float(shirts.size()))];
      const Color hairCol = hair[size_t(rnd(5) * float(hair.size()))];
      // These are drawn independently, so one figure may have several of them.
      const bool armsUp = rnd(6) < 0.16f, scarf = rnd(7) < 0.12f, cap = rnd(8) < 0.15f, flag = rnd(9) < 0.035f;
      const Color scarfCol = shirts[size_t(rnd(10) * float(shirts.size()))];
      const float headR = 4.2f + rnd(11) * 0.8f;
      const V2 head{cx, baseY - 19 - rnd(12) * 2};
      // Nothing above top is painted. Raised hands end about 31 px over baseY and fit in 34, but
      // the flag pole reaches almost 43 and needs 44.
      const float top = flag ? baseY - 44 : baseY - 34;
      // Builds one pixel of the figure from back to front: flag, arms, torso, scarf, head, then
      // cap or hair. Each layer covers the earlier ones, so the order decides what hides what.
      c.stamp(x0 - 4, int(top), x1 + 4, int(std::ceil(baseY)) + 1, true, [&](float x, float y) {
        V2 p{x, y};
        Color out{};
        auto layer = [&](float d, Color col) {
          // A darker rim gives each figure an edge at phone size.
          out = over(out, fade(shade(col, 0.55f), cover(d - 0.7f)));
          out = over(out, fade(col, cover(d)));
        };
        if (flag) {
          layer(sdSegment(p, {cx + 6, baseY - 10}, {cx + 6, baseY - 42}) - 0.8f, hex(0xD0D0D0));
          // The cloth is 14 px wide and centred 7 px right of the pole, so its left edge lies on
          // the pole.
          float f = sdBox(p - V2{cx + 13, baseY - 37}, {7, 5});
          layer(f, y < baseY - 37 ? shirt : scarfCol);
        }
        if (armsUp) {
          for (float side : {-1.0f, 1.0f}) {
            V2 shoulder{cx + side * 4.5f, baseY - 13}, hand{cx + side * 7.5f, baseY - 29};
            layer(sdSegment(p, shoulder, hand) - 1.7f, shirt);
            layer(sdCircle(p - hand, 2.0f), skin);
          }
        }
        float torsoD = sdRoundBox(p - V2{cx, baseY - 7}, {6, 8.5f}, 4);
        layer(torsoD, shade(shirt, 1.12f - 0.25f * clamp01((y - baseY + 15) / 15)));
        if (scarf) layer(sdRoundBox(p - V2{cx, baseY - 13.5f}, {6.5f, 1.8f}, 1.5f), scarfCol);
        layer(sdCircle(p - head, headR), skin);
        if (cap) {
          // Taking the larger distance intersects the circle with the half-plane above the head's
          // centre, which leaves only a dome.
          layer(std::max(sdCircle(p - head, headR + 0.4f), y - head.y + 0.5f), shirt);
        } else {
          layer(std::max(sdCircle(p - head - V2{0, -0.9f}, headR), y - head.y + 1.2f), hairCol);
        }
        return out;
      });
    }
  }
  return c;
}

// Empty seat rows on concrete tiers, tiling both ways: 8 tiers of 16 seats.
Canvas stand() {
  const int size = 512;
  // 16 cells across and 8 down fill the 512 px exactly; other sizes must also divide it, or the
  // seams will show.
  const float cellW = 32, cellH = 64;
  const Color plastic = hex(0x1F6FD9), riser = hex(0x878C94), tread = hex(0xABB0B7);
  Canvas c(size, size);
  c.paintAntialiased([&](float x, float y) {
    float lx = fract(x / cellW) * cellW, ly = fract(y / cellH) * cellH;
    Color out = ly < 40 ? shade(riser, 0.9f + 0.1f * ly / 40) : tread;
    if (ly >= 40 && ly < 42) out = shade(tread, 1.15f);
    // Shadow cast on the tread under the seat.
    float shadowD = sdRoundBox(V2{lx - 16, ly - 50}, {13, 6}, 4);
    // Full shadow, 0.7 of the brightness, starts 2 px inside the shape and fades out 3 px beyond
    // it.
    out = shade(out, 1 - 0.3f * smoothstep(3, -2, shadowD));
    float back = sdRoundBox(V2{lx - 16, ly - 24}, {12, 13}, 4);
    float pan = sdRoundBox(V2{lx - 16, ly - 43}, {13, 5}, 3);
    if (pan < 0) out = shade(plastic, 0.78f + 0.12f * (ly - 38) / 10);
    // The outer 1.5 px form a dark rim; inside it the plastic darkens from 1.12 at the top to 0.82
    // at the bottom. The hard tests here are smoothed by the anti-aliased pass.
    if (back < 0) out = shade(plastic, back > -1.5f ? 0.7f : 1.12f - 0.3f * (ly - 11) / 26);
    return out;
  });
  // Weathering, outside the anti-aliased pass so it is sampled once per pixel.
  c.modulate([&](float x, float y) { return 1 + 0.06f * tileFbm(x / float(size), y / float(size), 16, 3, 51); });
  return c;
}

// Four sponsor panels side by side; the band tiles left to right.
Canvas adBoard() {
  // The width must equal the number of panels times panelW, because the painter indexes panels by
  // x / panelW: x = 700 is panel 2, 188 px in.
  const int w = 1024, h = 128, panelW = 256;
  struct Panel {
    const char* word;
    uint32_t top, bottom, text, outline, accent;
  };
  const std::array<Panel, 4> panels = {{
      {"TOP CORNER", 0x1648B8, 0x0B2A78, 0xFFFFFF, 0x061845, 0xFFD21F},
      {"KICK COLA", 0xE8222F, 0xA5101B, 0xFFFFFF, 0x5A0610, 0xFFFFFF},
      {"GOALCAST", 0xFFD21F, 0xF0A400, 0x16181D, 0xFFF3B0, 0x16181D},
      {"VOLLEY AIR", 0x16A85A, 0x0A6E39, 0xFFFFFF, 0x053C1F, 0xB8FF3C},
  }};
  Canvas c(w, h);
  c.paint([&](float x, float y) {
    const Panel& p = panels[size_t(x) / panelW];
    float lx = std::fmod(x, float(panelW)), v = y / float(h);
    Color out = mix(hex(p.top), hex(p.bottom), v);
    if (v < 0.08f) out = shade(out, 1.25f);  // lit top edge
    if (v > 0.86f && v < 0.9f) out = hex(p.accent);
    // Comes last so that the frame also covers the lit edge and the accent strip. Two neighbours
    // make a 6 px bar, also where the band repeats.
    if (lx < 3 || lx > panelW - 3) out = hex(0x111318);  // frame between panels
    return out;
  });
  for (size_t i = 0; i < panels.size(); ++i) {
    const Panel& p = panels[i];
    TextStyle style{hex(p.text), hex(p.outline), 3, 0.9f};
    TextField word(p.word, 64);
    // Each word is fitted separately, so letter height can differ between panels. The limit of
    // about 72 px, centred near row 59, ends the word by row 95, clear of the accent strip that
    // starts at row 110.
    float scale = fitScale(word, panelW - 30, h * 0.56f, style);
    drawText(c, word, float(i) * panelW + panelW / 2.0f, h * 0.46f, scale, style);
  }
  return c;
}

// Deep blue overhead to pale at the horizon (bottom row), with soft clouds; tiles in u.
Canvas sky() {
  const int w = 512, h = 256;
  const Color zenith = hex(0x2A73D6), middle = hex(0x62AEF0), horizon = hex(0xD4ECFB);
  Canvas c(w, h);
  c.dither = true;
  c.paint([&](float x, float y) {
    float u = x / float(w), v = y / float(h);
    // Both halves give middle at v = 0.6, so the gradient has no step there.
    Color out = v < 0.6f ? mix(zenith, middle, smoothstep(0, 0.6f, v)) : mix(middle, horizon, smoothstep(0.6f, 1, v));
    float n = tileFbm(u, v, 4, 2, 5, 61);
    // Zero down to v = 0.1, which keeps the top of the sky clear whatever the noise; full from
    // 0.45, then down to 0.4 at the horizon.
    float band = smoothstep(0.1f, 0.45f, v) * (1 - 0.6f * smoothstep(0.85f, 1, v));
    // With band at 1, n = 0 comes to 0.05 and gives no cloud, while n = 0.5 comes to 0.5 and gives
    // full cover.
    float cloud = smoothstep(0.05f, 0.5f, n * 0.9f + 0.25f * band - 0.2f) * band;
    // Clouds are grey-blue underneath where the noise thins.
    float under = tileFbm(u, v + 0.02f, 4, 2, 5, 61);
    // under is the same noise read about 5 px further down, so the tint follows the cloud's own
    // shape. In the last rows that position passes 1, which works because the noise repeats.
    Color cloudCol = mix(hex(0xC9D6E6), hex(0xFFFFFF), smoothstep(0.0f, 0.4f, under));
    return mix(out, cloudCol, cloud * 0.9f);
  });
  return c;
}

}  // namespace

void addStadiumTextures(Jobs& jobs) {
  jobs.push_back({"Textures/crowd.png", crowd});
  jobs.push_back({"Textures/stand.png", stand});
  jobs.push_back({"Textures/ad_board.png", adBoard});
  jobs.push_back({"Textures/sky.png", sky});
}

}  // namespace texgen
