// The generated textures: every file the game loads is there, decodes as RGBA8, has
// the size and edges its use needs, and the ones with a job to do look the part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <stb/stb_image.h>

namespace {

// TC_BUILD_DIR must be a string literal set by the build, since the compiler joins it to the
// suffix. The trailing slash lets tests append relative paths as they are.
const std::string kAssets = TC_BUILD_DIR "/assets/";
constexpr double kPi = 3.14159265358979;

// Each name is spliced into a Uniform/UniformFootball_ file name, so its spelling must match the
// file exactly. "None" is treated like the rest: it needs a kit of its own, distinct from the
// others.
const char* const kCountries[] = {"Brazil",      "Croatia",
                                  "Mexico",      "Cameroon",
                                  "Spain",       "Netherlands",
                                  "Chile",       "Australia",
                                  "Colombia",    "Greece",
                                  "CoteDivoire", "Japan",
                                  "Uruguay",     "CostaRica",
                                  "England",     "Italy",
                                  "Switzerland", "Ecuador",
                                  "France",      "Honduras",
                                  "Argentina",   "BosniaAndHerzegovina",
                                  "Iran",        "Nigeria",
                                  "Germany",     "Portugal",
                                  "Ghana",       "USA",
                                  "Belgium",     "Algeria",
                                  "Russia",      "Korea",
                                  "None"};

// Opaque: every texel has full alpha. ClearBorder: a cut-out whose outermost texels are
// transparent, so clamped sampling does not smear it. Free: anything.
enum class Edge { Opaque, ClearBorder, Free };
// Which directions the texture repeats in; GLES 2 repeats only power-of-two sizes.
enum class Tile { None, X, XY };

// One row of the table behind the size, content, edge and seam tests. The path is relative to
// kAssets, and a tile of None keeps the texture out of the seam test.
struct Expected {
  std::string path;
  int w, h;
  Edge edge;
  Tile tile;
};

// A texture added here is held to the size, content and edge checks at once, and to the seam check
// if it repeats. A PNG left out still has to pass the power-of-two test, which walks the folder
// instead.
std::vector<Expected> expectedTextures() {
  std::vector<Expected> e = {
      {"Textures/grass.png", 512, 512, Edge::Opaque, Tile::XY},
      {"Textures/pitch_markings.png", 1024, 512, Edge::Free, Tile::None},
      {"Textures/net.png", 256, 256, Edge::Free, Tile::XY},
      {"Textures/goal_post.png", 128, 128, Edge::Opaque, Tile::XY},
      {"Textures/goal_icon_ring.png", 256, 256, Edge::ClearBorder, Tile::None},
      {"Textures/goal_center_normal.png", 256, 256, Edge::ClearBorder, Tile::None},
      {"Textures/goal_center_critical.png", 256, 256, Edge::ClearBorder, Tile::None},
      {"Textures/zone_overlay.png", 128, 128, Edge::ClearBorder, Tile::None},
      {"Textures/crowd.png", 1024, 256, Edge::Opaque, Tile::X},
      {"Textures/stand.png", 512, 512, Edge::Opaque, Tile::XY},
      {"Textures/ad_board.png", 1024, 128, Edge::Opaque, Tile::X},
      {"Textures/sky.png", 512, 256, Edge::Opaque, Tile::X},
      {"Textures/asphalt.png", 512, 512, Edge::Opaque, Tile::XY},
      {"Textures/asphalt_court.png", 512, 512, Edge::Opaque, Tile::XY},
      {"Textures/Ball/wear_grass.png", 512, 256, Edge::Free, Tile::None},
      {"Textures/Ball/wear_dust.png", 512, 256, Edge::Free, Tile::None},
      {"Textures/brick_wall.png", 512, 512, Edge::Opaque, Tile::XY},
      {"Textures/sand.png", 512, 512, Edge::Opaque, Tile::XY},
      {"Textures/sea.png", 512, 512, Edge::Opaque, Tile::XY},
      {"Textures/palm_leaf.png", 256, 512, Edge::ClearBorder, Tile::None},
      {"Textures/palm_trunk.png", 256, 256, Edge::Opaque, Tile::XY},
      {"Textures/ball_shadow.png", 128, 128, Edge::ClearBorder, Tile::None},
      {"Textures/white.png", 4, 4, Edge::Opaque, Tile::XY},
      {"Textures/trail.png", 128, 32, Edge::Free, Tile::None},
      {"Textures/confetti.png", 128, 128, Edge::Free, Tile::None},
      {"UI/panel.png", 128, 128, Edge::Free, Tile::None},
      {"UI/button.png", 128, 64, Edge::Free, Tile::None},
      {"UI/circle.png", 64, 64, Edge::Free, Tile::None},
      {"UI/slider_track.png", 128, 32, Edge::Free, Tile::None},
      {"UI/slider_knob.png", 64, 64, Edge::ClearBorder, Tile::None},
      {"UI/toggle_on.png", 128, 64, Edge::Free, Tile::None},
      {"UI/toggle_off.png", 128, 64, Edge::Free, Tile::None},
      {"UI/shadow.png", 128, 128, Edge::ClearBorder, Tile::None},
      {"UI/coin.png", 128, 128, Edge::ClearBorder, Tile::None},
      {"UI/mark_goal.png", 64, 64, Edge::ClearBorder, Tile::None},
      {"UI/mark_miss.png", 64, 64, Edge::ClearBorder, Tile::None},
  };
  for (int i = 0; i < 3; ++i)
    e.push_back({"Textures/house_facade" + std::to_string(i) + ".png", 512, 512, Edge::Opaque, Tile::X});
  // Sphere maps wrap around the ball's longitude.
  for (int i = 0; i < 4; ++i)
    e.push_back({"Textures/Ball/football" + std::to_string(i) + ".png", 512, 256, Edge::Opaque, Tile::X});
  // Kits wrap once around the body.
  for (const char* c : kCountries)
    e.push_back({std::string("Uniform/UniformFootball_") + c + ".png", 256, 256, Edge::Opaque, Tile::X});
  // Both ends are included, so this expects twenty files, number2 to number21.
  for (int n = 2; n <= 21; ++n)
    e.push_back({"Numbers/number" + std::to_string(n) + ".png", 128, 128, Edge::ClearBorder, Tile::None});
  return e;
}

// Channels are int rather than uint8_t so that they can go straight into std::min and std::max
// beside an int, and be summed without wrapping.
struct Rgba {
  int r, g, b, a;
};

// Texels lie row by row, four bytes each, so px holds w * h * 4 bytes. A default Image is 0x0 and
// has no texel to read.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Rgba at(int x, int y) const {
    // There is no bounds check, so callers must keep x and y inside the image. In a 1024 wide
    // image, at(3, 2) starts at byte (2 * 1024 + 3) * 4 = 8204.
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// A file that cannot be opened yields an empty vector, not an error, so callers detect a missing
// file by emptiness. Binary mode keeps the bytes unchanged on every platform.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read separately from the pixels because decode() converts everything to four channels, after
// which the file's own colour type can no longer be told.
struct Header {
  int w, h, bitDepth, colorType;
};

// The IHDR chunk, read from the bytes: the first chunk after the 8-byte signature.
std::optional<Header> pngHeader(const std::vector<uint8_t>& bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes are the signature (8) plus a whole IHDR chunk: length (4), type (4), data (13) and
  // checksum (4). Testing the size first keeps the signature comparison and the fixed offsets
  // below within the buffer.
  if (bytes.size() < 33 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return std::nullopt;
  // Bytes 8 to 11 hold the chunk's length, so its type starts at 12 and its data at 16.
  if (std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") return std::nullopt;
  // PNG integers are big-endian: 00 00 02 00 reads as 512. The casts to uint32_t come before the
  // shifts so that a high top byte does not overflow a signed int.
  auto be32 = [&](size_t i) {
    return int(uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3]);
  };
  return Header{be32(16), be32(20), bytes[24], bytes[25]};
}

// The final argument 4 makes stb_image deliver RGBA whatever the file stores, which is what
// Image::at() relies on. Data it cannot read gives nullopt.
std::optional<Image> decode(const std::vector<uint8_t>& bytes) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!data) return std::nullopt;
  // The pixels are copied into the vector before stb_image's buffer is released, so the Image owns
  // its data.
  Image img{w, h, std::vector<uint8_t>(data, data + size_t(w) * size_t(h) * 4)};
  stbi_image_free(data);
  return img;
}

