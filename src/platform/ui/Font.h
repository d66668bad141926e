#pragma once
// Glyph atlases of DejaVu Sans, baked at run time with stb_truetype, one per
// weight and pixel size. Internal to the UI toolkit.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tc {
class Texture;
}

namespace tc::ui::detail {

struct Glyph {
  // Box relative to the pen on the baseline, pixels, y up.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;  // pixels
};

class FontAtlas {
 public:
  // Null (one warning or error a font) when the font file is missing or unreadable.
  // Atlases up to kEveryGlyphUpTo pixels carry every glyph we bake; larger (display)
  // ones only ASCII and the symbols, as one of every accented letter at 99 px is
  // 8 MB of texture.
  static const FontAtlas* get(bool bold, int pixelSize);
  static constexpr int kEveryGlyphUpTo = 32;
  // The atlas for `utf8`: that size's, or the largest with every glyph when the text
  // needs one a display atlas lacks (drawn scaled up, softer but right).
  static const FontAtlas* forText(bool bold, int pixelSize, std::string_view utf8);

  const Glyph* glyph(uint32_t codepoint) const;  // null when the font lacks it
  float kern(uint32_t a, uint32_t b) const;      // pixels
  float ascent = 0, descent = 0, lineGap = 0;    // pixels; descent is negative
  int pixelSize = 0;
  std::shared_ptr<Texture> texture;
  // Width of one line of text, pixels.
  float lineWidth(std::string_view utf8) const;

  struct Impl;  // the font file and stb_truetype's view of it
  // The font in a file's bytes; null, with the reason, when it is not one we can draw from.
  static std::shared_ptr<const Impl> readFont(std::vector<unsigned char> bytes, std::string& why);
  // One pixel size's atlas (no GL needed: the texture uploads when first drawn).
  static std::unique_ptr<FontAtlas> bake(std::shared_ptr<const Impl> font, int pixelSize);

 private:
  std::shared_ptr<const Impl> _font;
  std::unordered_map<uint32_t, Glyph> _glyphs;
};

// Next code point of UTF-8 text at i (advanced); U+FFFD for a broken sequence.
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace tc::ui::detail
