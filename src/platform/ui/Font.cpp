#include "platform/ui/Font.h"

// Compiled in here, private to this file, rather than taken from the shared
// library: the sanitizer and fuzz builds then see inside it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/ui/FontCheck.h"

namespace tc::ui::detail {

struct FontAtlas::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

namespace {

std::shared_ptr<const FontAtlas::Impl> loadFont(bool bold) {
  static std::shared_ptr<const FontAtlas::Impl> cache[2];
  static bool tried[2] = {false, false};
  if (tried[bold]) return cache[bold];
  tried[bold] = true;
  const std::string file = assets::file(bold ? "DejaVuSans-Bold" : "DejaVuSans", ".ttf");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::warning("Font not found: " + file);
    return nullptr;
  }
  std::string why;
  cache[bold] = FontAtlas::readFont({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why);
  if (!cache[bold]) log::error("Font unreadable, text is not drawn: " + file + ": " + why);
  return cache[bold];
}

// Printable ASCII, Latin-1 (only with everyGlyph), and the few symbols our screens use.
std::vector<uint32_t> charset(bool everyGlyph) {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  if (everyGlyph)
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : {0x2212u, 0x2013u, 0x2014u, 0x2022u, 0x2026u, 0x2190u, 0x2192u, 0x25B2u, 0x25BCu, 0x25B4u, 0x25BEu,
                     0x25C0u, 0x25B6u, 0x2713u, 0x2715u, 0x2699u, 0x2630u, 0x266Au})
    cps.push_back(c);
  return cps;
}

}  // namespace

uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const auto c = uint8_t(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (uint8_t(s[i++]) & 0x3F);
  }
  return cp;
}

std::shared_ptr<const FontAtlas::Impl> FontAtlas::readFont(std::vector<unsigned char> bytes, std::string& why) {
  why = checkFontFile(bytes);
  if (!why.empty()) return nullptr;
  auto f = std::make_shared<Impl>();
  f->data = std::move(bytes);
  if (!stbtt_InitFont(&f->info, f->data.data(), 0)) {
    why = "stb_truetype cannot read it";
    return nullptr;
  }
  f->info.gpos = 0;  // kerning comes from the checked kern table; stb's GPOS reader checks nothing
  return f;
}

const FontAtlas* FontAtlas::get(bool bold, int pixelSize) {
  static auto* atlases = new std::map<std::pair<bool, int>, std::unique_ptr<FontAtlas>>();
  pixelSize = std::clamp(pixelSize, 4, 256);
  const auto key = std::make_pair(bold, pixelSize);
  if (auto it = atlases->find(key); it != atlases->end()) return it->second.get();
  auto font = loadFont(bold);
  if (!font && bold) font = loadFont(false);  // plain text reads better than none
  if (!font) return nullptr;
  const FontAtlas* out = ((*atlases)[key] = bake(std::move(font), pixelSize)).get();
  return out;
}

const FontAtlas* FontAtlas::forText(bool bold, int pixelSize, std::string_view utf8) {
  const FontAtlas* f = get(bold, pixelSize);
  if (!f || f->pixelSize <= kEveryGlyphUpTo) return f;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = nextCodepoint(utf8, i);
    if (cp >= 160 && cp < 256 && !f->glyph(cp)) return get(bold, kEveryGlyphUpTo);
  }
  return f;
}

std::unique_ptr<FontAtlas> FontAtlas::bake(std::shared_ptr<const Impl> font, int pixelSize) {
  auto atlas = std::make_unique<FontAtlas>();
  atlas->_font = font;
  atlas->pixelSize = pixelSize;
  const stbtt_fontinfo& info = font->info;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  atlas->ascent = float(asc) * scale;
  atlas->descent = float(desc) * scale;
  atlas->lineGap = float(gap) * scale;

  // Shelf packing, 1 px apart; the atlas grows in height until everything fits.
  struct Placed {
    uint32_t cp;
    int glyph, x, y, w, h, bx, by;
  };
  std::vector<Placed> placed;
  const int width = pixelSize <= 24 ? 256 : pixelSize <= 64 ? 512 : 1024;
  int penX = 1, penY = 1, shelf = 0;
  for (uint32_t cp : charset(pixelSize <= kEveryGlyphUpTo)) {
    const int g = stbtt_FindGlyphIndex(&info, int(cp));
    if ((g == 0 && cp != 32) || g >= info.numGlyphs) continue;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w < 0 || h < 0 || w > width - 2 || h > 4 * pixelSize) continue;  // a damaged box, not a glyph
    if (penX + w + 1 > width) {
      penX = 1;
      penY += shelf + 1;
      shelf = 0;
    }
    placed.push_back({cp, g, penX, penY, w, h, x0, y0});
    penX += w + 1;
    shelf = std::max(shelf, h);
  }
  int height = 16;
  while (height < penY + shelf + 1) height *= 2;

  for (const Placed& p : placed) {
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, p.glyph, &advance, &lsb);
    Glyph gl;
    gl.advance = float(advance) * scale;
    if (p.w > 0 && p.h > 0) {
      gl.x0 = float(p.bx);
      gl.x1 = float(p.bx + p.w);
      gl.y0 = float(-(p.by + p.h));
      gl.y1 = float(-p.by);
      // Texture rows go bottom first: file row r is texture row height - 1 - r.
      gl.u0 = float(p.x) / float(width);
      gl.u1 = float(p.x + p.w) / float(width);
      gl.v1 = float(height - p.y) / float(height);
      gl.v0 = float(height - p.y - p.h) / float(height);
    }
    atlas->_glyphs[p.cp] = gl;
  }
  // Drawn when the texture is first uploaded and again only if GL loses it: a
  // display atlas is megabytes, not worth a second copy outside GL.
  atlas->texture = Texture::remade(width, height, [font, placed = std::move(placed), width, height, scale] {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255), coverage;
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    for (const Placed& p : placed) {
      if (p.w <= 0 || p.h <= 0) continue;
      coverage.assign(size_t(p.w) * size_t(p.h), 0);
      stbtt_MakeGlyphBitmap(&font->info, coverage.data(), p.w, p.h, p.w, scale, scale, p.glyph);
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
          rgba[(size_t(height - 1 - (p.y + y)) * size_t(width) + size_t(p.x + x)) * 4 + 3] =
              coverage[size_t(y) * size_t(p.w) + size_t(x)];
    }
    return rgba;
  });
  // Sampled as the sprites are (mip levels, clamped): software GL compiles a
  // shader per way of sampling, and the interface then needs only one.
  atlas->texture->wrap = Texture::Wrap::Clamp;
  return atlas;
}

const Glyph* FontAtlas::glyph(uint32_t cp) const {
  auto it = _glyphs.find(cp);
  return it == _glyphs.end() ? nullptr : &it->second;
}

float FontAtlas::kern(uint32_t a, uint32_t b) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(&_font->info, float(pixelSize));
  return float(stbtt_GetCodepointKernAdvance(&_font->info, int(a), int(b))) * scale;
}

float FontAtlas::lineWidth(std::string_view s) const {
  float w = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    const uint32_t cp = nextCodepoint(s, i);
    const Glyph* g = glyph(cp);
    if (!g) g = glyph('?');
    if (!g) continue;
    if (prev) w += kern(prev, cp);
    w += g->advance;
    prev = cp;
  }
  return w;
}

}  // namespace tc::ui::detail