// A failure is recorded without ending the test, and the caller gets a 0x0 image. Loops over it do
// nothing, but reading a fixed texel would run past the end, so assert on the size before doing
// that.
Image load(const std::string& rel) {
  std::optional<Image> img = decode(readFile(kAssets + rel));
  if (!img) ADD_FAILURE() << rel << " does not decode";
  return img.value_or(Image{});
}

struct Hsv {
  double h, s, v;  // degrees, 0..1, 0..1
};

// The largest channel picks a 120 degree sector and the other two place the hue within it. Orange
// (255, 128, 0) has d = 1 and gives 60 * 0.502, about 30 degrees, with s and v both 1.
Hsv hsv(Rgba c) {
  double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  double h = 0;
  // Greys have no spread between channels, so dividing by d would fail. Their hue stays 0, which
  // is also red, and only the saturation limits in is() tell the two apart.
  if (d > 1e-9) {
    // Adding 6 before fmod keeps reds that lean to blue from going negative: (255, 0, 128) gives
    // -0.502 + 6 = 5.498, or about 330 degrees.
    if (mx == r)
      h = 60 * std::fmod((g - b) / d + 6, 6);
    else if (mx == g)
      h = 60 * ((b - r) / d + 2);
    else
      h = 60 * ((r - g) / d + 4);
  }
  return {h, mx > 0 ? d / mx : 0, mx};
}

