// The real binary in a window: the Practice scene before the first kick, on each
// stadium, read back from its screenshot. The picture must not be blank; the
// stadium's ground fills the lower half, the sky tops the picture, and between
// them stands the stadium's backdrop (stands, houses or the sea). Needs a
// display (ctest runs under xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "tests/e2e/Topcorner.h"

namespace {

struct Rgb {
  float r, g, b;  // 0..1
};
using Test = std::function<bool(Rgb)>;

struct Picture {
  int w = 0, h = 0;
  std::vector<Rgb> pixels;  // top row first
  Rgb at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
  // Fraction of the pixels of rows [y0, y1) that pass.
  float share(int y0, int y1, const Test& test) const {
    size_t n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x, ++n) hit += test(at(x, y));
    return n ? float(hit) / float(n) : 0;
  }
};

bool sky(Rgb c) { return c.b > 0.5f && c.b > c.r + 0.05f && c.b >= c.g - 0.02f; }
bool grass(Rgb c) { return c.g > c.r + 0.08f && c.g > c.b + 0.08f; }
bool asphalt(Rgb c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi - lo < 0.08f && hi > 0.12f && hi < 0.5f;
}
bool sand(Rgb c) { return c.r > 0.45f && c.r > c.b + 0.12f && c.g > c.b + 0.06f; }
bool sea(Rgb c) { return c.g > c.r + 0.15f && c.b > c.r + 0.15f; }

struct Stadium {
  const char* name;
  Test ground;
  const char* groundName;
  // What stands between the sky and the pitch, in the rows just above the pitch.
  Test backdrop;
  const char* backdropName;
  int backdropRows;
};

void PrintTo(const Stadium& s, std::ostream* os) { *os << s.name; }

class PictureTest : public ::testing::TestWithParam<Stadium> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  }

  // The last of 30 frames at 1/60 s: the first turn, before any kick.
  Picture shoot(const std::string& stadium) {
    char tmpl[] = "/tmp/tc-picture-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    const std::string png = (dir / "shot.png").string();
    const e2e::Outcome run =
        e2e::topcorner("--scene Practice --stadium " + stadium + " --frames 30 --dt 0.016666 --screenshot " + png);
    EXPECT_EQ(run.status, 0) << run.out;
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &p.w, &p.h, &channels, 3);
    std::filesystem::remove_all(dir);
    if (!data) {
      ADD_FAILURE() << "no readable screenshot: " << run.out;
      return p;
    }
    p.pixels.resize(size_t(p.w) * size_t(p.h));
    for (size_t i = 0; i < p.pixels.size(); ++i)
      p.pixels[i] = {data[i * 3] / 255.0f, data[i * 3 + 1] / 255.0f, data[i * 3 + 2] / 255.0f};
    stbi_image_free(data);
    return p;
  }
};

TEST_P(PictureTest, GroundBelowSkyAboveAndTheStadiumBetween) {
  const Stadium& s = GetParam();
  const Picture p = shoot(s.name);
  ASSERT_EQ(p.w, 1280);
  ASSERT_EQ(p.h, 720);

  // Not blank: many colours, and light and dark.
  std::set<int> colours;
  float lo = 1, hi = 0;
  for (const Rgb& c : p.pixels) {
    colours.insert(int(c.r * 31) << 10 | int(c.g * 31) << 5 | int(c.b * 31));
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    lo = std::min(lo, l), hi = std::max(hi, l);
  }
  EXPECT_GT(colours.size(), 300u);
  EXPECT_GT(hi - lo, 0.5f);

  EXPECT_GT(p.share(p.h / 2, p.h, s.ground), 0.75f) << s.groundName << " should fill the lower half";
  EXPECT_GT(p.share(0, p.h / 20, sky), 0.8f) << "sky should top the picture";

  // The pitch's far edge: the first row from the top that is mostly ground.
  int edge = p.h / 20;
  while (edge < p.h / 2 && p.share(edge, edge + 1, s.ground) < 0.5f) ++edge;
  ASSERT_LT(edge, p.h / 2) << "the ground never reaches above the middle of the picture";
  ASSERT_GT(edge, p.h / 5) << "the ground climbs into the sky";
  EXPECT_GT(p.share(edge - s.backdropRows, edge - 2, s.backdrop), 0.4f)
      << s.backdropName << " should stand above the far edge of the pitch (row " << edge << ")";
}

bool neither(const Test& a, const Test& b, Rgb c) { return !a(c) && !b(c); }

INSTANTIATE_TEST_SUITE_P(Stadiums, PictureTest,
                         ::testing::Values(Stadium{"ground", grass, "grass",
                                                   [](Rgb c) { return neither(sky, grass, c); }, "the stands", 70},
                                           Stadium{"street", asphalt, "asphalt",
                                                   [](Rgb c) { return neither(sky, asphalt, c); }, "the houses", 70},
                                           Stadium{"beach", sand, "sand", sea, "the sea", 10}),
                         [](const ::testing::TestParamInfo<Stadium>& p) { return std::string(p.param.name); });

}  // namespace
