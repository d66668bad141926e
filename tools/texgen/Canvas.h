#pragma once
// An RGBA float image that painters draw into, and the colour maths they share.
// Colours are straight (not premultiplied) alpha, in display space, 0..1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace texgen {

constexpr float kPi = std::numbers::pi_v<float>;

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB.
constexpr Color hex(uint32_t rgb, float a = 1.0f) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}
constexpr Color gray(float v, float a = 1.0f) { return {v, v, v, a}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float fract(float v) { return v - std::floor(v); }

inline Color mix(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
// Scales the colour, not the alpha.
inline Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color fade(Color c, float k) { return {c.r, c.g, c.b, c.a * k}; }

// Straight-alpha "src over dst". A fully transparent result keeps src's colour,
// so filtering at the edge of a shape does not bleed black.
inline Color over(Color dst, Color src) {
  float a = src.a + dst.a * (1 - src.a);
  if (a <= 1e-6f) return {src.r, src.g, src.b, 0};
  float k = dst.a * (1 - src.a);
  return {(src.r * src.a + dst.r * k) / a, (src.g * src.a + dst.g * k) / a, (src.b * src.a + dst.b * k) / a, a};
}

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is d.
inline float cover(float d, float aaWidth = 1.0f) { return clamp01(0.5f - d / aaWidth); }

class Canvas {
 public:
  Canvas(int width, int height, Color fill = {});

  int width() const { return _w; }
  int height() const { return _h; }
  Color& at(int x, int y) { return _px[size_t(y) * size_t(_w) + size_t(x)]; }
  const Color& at(int x, int y) const { return _px[size_t(y) * size_t(_w) + size_t(x)]; }
  void blend(int x, int y, Color c) { at(x, y) = over(at(x, y), c); }

  // Sets every pixel to f(x, y), sampled at pixel centres.
  template <class F>
  void paint(F f);

  // Like paint, but where f changes sharply inside a pixel the pixel is averaged over
  // 4x4 sub-samples. f is evaluated on pixel corners too, so it must accept x in [0, w].
  template <class F>
  void paintAntialiased(F f, float threshold = 0.03f);

  // Blends f(x, y) over the pixels of the box [x0, x1) x [y0, y1); f gets unwrapped
  // coordinates. With wrapX the box may run past the left or right edge and wraps.
  template <class F>
  void stamp(int x0, int y0, int x1, int y1, bool wrapX, F f);

  // Multiplies each pixel's colour by k(x, y).
  template <class F>
  void modulate(F k);

  // Smooth gradients get +-0.5 LSB of noise on export so they do not band.
  bool dither = false;

  std::vector<uint8_t> toRgba8() const;

 private:
  int _w, _h;
  std::vector<Color> _px;
};

// Writes an RGBA8 PNG, creating missing folders. Returns false on failure.
bool savePng(const Canvas& canvas, const std::string& path);

template <class F>
void Canvas::paint(F f) {
  for (int y = 0; y < _h; ++y)
    for (int x = 0; x < _w; ++x) at(x, y) = f(float(x) + 0.5f, float(y) + 0.5f);
}

namespace detail {
inline float colorDistance(const Color& a, const Color& b) {
  float da = std::fabs(a.a - b.a);
  float dc = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
  return std::max(da, dc * std::max(a.a, b.a));
}
}  // namespace detail

template <class F>
void Canvas::paintAntialiased(F f, float threshold) {
  // Corner samples are shared between neighbouring pixels: two rows are kept.
  std::vector<Color> top(size_t(_w) + 1), bottom(size_t(_w) + 1);
  for (int x = 0; x <= _w; ++x) top[size_t(x)] = f(float(x), 0.0f);
  for (int y = 0; y < _h; ++y) {
    for (int x = 0; x <= _w; ++x) bottom[size_t(x)] = f(float(x), float(y + 1));
    for (int x = 0; x < _w; ++x) {
      Color c = f(float(x) + 0.5f, float(y) + 0.5f);
      const Color* corners[4] = {&top[size_t(x)], &top[size_t(x) + 1], &bottom[size_t(x)], &bottom[size_t(x) + 1]};
      bool edge = false;
      for (const Color* k : corners) edge = edge || detail::colorDistance(c, *k) > threshold;
      if (!edge) {
        at(x, y) = c;
        continue;
      }
      // Premultiplied average, so transparent samples do not darken the colour.
      float r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          Color s = f(float(x) + (float(i) + 0.5f) / 4, float(y) + (float(j) + 0.5f) / 4);
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      at(x, y) = a > 1e-6f ? Color{r / a, g / a, b / a, a / 16} : withAlpha(c, 0);
    }
    std::swap(top, bottom);
  }
}

template <class F>
void Canvas::stamp(int x0, int y0, int x1, int y1, bool wrapX, F f) {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, _h);
  if (!wrapX) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, _w);
  }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Color c = f(float(x) + 0.5f, float(y) + 0.5f);
      if (c.a <= 0) continue;
      int tx = ((x % _w) + _w) % _w;
      blend(tx, y, c);
    }
}

template <class F>
void Canvas::modulate(F k) {
  for (int y = 0; y < _h; ++y)
    for (int x = 0; x < _w; ++x) at(x, y) = shade(at(x, y), k(float(x) + 0.5f, float(y) + 0.5f));
}

}  // namespace texgen