enum class Hue { Yellow, Orange, Red, Blue, SkyBlue, White, Grey, Gold };

// The classes are not exclusive. (255, 204, 0) has hue 48 and passes as both Yellow and Gold, so
// shares of different hues may add up to more than 1. White and Grey ignore the hue, which means
// little at low saturation.
bool is(Hue want, Rgba c) {
  Hsv k = hsv(c);
  switch (want) {
    case Hue::Yellow:
      return k.h >= 42 && k.h <= 65 && k.s > 0.6 && k.v > 0.7;
    case Hue::Orange:
      return k.h >= 15 && k.h <= 38 && k.s > 0.7 && k.v > 0.7;
    case Hue::Red:
      // Red lies on both sides of the 0/360 wrap, hence two hue ranges joined by "or".
      return (k.h < 12 || k.h > 345) && k.s > 0.6 && k.v > 0.45;
    case Hue::Blue:
      return k.h >= 200 && k.h <= 240 && k.s > 0.5 && k.v > 0.35;
    case Hue::SkyBlue:
      // The upper saturation limit keeps deep blues out, as part of this hue range is shared with
      // Blue.
      return k.h >= 190 && k.h <= 215 && k.s > 0.25 && k.s < 0.7 && k.v > 0.7;
    case Hue::White:
      return k.s < 0.12 && k.v > 0.85;
    case Hue::Grey:
      return k.s < 0.12 && k.v > 0.3 && k.v < 0.8;
    case Hue::Gold:
      return k.h >= 25 && k.h <= 58 && k.s > 0.3 && k.v > 0.5;
  }
  return false;
}

// Share of the texels in rows [y0, y1) that pass pred.
template <class Pred>
double share(const Image& img, int y0, int y1, Pred pred) {
  size_t hits = 0, total = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.w; ++x, ++total) hits += pred(img.at(x, y)) ? 1 : 0;
  // An empty range gives 0 instead of dividing by zero, so a minimum-share check fails on an image
  // that did not load. Alpha counts only if pred looks at it, and y1 must not exceed the height.
  return total ? double(hits) / double(total) : 0;
}

// The weights add up to 1000, so white gives 255 and black 0. Pure green gives 149, after the
// integer division drops the fraction.
int luminance(Rgba c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }
// v & (v - 1) clears the lowest set bit, which leaves zero only when there was just one: 512 & 511
// is 0, but 384 & 383 is 256.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// FNV-1a over the texels, to tell identical images apart cheaply.
uint64_t fingerprint(const Image& img) {
  uint64_t h = 1469598103934665603ull;
  // The product wraps modulo 2^64, which is well defined for unsigned types. Only the bytes are
  // hashed, not the width and height, so compare images of the same shape.
  for (uint8_t b : img.px) h = (h ^ b) * 1099511628211ull;
  return h;
}

TEST(TextureAssets, EveryTextureIsAnRgba8PngOfItsSize) {
  for (const Expected& e : expectedTextures()) {
    SCOPED_TRACE(e.path);
    std::vector<uint8_t> bytes = readFile(kAssets + e.path);
    // An ASSERT ends the whole test, so textures later in the table go unchecked until this one is
    // there.
    ASSERT_FALSE(bytes.empty()) << "missing";
    std::optional<Header> header = pngHeader(bytes);
    ASSERT_TRUE(header) << "not a PNG";
    EXPECT_EQ(header->w, e.w);
    EXPECT_EQ(header->h, e.h);
    EXPECT_EQ(header->bitDepth, 8);
    // Colour type 6 is truecolour with alpha. The decode below could not catch a plain RGB file,
    // because it would fill in the alpha itself.
    EXPECT_EQ(header->colorType, 6) << "not RGBA";
    std::optional<Image> img = decode(bytes);
    ASSERT_TRUE(img) << "does not decode";
    EXPECT_EQ(img->w, e.w);
    EXPECT_EQ(img->h, e.h);
  }
}

