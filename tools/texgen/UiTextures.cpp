// Interface sprites. The grey ones are tinted at run time, so they stay neutral; panel,
// button, shadow and slider track are 9-slice sources (corners fixed, middle stretched).
#include "texgen/Shapes.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

V2 centred(float x, float y, const Canvas& c) { return {x - float(c.width()) / 2, y - float(c.height()) / 2}; }

// White fill, 2-3 px soft darker border, 24 px corners.
Canvas panel() {
  Canvas c(128, 128, gray(1, 0));
  c.paint([&](float x, float y) {
    float d = sdRoundBox(centred(x, y, c), {63.5f, 63.5f}, 24);
    float border = 1 - smoothstep(1.5f, 3.5f, -d);
    return gray(lerp(1.0f, 0.74f, border), cover(d));
  });
  return c;
}

// A pill with a top-lit gradient, an inner highlight and a darker lip along the bottom.
Canvas button() {
  Canvas c(128, 64, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    float d = sdRoundBox(p, {63.5f, 31.5f}, 31.5f);
    float v = y / 64;
    float k = lerp(1.0f, 0.84f, v);
    // Lip: inside the outline but outside the shape moved up by 4 px.
    float face = sdRoundBox(p + V2{0, 4}, {63.5f, 31.5f}, 31.5f);
    k = lerp(k, 0.68f, cover(-face, 1.5f) * cover(d));
    // Highlight: a thin bright line just inside the top edge.
    float highlight = std::exp(-std::pow((-face - 4) / 1.5f, 2.0f)) * smoothstep(0.55f, 0.2f, v);
    k = lerp(k, 1.0f, highlight * 0.8f);
    k = lerp(k, 0.6f, 1 - smoothstep(0.5f, 2.0f, -d));  // outline
    return gray(k, cover(d));
  });
  return c;
}

// A hand with the index finger out, fingertip at the top centre: the first-kick hint
// moves it along the swipe. White with a dark rim so it reads over grass and sky.
// Drawn on a 128x160 design scaled into 128x128 (sides of powers of two).
Canvas finger() {
  const float scale = 0.8f, left = (128 - 128 * scale) / 2;
  Canvas c(128, 128, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p{(x - left) / scale, y / scale};                                             // design pixels
    float d = sdSegment(p, {54, 16}, {54, 92}) - 13;                                 // index finger
    d = std::min(d, sdRoundBox(p - V2{70, 116}, {34, 34}, 18));                      // palm and folded fingers
    d = std::min(d, sdSegment(p, {38, 118}, {22, 94}) - 11);                         // thumb
    for (float fy : {92.0f, 110.0f}) d = std::min(d, sdCircle(p - V2{92, fy}, 13));  // knuckles
    float k = lerp(1.0f, 0.22f, 1 - smoothstep(2.5f, 4.5f, -d));
    // A crease where the folded fingers meet the palm.
    k = lerp(k, 0.55f, std::exp(-std::pow((p.y - 101) / 1.6f, 2.0f)) * smoothstep(66, 74, p.x) * cover(d + 6));
    return gray(k, cover(d * scale));
  });
  return c;
}

Canvas circle() {
  Canvas c(64, 64, gray(1, 0));
  c.paint([&](float x, float y) { return gray(1, cover(sdCircle(centred(x, y, c), 31.5f))); });
  return c;
}

// A recessed pill: darker along the top inside edge.
Canvas sliderTrack() {
  Canvas c(128, 32, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    float d = sdRoundBox(p, {63, 11}, 11);
    float k = lerp(0.8f, 0.95f, smoothstep(-11, 8, p.y));
    k = lerp(k, 0.62f, 1 - smoothstep(0.5f, 2.0f, -d));
    return gray(k, cover(d));
  });
  return c;
}

// Shadow under a disc, drawn before the disc.
void dropShadow(Canvas& c, V2 centre, float radius, float blur, float strength) {
  c.stamp(0, 0, c.width(), c.height(), false, [&](float x, float y) {
    float d = sdCircle(V2{x, y} - centre, radius);
    return gray(0, strength * (1 - smoothstep(-blur, blur, d)));
  });
}

Color knobAt(V2 p, float radius) {
  float d = sdCircle(p, radius);
  float k = lerp(1.0f, 0.86f, clamp01(p.y / (2 * radius) + 0.5f));
  k = lerp(k, 0.7f, 1 - smoothstep(0.5f, 1.8f, -d));
  return gray(k, cover(d));
}

Canvas sliderKnob() {
  Canvas c(64, 64, gray(1, 0));
  dropShadow(c, {32, 34}, 25, 4, 0.35f);
  c.stamp(0, 0, 64, 64, false, [&](float x, float y) { return knobAt(V2{x - 32, y - 32}, 26); });
  return c;
}

Canvas toggle(bool on) {
  const Color track = on ? hex(0x34C759) : hex(0xB5BBC4);
  Canvas c(128, 64, withAlpha(track, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    float d = sdRoundBox(p, {62, 28}, 28);
    Color fill = shade(track, lerp(0.9f, 1.05f, smoothstep(-28, 28, p.y)));
    return fade(mix(fill, shade(track, 0.8f), 1 - smoothstep(0.5f, 2.0f, -d)), cover(d));
  });
  const V2 knob{on ? 96.0f : 32.0f, 32};
  dropShadow(c, knob + V2{0, 2}, 22, 3, 0.3f);
  c.stamp(0, 0, 128, 64, false, [&](float x, float y) { return knobAt(V2{x, y} - knob, 23); });
  return c;
}

