#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "RenderFixture.h"
#include "platform/assets/Assets.h"
#include "platform/render/TextureDecode.h"

namespace tc::test {
namespace {

class TextureTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    before = assets::root();
    dir = std::filesystem::temp_directory_path() / ("tc_render_tex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Textures");
    assets::setRoot(dir.string());
  }
  void TearDown() override {
    assets::setRoot(before);
    std::filesystem::remove_all(dir);
    RenderTest::TearDown();
  }
  std::string before;
  std::filesystem::path dir;
};

TEST_F(TextureTest, MissingFilesGiveNullAndOneWarning) {
  log::Capture capture;
  EXPECT_EQ(Texture::load("Textures/none"), nullptr);
  EXPECT_EQ(Texture::load("Textures/none"), nullptr);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, log::Level::Warning);
  EXPECT_THAT(capture.lines()[0].text, testing::HasSubstr("Textures/none.png"));
  // A material simply has no texture then.
  Material m;
  m.mainTexture = Texture::load("Textures/none");
  EXPECT_EQ(m.mainTexture, nullptr);
}

TEST_F(TextureTest, PngLoadsBottomRowFirstAndIsSharedByPath) {
  // 2x2: top row red, green; bottom row blue, white (as stored in the file, top first).
  const unsigned char file[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const std::string path = (dir / "Textures" / "quads.png").string();
  ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, file, 8), 0);
  auto t = Texture::load("Textures/quads");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->path(), "Textures/quads");
  EXPECT_EQ(t->pixel(0, 0), glm::vec4(0, 0, 1, 1));  // bottom-left
  EXPECT_EQ(t->pixel(1, 1), glm::vec4(0, 1, 0, 1));  // top-right
  EXPECT_EQ(Texture::load("Textures/quads"), t);
  // Defaults: repeat and mipmapped.
  EXPECT_EQ(t->wrap, Texture::Wrap::Repeat);
  EXPECT_TRUE(t->mipmaps);
  EXPECT_EQ(t->filter, Texture::Filter::Bilinear);
  // Once no one holds it, a load reads the file again.
  t.reset();
  const unsigned char changed[] = {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255};
  ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, changed, 8), 0);
  auto again = Texture::load("Textures/quads");
  ASSERT_TRUE(again);
  EXPECT_NEAR(again->pixel(0, 1).r, 9 / 255.0f, 1e-6f);
}

TEST_F(TextureTest, FromPixelsChecksTheSizeAndSetPixelsBumpsTheVersion) {
  log::Capture capture;
  EXPECT_EQ(Texture::fromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
  EXPECT_EQ(Texture::fromPixels(0, 1, {}), nullptr);
  auto t = Texture::fromPixels(1, 2, {10, 20, 30, 40, 50, 60, 70, 80});
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->pixel(0, 1).r, 50 / 255.0f, 1e-6f);
  EXPECT_EQ(t->pixel(5, -3), t->pixel(0, 0));  // clamped
  const uint64_t v = t->version();
  t->setPixels({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_GT(t->version(), v);
  t->setPixels({1, 2, 3});  // wrong size: kept as it was
  EXPECT_NEAR(t->pixel(0, 0).r, 1 / 255.0f, 1e-6f);
  EXPECT_EQ(Texture::white()->pixel(0, 0), glm::vec4(1));
}

// A PNG whose header claims w x h: a real 2x2 file with its IHDR size patched (and its data too short).
void writeClaimingPng(const std::string& path, uint32_t w, uint32_t h) {
  const unsigned char pixels[16] = {};
  ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, pixels, 8), 0);
  char size[8];
  for (int i = 0; i < 4; ++i) {
    size[i] = char(w >> (24 - 8 * i));
    size[4 + i] = char(h >> (24 - 8 * i));
  }
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(16);  // the IHDR chunk's width and height, big-endian
  f.write(size, 8);
}

TEST_F(TextureTest, AClaimedSizeIsCappedAndAFailedDecodeAllocatesNothingForIt) {
  log::Capture capture;
  writeClaimingPng((dir / "Textures" / "huge.png").string(), 16000, 16000);
  EXPECT_EQ(Texture::load("Textures/huge"), nullptr);
  EXPECT_TRUE(capture.contains(log::Level::Warning, "Texture refused: " + (dir / "Textures" / "huge.png").string() +
                                                        ": 16000x16000 is beyond 4096 a side"));
  // Within the cap but undecodable: one transparent pixel, not 4000 x 4000 x 4 bytes of zeros.
  writeClaimingPng((dir / "Textures" / "short.png").string(), 4000, 4000);
  auto t = Texture::load("Textures/short");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 4000);
  EXPECT_EQ(t->pixels().size(), 4u);
  EXPECT_EQ(t->width(), 1);
  EXPECT_EQ(t->height(), 1);
  EXPECT_EQ(t->pixel(0, 0), glm::vec4(0));
  EXPECT_EQ(capture.lines().back().level, log::Level::Warning);
}

// A chunk whose length field claims more than the file holds is refused before the
// decoder sizes a buffer by it (that claim once cost a 2 GB allocation).
TEST_F(TextureTest, APngChunkClaimingMoreThanTheFileHoldsIsRefused) {
  const std::string path = (dir / "Textures" / "liar.png").string();
  const unsigned char pixels[16] = {};
  ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, pixels, 8), 0);
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int w = 0, h = 0;
  std::vector<uint8_t> out;
  std::string why;
  ASSERT_TRUE(detail::decodeImage(bytes, w, h, out, why)) << why;
  // The chunk after IHDR (8 + 25 bytes in) is the image data: claim 1.5 GB of it.
  const size_t idat = 8 + 25;
  ASSERT_EQ(std::string(bytes.begin() + idat + 4, bytes.begin() + idat + 8), "IDAT");
  bytes[idat] = 0x60, bytes[idat + 1] = 0, bytes[idat + 2] = 0, bytes[idat + 3] = 0;
  out.clear();
  EXPECT_FALSE(detail::decodeImage(bytes, w, h, out, why));
  EXPECT_EQ(why, "a chunk runs past the end of the file");
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace tc::test