// Software GL compiles a shader variant for each kind of texture it samples, and a
// side that is not a power of two is a kind of its own: one such texture costs
// start-up a compile. Every PNG we ship, listed above or not.
TEST(TextureAssets, EveryTextureHasSidesOfPowersOfTwo) {
  auto powerOfTwo = [](uint32_t n) { return n != 0 && (n & (n - 1)) == 0; };
  int seen = 0;
  // Only headers are parsed here, not pixels. The extension is compared exactly, so a name ending
  // in ".PNG" would be passed over.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().string());
    std::optional<Header> header = pngHeader(readFile(entry.path().string()));
    ASSERT_TRUE(header) << "not a PNG";
    EXPECT_TRUE(powerOfTwo(header->w) && powerOfTwo(header->h)) << header->w << "x" << header->h;
    ++seen;
  }
  // Without this an empty folder would pass, since the loop would have nothing to check.
  EXPECT_GT(seen, 0) << "no textures under " << kAssets;
}

TEST(TextureAssets, TexturesHavePaintedContentAndTheEdgesTheirUseNeeds) {
  for (const Expected& e : expectedTextures()) {
    SCOPED_TRACE(e.path);
    Image img = load(e.path);
    ASSERT_GT(img.w, 0);
    std::set<uint32_t> colors;
    int minAlpha = 255, maxBorderAlpha = 0;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        Rgba c = img.at(x, y);
        // Alpha is packed in with the colour, so a plain white shape with a soft edge counts as
        // many colours and passes the flatness check below.
        colors.insert(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | uint32_t(c.a));
        minAlpha = std::min(minAlpha, c.a);
        if (x == 0 || y == 0 || x == img.w - 1 || y == img.h - 1) maxBorderAlpha = std::max(maxBorderAlpha, c.a);
      }
    if (e.path == "Textures/white.png") {
      EXPECT_EQ(colors, std::set<uint32_t>{0xffffffffu});
    } else {
      EXPECT_GT(colors.size(), 8u) << "a flat or nearly flat texture";
    }
    if (e.edge == Edge::Opaque) {
      EXPECT_EQ(minAlpha, 255);
    } else {
      // This covers Free as well as ClearBorder: a texture listed as Free still needs at least one
      // texel that is not fully opaque.
      EXPECT_LT(minAlpha, 255) << "a cut-out with no transparency";
    }
    if (e.edge == Edge::ClearBorder) {
      // A limit of 3 out of 255 instead of 0 leaves room for the faint tail of a soft falloff.
      EXPECT_LE(maxBorderAlpha, 3);
    }
  }
}

// The step from the last column back to the first must be no sharper than the steps
// inside: within a few times the average one, or no worse than the sharpest, since a
// stripe or a row of bricks may rightly end at the edge. Columns are compared in runs
// of 8 texels, so per-texel grain does not hide a mismatch of the broader pattern.
bool seamless(const Image& img, bool acrossX, std::string& why) {
  // n counts the lines along the tested direction and m the texels in each line. px() swaps the
  // coordinates to match, so the same code tests columns and rows.
  const int n = acrossX ? img.w : img.h, m = acrossX ? img.h : img.w;
  // Textures under 8 texels across use one shorter run; a 4x4 image gets a run of 4. A fixed 8
  // would leave no runs and divide by zero below.
  const int run = std::min(8, m);
  auto px = [&](int i, int j) { return acrossX ? img.at(i, j) : img.at(j, i); };
  // Mean difference between lines a and b. Differences are summed with their sign within a run and
  // made absolute afterwards, so grain of +10 and -10 cancels to 0, while a steady +10 in one
  // channel over 8 texels gives 80 / 8 = 10.
  auto step = [&](int a, int b) {
    double sum = 0;
    // A remainder shorter than a run is left out, which matches the m / run divisor: 100 texels
    // make 12 runs and the last 4 are ignored.
    for (int j0 = 0; j0 + run <= m; j0 += run) {
      int d[4] = {0, 0, 0, 0};
      for (int j = j0; j < j0 + run; ++j) {
        Rgba p = px(a, j), q = px(b, j);
        d[0] += p.r - q.r, d[1] += p.g - q.g, d[2] += p.b - q.b, d[3] += p.a - q.a;
      }
      sum += double(std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) + std::abs(d[3])) / run;
    }
    return sum / (m / run);
  };
  // The seam joins the last line to the first. The loop then takes the n - 1 neighbouring pairs
  // inside, which is why the mean is divided by n - 1.
  double seam = step(n - 1, 0), mean = 0, sharpest = 0;
  for (int i = 0; i + 1 < n; ++i) {
    double d = step(i, i + 1);
    mean += d / (n - 1);
    sharpest = std::max(sharpest, d);
  }
  why =
      "seam step " + std::to_string(seam) + ", mean " + std::to_string(mean) + ", sharpest " + std::to_string(sharpest);
  // With a mean of 2 and a sharpest step of 10 the limit is max(5, 11) + 1 = 12. The added 1 gives
  // nearly flat textures some slack, as their other limits are close to 0.
  return seam <= std::max(2.5 * mean, 1.1 * sharpest) + 1;
}