// Soft black blur around a rounded box, for a panel's drop shadow.
Canvas shadow() {
  Canvas c(128, 128, gray(0, 0));
  c.paint([&](float x, float y) {
    float d = sdRoundBox(centred(x, y, c), {40, 40}, 24);
    // Smooth falloff close to a Gaussian blur of the box's edge.
    float a = 0.5f * std::erfc(d / 9.0f);
    return gray(0, 0.55f * a * smoothstep(64, 60, std::max(std::fabs(x - 64), std::fabs(y - 64))));
  });
  return c;
}

// A gold coin: rim, embossed star, a diagonal shine.
Canvas coin() {
  const Color light = hex(0xFFE37A), gold = hex(0xF5B623), deep = hex(0xC27B0A), edge = hex(0x7A4A04);
  Canvas c(128, 128, withAlpha(gold, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    float disc = sdCircle(p, 60);
    float t = clamp01(0.5f + (p.x + p.y) / 150);
    Color body = mix(light, deep, t);
    float inner = sdCircle(p, 47);
    // Raised rim: the inner face is a shade darker and its edge is lit on the far side.
    body = mix(body, mix(gold, deep, t * 0.6f), cover(inner));
    body = mix(body, shade(edge, 1.3f), cover(std::fabs(inner) - 1.5f) * 0.7f);
    float star = sdStar(p, 30, 5, 3);
    float starLit = sdStar(p + V2{1.5f, 1.5f}, 30, 5, 3);
    body = mix(body, deep, cover(star) * 0.8f);
    body = mix(body, light, cover(starLit) * cover(-star));
    float shine = std::fabs(p.x - p.y * 0.4f + 18) - 5;
    body = mix(body, gray(1), 0.35f * cover(shine, 3) * cover(inner));
    Color out = over(fade(edge, cover(disc - 3)), fade(body, cover(disc)));
    return out;
  });
  return c;
}

// Turn marks, light grey on clear (tinted at run time), lit from the top: a tick
// for a goal, a cross for a miss.
Canvas markGoal() {
  Canvas c(64, 64, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    // Image rows run down: the tick's corner is below its two ends.
    float d = std::min(sdSegment(p, {-17, -1}, {-5, 12}), sdSegment(p, {-5, 12}, {18, -14})) - 5.5f;
    return gray(lerp(0.8f, 1.0f, y / 64), cover(d));
  });
  return c;
}

Canvas markMiss() {
  Canvas c(64, 64, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    float d = std::min(sdSegment(p, {-14, -14}, {14, 14}), sdSegment(p, {-14, 14}, {14, -14})) - 5.5f;
    return gray(lerp(0.8f, 1.0f, y / 64), cover(d));
  });
  return c;
}

// A padlock, white to be tinted: a rounded body with a keyhole under a shackle.
Canvas lock() {
  Canvas c(64, 64, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    float body = sdRoundBox(p + V2{0, 8}, {20, 15}, 5);
    // The shackle: an arch (a ring's upper half) with its legs down into the body.
    float ring = std::fabs(sdCircle(p - V2{0, 10}, 12)) - 4;
    float arch = std::max(ring, -(p.y - 10));
    float legs = std::min(sdSegment(p, {-12, 10}, {-12, 0}), sdSegment(p, {12, 10}, {12, 0})) - 4;
    float hole = std::min(sdCircle(p + V2{0, 5}, 4.5f), sdSegment(p, {0, -5}, {0, -14}) - 2);
    float shape = std::max(std::min({body, arch, legs}), -hole);
    return gray(1, cover(shape));
  });
  return c;
}

// A play triangle in a ring: the watch-a-video mark, white to be tinted.
Canvas play() {
  Canvas c(64, 64, gray(1, 0));
  c.paint([&](float x, float y) {
    V2 p = centred(x, y, c);
    float ring = std::fabs(sdCircle(p, 27)) - 3;
    // Triangle pointing right, its centre of mass at the middle.
    const V2 a{-8, 13}, t{14, 0};
    float edge = std::max({-(p.x - a.x), dot(p - t, V2{0.51f, 0.86f}), dot(p - t, V2{0.51f, -0.86f})});
    return gray(1, cover(std::min(ring, edge - 1)));
  });
  return c;
}

}  // namespace

void addUiTextures(Jobs& jobs) {
  jobs.push_back({"UI/panel.png", panel});
  jobs.push_back({"UI/button.png", button});
  jobs.push_back({"UI/circle.png", circle});
  jobs.push_back({"UI/finger.png", finger});
  jobs.push_back({"UI/slider_track.png", sliderTrack});
  jobs.push_back({"UI/slider_knob.png", sliderKnob});
  jobs.push_back({"UI/toggle_on.png", [] { return toggle(true); }});
  jobs.push_back({"UI/toggle_off.png", [] { return toggle(false); }});
  jobs.push_back({"UI/shadow.png", shadow});
  jobs.push_back({"UI/coin.png", coin});
  jobs.push_back({"UI/mark_goal.png", markGoal});
  jobs.push_back({"UI/mark_miss.png", markMiss});
  jobs.push_back({"UI/lock.png", lock});
  jobs.push_back({"UI/play.png", play});
}

}  // namespace texgen
