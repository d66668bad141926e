#include "texgen/TextField.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <stb/stb_truetype.h>

namespace texgen {
namespace {

constexpr const char* kFontPath = TC_FONT_FILE;  // found by the build
constexpr int kPad = 16;                         // field pixels of distance kept around each glyph
constexpr float kPerPixel = 7.5f;                // field value steps per pixel of distance
constexpr unsigned char kEdge = 128;

struct Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

// Loaded once; stb_truetype only reads the font afterwards, so threads may share it.
const Font& font() {
  static const Font f = [] {
    Font loaded;
    std::ifstream in(kFontPath, std::ios::binary);
    loaded.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (loaded.data.empty() || !stbtt_InitFont(&loaded.info, loaded.data.data(), 0))
      throw std::runtime_error(std::string("cannot read font ") + kFontPath + " (install fonts-dejavu-core)");
    return loaded;
  }();
  return f;
}

// One glyph's field, placed relative to the pen position on the baseline.
struct GlyphField {
  std::vector<uint8_t> sdf;
  int w = 0, h = 0, xoff = 0, yoff = 0;
};

// Numbers repeat the same ten digits, so fields are kept per glyph and size. The map
// lock is held only to find a slot; each slot is filled once, outside it.
const GlyphField& glyphField(int codepoint, float emPx) {
  struct Slot {
    std::once_flag once;
    GlyphField field;
  };
  static std::mutex lock;
  static std::map<std::pair<int, float>, std::unique_ptr<Slot>> cache;
  Slot* slot;
  {
    std::lock_guard guard(lock);
    std::unique_ptr<Slot>& s = cache[{codepoint, emPx}];
    if (!s) s = std::make_unique<Slot>();
    slot = s.get();
  }
  std::call_once(slot->once, [&] {
    const Font& f = font();
    GlyphField& g = slot->field;
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, emPx);
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&f.info, scale, codepoint, kPad, kEdge, kPerPixel, &g.w, &g.h, &g.xoff, &g.yoff);
    if (sdf) g.sdf.assign(sdf, sdf + size_t(g.w) * size_t(g.h));
    stbtt_FreeSDF(sdf, nullptr);
  });
  return slot->field;
}

struct Placed {
  const GlyphField* field;
  int x, y;
};

}  // namespace

TextField::TextField(std::string_view text, float emPx, float trackingEm) {
  const Font& f = font();
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, emPx);
  std::vector<Placed> glyphs;
  float pen = 0;
  int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
  for (size_t i = 0; i < text.size(); ++i) {
    int cp = static_cast<unsigned char>(text[i]);
    const GlyphField& g = glyphField(cp, emPx);
    if (!g.sdf.empty()) {
      Placed p{&g, int(std::lround(pen)) + g.xoff, g.yoff};
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x + g.w);
      maxY = std::max(maxY, p.y + g.h);
      glyphs.push_back(p);
    }
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &lsb);
    pen += float(advance) * scale + trackingEm * emPx;
    if (i + 1 < text.size())
      pen += float(stbtt_GetCodepointKernAdvance(&f.info, cp, static_cast<unsigned char>(text[i + 1]))) * scale;
  }
  if (glyphs.empty()) return;

  _w = maxX - minX;
  _h = maxY - minY;
  _sdf.assign(size_t(_w) * size_t(_h), 0);
  // The union of glyphs is the maximum of their "insideness".
  for (const Placed& p : glyphs) {
    const GlyphField& g = *p.field;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        uint8_t& dst = _sdf[size_t(p.y - minY + y) * size_t(_w) + size_t(p.x - minX + x)];
        dst = std::max(dst, g.sdf[size_t(y) * size_t(g.w) + size_t(x)]);
      }
  }
  _inkX0 = float(kPad);
  _inkY0 = float(kPad);
  _inkX1 = float(_w - kPad);
  _inkY1 = float(_h - kPad);
}

float TextField::raw(int x, int y) const {
  if (x < 0 || y < 0 || x >= _w || y >= _h) return 0;
  return float(_sdf[size_t(y) * size_t(_w) + size_t(x)]);
}

float TextField::inside(float x, float y) const {
  // Field texel centres sit at +0.5.
  float fx = x + _inkX0 - 0.5f, fy = y + _inkY0 - 0.5f;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  float tx = fx - float(x0), ty = fy - float(y0);
  float v = lerp(lerp(raw(x0, y0), raw(x0 + 1, y0), tx), lerp(raw(x0, y0 + 1), raw(x0 + 1, y0 + 1), tx), ty);
  return (v - float(kEdge)) / kPerPixel;
}

float fitScale(const TextField& text, float maxW, float maxH, const TextStyle& style) {
  float w = maxW - 2 * style.outlinePx, h = maxH - 2 * style.outlinePx;
  return std::min(w / (text.inkWidth() * style.squash), h / text.inkHeight());
}

void drawText(Canvas& canvas, const TextField& text, float cx, float cy, float scale, const TextStyle& style) {
  const float sx = scale * style.squash, sy = scale;
  // Distances shrink with the narrower axis; the mean keeps strokes even enough.
  const float distScale = scale * std::sqrt(style.squash);
  const float halfW = text.inkWidth() * sx / 2 + style.outlinePx + 2;
  const float halfH = text.inkHeight() * sy / 2 + style.outlinePx + 2;
  canvas.stamp(int(std::floor(cx - halfW)), int(std::floor(cy - halfH)), int(std::ceil(cx + halfW)),
               int(std::ceil(cy + halfH)), false, [&](float x, float y) {
                 float d =
                     text.inside(text.inkWidth() / 2 + (x - cx) / sx, text.inkHeight() / 2 + (y - cy) / sy) * distScale;
                 Color fill = fade(style.fill, clamp01(d + 0.5f));
                 if (style.outlinePx <= 0) return fill;
                 Color ring = fade(style.outline, clamp01(d + style.outlinePx + 0.5f));
                 return over(ring, fill);
               });
}

}  // namespace texgen