TEST(TextureAssets, RepeatingTexturesArePowerOfTwoAndSeamless) {
  for (const Expected& e : expectedTextures()) {
    if (e.tile == Tile::None) continue;
    SCOPED_TRACE(e.path);
    Image img = load(e.path);
    ASSERT_GT(img.w, 0);
    EXPECT_TRUE(isPowerOfTwo(img.w) && isPowerOfTwo(img.h)) << img.w << "x" << img.h;
    std::string why;
    EXPECT_TRUE(seamless(img, true, why)) << "visible seam where u wraps: " << why;
    // Textures that repeat only in X may differ between top and bottom, so their rows are not
    // compared.
    if (e.tile == Tile::XY) {
      EXPECT_TRUE(seamless(img, false, why)) << "visible seam where v wraps: " << why;
    }
  }
}

// Equirectangular: row y is latitude pi/2 - (y + 0.5) / h * pi, texel area ~ cos(latitude).
double latitudeWeight(const Image& img, int y) { return std::cos(kPi / 2 - (y + 0.5) / img.h * kPi); }

TEST(TextureAssets, ClassicBallHasTwelveEvenBlackPentagonsOnWhite) {
  Image img = load("Textures/Ball/football0.png");
  // Longitude spans twice the angle of latitude, so a 2:1 image has the same angle per texel both
  // ways at the equator.
  ASSERT_EQ(img.w, 2 * img.h);
  auto dark = [&](int x, int y) { return luminance(img.at(x, y)) < 60; };
  double total = 0, black = 0, white = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      // Every row has the same number of texels, but rows near a pole cover far less of the
      // sphere. At a height of 256, row 0 weighs about 0.006 and row 127 almost 1; plain counts
      // would exaggerate the polar panels.
      double wgt = latitudeWeight(img, y);
      total += wgt;
      black += dark(x, y) ? wgt : 0;
      white += luminance(img.at(x, y)) > 170 ? wgt : 0;
    }
  // Texels with a luminance from 60 to 170, such as blended panel edges, count as neither black
  // nor white, so the two shares need not add up to 1.
  EXPECT_GT(black / total, 0.2);
  EXPECT_LT(black / total, 0.35);
  EXPECT_GT(white / total, 0.5);

  // Dark regions, joined across the wrap in u: one per pentagon, all the same size on
  // the sphere if the panels were projected onto it correctly.
  std::vector<int> label(size_t(img.w) * size_t(img.h), -1);
  // Indexed by region id, so its size is also the number of regions found. In label, -1 marks a
  // texel not yet assigned.
  std::vector<double> areas;
  for (int y0 = 0; y0 < img.h; ++y0)
    for (int x0 = 0; x0 < img.w; ++x0) {
      if (!dark(x0, y0) || label[size_t(y0) * size_t(img.w) + size_t(x0)] >= 0) continue;
      int id = int(areas.size());
      areas.push_back(0);
      // The flood fill keeps its own stack, because recursion would nest as deep as a region has
      // texels.
      std::vector<std::pair<int, int>> stack = {{x0, y0}};
      // Texels are labelled when pushed, not when popped. Otherwise a texel reached from two
      // neighbours would be pushed twice and its area counted twice.
      label[size_t(y0) * size_t(img.w) + size_t(x0)] = id;
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        areas[size_t(id)] += latitudeWeight(img, y);
        // Columns wrap: in a 512 wide image x = 0 has 511 as its left neighbour, and adding img.w
        // first keeps the remainder from being negative. Rows do not wrap and are range-checked
        // below.
        const int nx[4] = {(x + 1) % img.w, (x + img.w - 1) % img.w, x, x};
        const int ny[4] = {y, y, y + 1, y - 1};
        for (int k = 0; k < 4; ++k) {
          // The row check must come before dark(), which reads the texel without checking bounds.
          if (ny[k] < 0 || ny[k] >= img.h || !dark(nx[k], ny[k])) continue;
          int& l = label[size_t(ny[k]) * size_t(img.w) + size_t(nx[k])];
          if (l < 0) l = id, stack.push_back({nx[k], ny[k]});
        }
      }
    }
  // This must hold before the mean is taken, since that divides by a fixed 12.
  ASSERT_EQ(areas.size(), 12u);
  double mean = 0;
  for (double a : areas) mean += a / 12;
  for (double a : areas) {
    EXPECT_GT(a, mean * 0.8);
    EXPECT_LT(a, mean * 1.2);
  }
}

