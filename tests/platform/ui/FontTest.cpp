// Font files: our own bakes into an atlas; an empty, cut or damaged file is
// refused with a reason before stb_truetype reads a byte of it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/render/Render.h"
#include "platform/ui/Font.h"

namespace tc::ui::test {
namespace {

using detail::FontAtlas;

std::vector<unsigned char> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> shippedFont(const std::string& name = "DejaVuSans") {
  return readAll(TC_BUILD_DIR "/assets/" + name + ".ttf");
}

uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The offset of a table of the shipped font, from its directory.
size_t tableOffset(const std::vector<unsigned char>& b, const char* tag) {
  const size_t tables = size_t(b[4]) << 8 | b[5];
  for (size_t i = 0; i < tables; ++i)
    if (std::equal(tag, tag + 4, b.begin() + long(12 + 16 * i))) return be32(b, 12 + 16 * i + 8);
  return 0;
}

TEST(FontTest, TheShippedFontBakesItsGlyphs) {
  std::vector<unsigned char> bytes = shippedFont();
  ASSERT_FALSE(bytes.empty()) << "no font in " TC_BUILD_DIR "/assets";
  std::string why;
  auto font = FontAtlas::readFont(bytes, why);
  ASSERT_TRUE(font) << why;
  auto atlas = FontAtlas::bake(font, 20);
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->glyph('A'));
  EXPECT_GT(atlas->glyph('A')->advance, 5.0f);
  EXPECT_GT(atlas->ascent, 0.0f);
  EXPECT_LT(atlas->kern('A', 'V'), 0.0f);  // kerning still comes through
}

// Glyph pixels are drawn by the atlas texture's maker, where the glyph's box says.
TEST(FontTest, EachGlyphIsInkedInsideItsBox) {
  std::string why;
  auto atlas = FontAtlas::bake(FontAtlas::readFont(shippedFont(), why), 40);
  ASSERT_TRUE(atlas) << why;
  const Texture& t = *atlas->texture;
  for (char c : std::string("I|l")) {  // solid strokes down the middle of the box
    SCOPED_TRACE(c);
    const detail::Glyph* g = atlas->glyph(uint8_t(c));
    ASSERT_TRUE(g);
    const float u = (g->u0 + g->u1) / 2, v0 = g->v0 + (g->v1 - g->v0) * 0.3f, v1 = g->v0 + (g->v1 - g->v0) * 0.7f;
    for (float v : {v0, v1}) EXPECT_GT(t.pixel(int(u * float(t.width())), int(v * float(t.height()))).a, 0.5f);
    EXPECT_EQ(t.pixel(int(g->u0 * float(t.width())) - 1, int(v0 * float(t.height()))).a, 0.0f) << "ink left of the box";
  }
}

// Display sizes carry ASCII and the symbols; a text with a letter they lack is
// drawn from the largest atlas that has every glyph, not with question marks.
TEST(FontTest, TextADisplayAtlasCannotSpellUsesAFullOne) {
  assets::setRoot(TC_BUILD_DIR "/assets");
  const FontAtlas* big = FontAtlas::forText(false, 99, "GOAL!");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->pixelSize, 99);
  EXPECT_TRUE(big->glyph('G'));
  EXPECT_FALSE(big->glyph(0xE9));
  const FontAtlas* cafe = FontAtlas::forText(false, 99, "Caf\xC3\xA9");
  ASSERT_TRUE(cafe);
  EXPECT_EQ(cafe->pixelSize, FontAtlas::kEveryGlyphUpTo);
  EXPECT_TRUE(cafe->glyph(0xE9));
  EXPECT_EQ(FontAtlas::forText(false, 20, "Caf\xC3\xA9")->pixelSize, 20);
}

// The shipped fonts are cut down to the glyphs the game bakes: each of those the
// whole font has is still there, as wide, kerned the same.
TEST(FontTest, TheCutFontsKeepEveryGlyphTheGameBakes) {
  for (const std::string name : {"DejaVuSans", "DejaVuSans-Bold"}) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> whole = readAll("/usr/share/fonts/truetype/dejavu/" + name + ".ttf");
    if (whole.empty()) GTEST_SKIP() << "no system copy of " << name;
    const std::vector<unsigned char> cut = shippedFont(name);
    EXPECT_LT(cut.size(), whole.size() / 10);
    std::string why;
    auto full = FontAtlas::bake(FontAtlas::readFont(whole, why), 24);
    auto shipped = FontAtlas::bake(FontAtlas::readFont(cut, why), 24);
    ASSERT_TRUE(full && shipped) << why;
    int baked = 0;
    for (uint32_t cp = 0; cp < 0x3000; ++cp) {
      const detail::Glyph* g = full->glyph(cp);
      if (!g) continue;
      ++baked;
      const detail::Glyph* s = shipped->glyph(cp);
      ASSERT_TRUE(s) << "U+" << std::hex << cp << " is missing";
      EXPECT_FLOAT_EQ(s->advance, g->advance) << "U+" << std::hex << cp;
      EXPECT_FLOAT_EQ(s->x1 - s->x0, g->x1 - g->x0) << "U+" << std::hex << cp;
    }
    EXPECT_GT(baked, 200);
    for (const char* pair : {"AV", "To", "LT", "Yo", "av"})
      EXPECT_FLOAT_EQ(shipped->kern(uint8_t(pair[0]), uint8_t(pair[1])), full->kern(uint8_t(pair[0]), uint8_t(pair[1])))
          << pair;
  }
}

TEST(FontTest, DamagedFilesAreRefusedWithAReason) {
  const std::vector<unsigned char> good = shippedFont();
  ASSERT_GT(good.size(), 10000u);
  auto damaged = [&](size_t at, std::vector<unsigned char> with) {
    std::vector<unsigned char> b = good;
    std::copy(with.begin(), with.end(), b.begin() + long(at));
    return b;
  };
  const size_t head = tableOffset(good, "head"), cmap = tableOffset(good, "cmap");
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"empty", {}, "too short to be a font (0 bytes)"},
      {"five bytes", {0, 1, 0, 0, 0}, "too short to be a font (5 bytes)"},
      {"garbage", std::vector<unsigned char>(4096, 0xA5), "not a TrueType font"},
      {"the first kilobyte", {good.begin(), good.begin() + 1024}, "a table runs past the end of the file"},
      {"cut in half", {good.begin(), good.begin() + long(good.size() / 2)}, "a table runs past the end of the file"},
      {"a huge table count", damaged(4, {0xFF, 0xFF}), "table directory runs past the end"},
      {"zero units per em", damaged(head + 18, {0, 0}), "units per em 0 out of range"},
      {"a bad location format", damaged(head + 50, {0, 7}), "unknown glyph location format"},
      {"a cmap record far away", damaged(cmap + 2, {0xFF, 0xFF}), "cmap records run past the table"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(FontAtlas::readFont(c.bytes, why), nullptr) << c.what;
    EXPECT_EQ(why, c.reason) << c.what;
  }
}

}  // namespace
}  // namespace tc::ui::test