TEST(TextureAssets, BallDesignsDifferInColourAndPattern) {
  std::vector<Image> balls;
  for (int i = 0; i < 4; ++i) balls.push_back(load("Textures/Ball/football" + std::to_string(i) + ".png"));
  for (size_t i = 0; i < balls.size(); ++i)
    for (size_t j = i + 1; j < balls.size(); ++j) {
      SCOPED_TRACE("football" + std::to_string(i) + " vs football" + std::to_string(j));
      // The loops below use one index for both buffers, so the sizes must match.
      ASSERT_EQ(balls[i].px.size(), balls[j].px.size());
      double diff = 0;
      // k moves a texel at a time and c covers red, green and blue, leaving alpha out. The divisor
      // is therefore three channels per texel, or 393216 for a 512x256 image.
      for (size_t k = 0; k < balls[i].px.size(); k += 4)
        for (size_t c = 0; c < 3; ++c) diff += std::abs(int(balls[i].px[k + c]) - int(balls[j].px[k + c]));
      EXPECT_GT(diff / double(balls[i].px.size() / 4 * 3), 60.0) << "mean channel difference";
    }
  const Image& hiVis = balls[3];
  EXPECT_GT(share(hiVis, 0, hiVis.h, [](Rgba c) { return is(Hue::Orange, c); }), 0.4);
  const Image& star = balls[2];
  EXPECT_GT(share(star, 0, star.h, [](Rgba c) { return luminance(c) < 40; }), 0.4);
  EXPECT_GT(share(star, 0, star.h, [](Rgba c) { return is(Hue::Gold, c); }), 0.08);
}

TEST(TextureAssets, GrassIsGreenWithMowingStripes) {
  Image img = load("Textures/grass.png");
  ASSERT_GT(img.w, 0);
  // Green is judged relative to red and blue, not by brightness, so light and dark stripes both
  // qualify.
  EXPECT_GT(share(img, 0, img.h, [](Rgba c) { return c.g > c.r * 1.15 && c.g > c.b * 1.3; }), 0.97);
  int lo = 255, hi = 0;
  // Averaging whole rows evens out the grain and leaves the stripes, which must run along the
  // rows. Vertical stripes would give every row much the same mean and fail.
  for (int y = 0; y < img.h; ++y) {
    long sum = 0;
    for (int x = 0; x < img.w; ++x) sum += luminance(img.at(x, y));
    int mean = int(sum / img.w);
    lo = std::min(lo, mean);
    hi = std::max(hi, mean);
  }
  EXPECT_GT(hi - lo, 12) << "no light and dark stripes";
}

TEST(TextureAssets, KitShirtsWearTheirCountrysColours) {
  // A country may have several entries, one per colour. Each Argentina and Croatia colour must
  // then cover more than 30% of the sampled rows by itself.
  struct Case {
    const char* country;
    Hue hue;
    double minShare;
  };
  const Case cases[] = {
      {"Brazil", Hue::Yellow, 0.7}, {"Netherlands", Hue::Orange, 0.7}, {"Italy", Hue::Blue, 0.7},
      {"Spain", Hue::Red, 0.7},     {"Argentina", Hue::SkyBlue, 0.3},  {"Argentina", Hue::White, 0.3},
      {"Croatia", Hue::Red, 0.3},   {"Croatia", Hue::White, 0.3},      {"Germany", Hue::White, 0.6},
      {"None", Hue::Grey, 0.8},
  };
  // The shirt is the upper 60% of the texture; skip the collar and hem bands.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    Image img = load(std::string("Uniform/UniformFootball_") + c.country + ".png");
    // The sampled rows are fixed numbers that assume this height: 60% of 256 is about 153, so rows
    // 12 to 139 stay clear of both ends of the shirt.
    ASSERT_EQ(img.h, 256);
    EXPECT_GT(share(img, 12, 140, [&](Rgba p) { return is(c.hue, p); }), c.minShare);
  }
}

TEST(TextureAssets, EveryCountryHasItsOwnKit) {
  std::set<uint64_t> seen;
  for (const char* country : kCountries) {
    Image img = load(std::string("Uniform/UniformFootball_") + country + ".png");
    // insert() reports false in second when the fingerprint is already there. Two kits that fail
    // to load share the empty image's fingerprint, so the later one is reported here too.
    EXPECT_TRUE(seen.insert(fingerprint(img)).second) << country << " repeats another kit";
  }
}

TEST(TextureAssets, ShirtNumbersAreCentredWhiteOnDarkOutline) {
  std::set<uint64_t> seen;
  for (int n = 2; n <= 21; ++n) {
    SCOPED_TRACE(n);
    Image img = load("Numbers/number" + std::to_string(n) + ".png");
    ASSERT_EQ(img.w, 128);
    EXPECT_TRUE(seen.insert(fingerprint(img)).second) << "same as another number";
    int cornerAlpha = 0, fill = 0, outline = 0;
    // The box starts inside out, so the first ink texel sets all four sides. If there is none, x1
    // stays -1, which the "no ink" assertion detects.
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;  // ink box
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        Rgba c = img.at(x, y);
        bool corner = (x < 10 || x >= img.w - 10) && (y < 10 || y >= img.h - 10);
        if (corner) cornerAlpha = std::max(cornerAlpha, c.a);
        if (c.a > 128) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        // Only fully opaque texels count as fill or outline, which leaves the blended edges out of
        // both.
        if (c.a == 255 && luminance(c) > 240) ++fill;
        if (c.a == 255 && luminance(c) < 50) ++outline;
      }
    EXPECT_EQ(cornerAlpha, 0);
    ASSERT_GE(x1, 0) << "no ink";
    // Indices run from 0 to 127, so the middle is 63.5, not 64. A box from 30 to 97 is exactly
    // centred.
    EXPECT_NEAR((x0 + x1) / 2.0, 63.5, 2);
    EXPECT_NEAR((y0 + y1) / 2.0, 63.5, 2);
    EXPECT_GT(y1 - y0, 60) << "too small to read on a shirt";
    EXPECT_GT(fill, 800) << "white fill";
    EXPECT_GT(outline, 400) << "dark outline";
  }
}

// Columns are X = -30 + 60 * (x + 0.5) / w metres, rows are depth (y + 0.5) / h * 40 metres
// from the goal line.
struct Span {
  // In metres, measured at the centres of the first and last texel, so a run of one texel has zero
  // length.
  double from, to;
  double mid() const { return (from + to) / 2; }
};

std::vector<Span> opaqueRuns(const Image& img, bool alongRow, int index, double metresPerPixel, double origin) {
  std::vector<Span> runs;
  const int n = alongRow ? img.w : img.h;
  for (int i = 0; i < n; ++i) {
    int a = alongRow ? img.at(i, index).a : img.at(index, i).a;
    // Measured at the texel's centre: at 60 / 1024 metres per texel, column 512 lies at -30 +
    // 512.5 * 0.0586, about 0.03.
    double m = origin + (i + 0.5) * metresPerPixel;
    if (a <= 128) continue;
    // A direct neighbour is one texel pitch past the end of the run, and a texel after a one-texel
    // gap is two. The limit of 1.5 separates them with room for rounding.
    if (!runs.empty() && runs.back().to > m - 1.5 * metresPerPixel)
      runs.back().to = m;
    else
      runs.push_back({m, m});
  }
  return runs;
}

TEST(TextureAssets, PitchMarkingsSitWhereTheLawsPutThem) {
  Image img = load("Textures/pitch_markings.png");
  ASSERT_EQ(img.w, 1024);
  const double mx = 60.0 / img.w, mz = 40.0 / img.h;
  // Truncation picks the row that contains the depth: 3.0 / 0.078125 = 38.4 gives row 38.
  auto row = [&](double depth) { return int(depth / mz); };
  // About three texels across, where one is 0.059 m, and two and a half in depth, where one is
  // 0.078 m.
  const double tolerance = 0.2;  // metres

  for (int x = 0; x < img.w; ++x) ASSERT_GT(img.at(x, 0).a, 200) << "goal line gap at column " << x;

  struct Case {
    const char* what;
    bool alongRow;
    double at;  // depth for a row, X for a column
    // The distances reach a line's outer edge, so its centre is 0.075 m further in: 18.32 / 2 -
    // 0.075 = 9.085 and 40.32 / 2 - 0.075 = 20.085. The arc's centre is likewise 11 + 9.15 - 0.075
    // = 20.075.
    std::vector<double> centres;
  };
  const Case cases[] = {
      // 3 m out: the goal area's sides (18.32 m apart) and the box's (40.32 m).
      {"3 m out", true, 3.0, {-20.085, -9.085, 9.085, 20.085}},
      // 14 m out, inside the box: the arc is not drawn there.
      {"14 m out", true, 14.0, {-20.085, 20.085}},
      // Down the middle: goal line, goal area, spot, box, and the arc 9.15 m past the spot.
      {"centre line", false, 0.0, {0.075, 5.425, 11.0, 16.425, 20.075}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Span> runs =
        c.alongRow ? opaqueRuns(img, true, row(c.at), mx, -30) : opaqueRuns(img, false, int((c.at + 30) / mx), mz, 0);
    // The runs are paired with the expected centres by index, so a missing or extra line must stop
    // the test before everything after it is shifted.
    ASSERT_EQ(runs.size(), c.centres.size());
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_NEAR(runs[i].mid(), c.centres[i], tolerance) << "line " << i;
  }
  // Nothing beyond the arc.
  for (int y = row(20.5); y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) ASSERT_EQ(img.at(x, y).a, 0) << x << "," << y;
}

TEST(TextureAssets, TintableTexturesAreNeutral) {
  const char* const paths[] = {"UI/panel.png",
                               "UI/button.png",
                               "UI/circle.png",
                               "UI/slider_track.png",
                               "UI/slider_knob.png",
                               "UI/shadow.png",
                               "Textures/zone_overlay.png",
                               "Textures/goal_icon_ring.png",
                               "Textures/trail.png",
                               "Textures/ball_shadow.png",
                               "Textures/net.png",
                               "Textures/pitch_markings.png"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    Image img = load(path);
    int worst = 0;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        Rgba c = img.at(x, y);
        // Texels with zero alpha are skipped because their colour is not seen. Two differences are
        // enough: if each is at most 2, red and blue are at most 4 apart.
        if (c.a > 0) worst = std::max({worst, std::abs(c.r - c.g), std::abs(c.g - c.b)});
      }
    EXPECT_LE(worst, 2) << "tinted in the file";
  }
}

TEST(TextureAssets, UiPanelsNineSliceFromRoundedCorners) {
  struct Case {
    const char* path;
    int cornerInset;  // texels from the corner that must still be clear
  };
  const Case cases[] = {{"UI/panel.png", 5}, {"UI/button.png", 8}, {"UI/slider_track.png", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Image img = load(c.path);
    ASSERT_GT(img.w, 0);
    Rgba centre = img.at(img.w / 2, img.h / 2);
    EXPECT_EQ(centre.a, 255);
    // Walks inward along the top row from the left and along the bottom row from the right, so two
    // opposite corners stand for all four. For the panel that is x = 0 to 4 and x = 127 to 123.
    for (int i = 0; i < c.cornerInset; ++i) {
      EXPECT_EQ(img.at(i, 0).a, 0);
      EXPECT_EQ(img.at(img.w - 1 - i, img.h - 1).a, 0);
    }
    // The border is darker than the fill, so the panel reads on a light background.
    int top = 0;
    while (top < img.h / 2 && img.at(img.w / 2, top).a < 200) ++top;
    // The loop above stopped at the first nearly opaque texel down the middle column, which is the
    // border. It gives up at half height, where the texel is the centre itself and this check
    // fails.
    EXPECT_LT(luminance(img.at(img.w / 2, top)), luminance(centre) - 20);
  }
  Image panel = load("UI/panel.png");
  EXPECT_GT(luminance(panel.at(48, 48)), 250) << "white, to take the tint as it is";
}

TEST(TextureAssets, GoalCentresTellNormalFromCritical) {
  Image normal = load("Textures/goal_center_normal.png"), critical = load("Textures/goal_center_critical.png");
  ASSERT_GT(normal.w, 0);
  ASSERT_GT(critical.w, 0);
  // Unlike share(), this divides by the nearly opaque texels alone, so the clear surround does not
  // dilute the result.
  auto opaqueShare = [](const Image& img, Hue hue) {
    size_t hits = 0, total = 0;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        Rgba c = img.at(x, y);
        if (c.a < 200) continue;
        ++total;
        hits += is(hue, c) ? 1 : 0;
      }
    return total ? double(hits) / double(total) : 0;
  };
  EXPECT_GT(opaqueShare(critical, Hue::Gold), 0.6);
  EXPECT_LT(opaqueShare(normal, Hue::Gold), 0.05);
  EXPECT_GT(opaqueShare(normal, Hue::White), 0.3);
}

}  // namespace
