// Team kits. The texture wraps a player's body: u runs once around it, v from the
// collar down. Rows [0, 154) are the shirt, [154, 218) the shorts, [218, 256) the socks.
#include <array>

#include "texgen/Noise.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

// Picks the branch taken in shirtColor. It affects only the shirt rows outside the collar and hem;
// shorts and socks have the same layout for every kit.
enum class Pattern {
  Plain,
  VStripes,   // shirt2 stripes around the body
  Hoops,      // horizontal shirt2 hoops
  Checks,     // shirt / shirt2 chequerboard
  ChestBand,  // one wide shirt2 band across the chest, edged in trim
  Sash,       // a shirt2 band spiralling once round the body
  Halves,     // one side shirt, the other shirt2
  Sides,      // shirt2 panels down both flanks
  Zigzag,     // a shirt2 zigzag band across the chest
};

// One row of kKits. The table fills the fields by position, so a new or moved field here must be
// matched in every entry.
struct Kit {
  // Becomes part of the output file name, so it has to be unique and valid in a path.
  const char* country;
  // Plain never reads shirt2, so in those kits its value has no effect.
  uint32_t shirt, shirt2, trim;  // trim: collar, hem, band edges
  uint32_t shorts, shortsTrim;
  uint32_t socks, socksTrim;
  Pattern pattern;
};

// After each side's usual home kit.
constexpr Kit kKits[] = {
    // country               shirt     shirt2    trim      shorts    sh.trim   socks     so.trim   pattern
    {"Brazil", 0xFFDC02, 0xFFDC02, 0x009C3B, 0x1B3FA0, 0xFFFFFF, 0xFFFFFF, 0x009C3B, Pattern::Plain},
    {"Croatia", 0xE4152B, 0xFFFFFF, 0x1B2F7A, 0xFFFFFF, 0xE4152B, 0x1B3F9C, 0xFFFFFF, Pattern::Checks},
    {"Mexico", 0x006847, 0x0C5A3E, 0xCE1126, 0xFFFFFF, 0x006847, 0xCE1126, 0xFFFFFF, Pattern::Sides},
    {"Cameroon", 0x007A5E, 0x0A8F6C, 0xFCD116, 0xCE1126, 0xFCD116, 0xFCD116, 0x007A5E, Pattern::Plain},
    {"Spain", 0xC60B1E, 0xC60B1E, 0xFFC400, 0x1B2B5C, 0xFFC400, 0x1B2B5C, 0xC60B1E, Pattern::Plain},
    {"Netherlands", 0xFF6C0C, 0xFF6C0C, 0x111111, 0xFF6C0C, 0x111111, 0xFF6C0C, 0x111111, Pattern::Plain},
    {"Chile", 0xD52B1E, 0xD52B1E, 0xFFFFFF, 0x0039A6, 0xFFFFFF, 0xFFFFFF, 0xD52B1E, Pattern::Plain},
    {"Australia", 0xFFCD00, 0x00843D, 0x00843D, 0x00843D, 0xFFCD00, 0xFFCD00, 0x00843D, Pattern::Sides},
    {"Colombia", 0xFCD116, 0xFCD116, 0xCE1126, 0x003893, 0xFCD116, 0xFFFFFF, 0x003893, Pattern::Plain},
    {"Greece", 0xFFFFFF, 0x0D5EAF, 0x0D5EAF, 0xFFFFFF, 0x0D5EAF, 0xFFFFFF, 0x0D5EAF, Pattern::Hoops},
    {"CoteDivoire", 0xF77F00, 0xF77F00, 0x009E60, 0xFFFFFF, 0xF77F00, 0x009E60, 0xF77F00, Pattern::Plain},
    {"Japan", 0x1A3A8E, 0x24489E, 0xFFFFFF, 0xFFFFFF, 0x1A3A8E, 0x1A3A8E, 0xFFFFFF, Pattern::Zigzag},
    {"Uruguay", 0x5CBFEB, 0x5CBFEB, 0xFFFFFF, 0x111111, 0x5CBFEB, 0x111111, 0x5CBFEB, Pattern::Plain},
    {"CostaRica", 0xCE1126, 0xCE1126, 0x002B7F, 0x002B7F, 0xFFFFFF, 0xFFFFFF, 0xCE1126, Pattern::Plain},
    {"England", 0xFFFFFF, 0xFFFFFF, 0x1B2A4A, 0x1B2A4A, 0xCE1124, 0xFFFFFF, 0x1B2A4A, Pattern::Plain},
    {"Italy", 0x1F5FBF, 0x1F5FBF, 0xFFFFFF, 0xFFFFFF, 0x1F5FBF, 0x1F5FBF, 0xFFFFFF, Pattern::Plain},
    {"Switzerland", 0xE8112D, 0xE8112D, 0xFFFFFF, 0xFFFFFF, 0xE8112D, 0xE8112D, 0xFFFFFF, Pattern::Plain},
    {"Ecuador", 0xFFD100, 0xFFD100, 0x034EA2, 0x034EA2, 0xFFD100, 0xEF3340, 0x034EA2, Pattern::Plain},
    {"France", 0x1B2E6B, 0x1B2E6B, 0xE1000F, 0xFFFFFF, 0x1B2E6B, 0xE1000F, 0xFFFFFF, Pattern::Plain},
    {"Honduras", 0xFFFFFF, 0x0073CF, 0x0073CF, 0xFFFFFF, 0x0073CF, 0xFFFFFF, 0x0073CF, Pattern::Sides},
    {"Argentina", 0x75AADB, 0xFFFFFF, 0x1B2A4A, 0x111111, 0xFFFFFF, 0xFFFFFF, 0x75AADB, Pattern::VStripes},
    {"BosniaAndHerzegovina", 0x002395, 0xFECB00, 0xFECB00, 0x002395, 0xFFFFFF, 0x002395, 0xFECB00, Pattern::Sash},
    {"Iran", 0xFFFFFF, 0xFFFFFF, 0xDA0000, 0xFFFFFF, 0x239F40, 0xFFFFFF, 0xDA0000, Pattern::Plain},
    {"Nigeria", 0x008751, 0x5CC47C, 0xFFFFFF, 0x008751, 0xFFFFFF, 0x008751, 0xFFFFFF, Pattern::Zigzag},
    {"Germany", 0xFFFFFF, 0x111111, 0x111111, 0x111111, 0xFFFFFF, 0xFFFFFF, 0x111111, Pattern::ChestBand},
    {"Portugal", 0xC8102E, 0xC8102E, 0x046A38, 0x046A38, 0xC8102E, 0xC8102E, 0x046A38, Pattern::Plain},
    {"Ghana", 0xFFFFFF, 0xFCD116, 0xCE1126, 0xFFFFFF, 0x111111, 0xFFFFFF, 0x006B3F, Pattern::ChestBand},
    {"USA", 0xFFFFFF, 0x1B2A5C, 0xB22234, 0x1B2A5C, 0xFFFFFF, 0xFFFFFF, 0xB22234, Pattern::Hoops},
    {"Belgium", 0xE30613, 0xE30613, 0xFDDA24, 0xE30613, 0x111111, 0xE30613, 0xFDDA24, Pattern::Plain},
    {"Algeria", 0xFFFFFF, 0x006233, 0x006233, 0x006233, 0xFFFFFF, 0xFFFFFF, 0x006233, Pattern::Halves},
    {"Russia", 0x9B1B30, 0x9B1B30, 0xFFFFFF, 0xFFFFFF, 0x0039A6, 0x9B1B30, 0xFFFFFF, Pattern::Plain},
    {"Korea", 0xE4002B, 0xE4002B, 0x111111, 0x1B2A5C, 0xE4002B, 0xE4002B, 0x1B2A5C, Pattern::Plain},
    {"None", 0x8E9399, 0x7A7F86, 0x5E6369, 0x5E6369, 0x8E9399, 0x8E9399, 0x5E6369, Pattern::Plain},
};

// The row limits below are in pixels and do not follow this size; changing it alone would move the
// proportions of shirt, shorts and socks.
constexpr int kSize = 256;
constexpr float kShirtEnd = 154, kShortsEnd = 218;

// True in the first width units of each period. For period 22 and width 11, t = 31 lies 9 into its
// second period, so it is inside.
bool inStripe(float t, float period, float width) { return fract(t / period) * period < width; }

// Collar and hem are tested before the pattern, so trim always covers it. The hem lies between
// rows 144 and 149, and the pattern shows again beneath it down to row 154.
Color shirtColor(const Kit& k, float x, float y) {
  const Color a = hex(k.shirt), b = hex(k.shirt2), trim = hex(k.trim);
  if (y < 9) return trim;                                    // collar
  if (y > kShirtEnd - 10 && y < kShirtEnd - 5) return trim;  // hem
  switch (k.pattern) {
    case Pattern::Plain:
      return a;
    case Pattern::VStripes:
      // Ten whole periods of 25.6 px fit round the body, so the stripes meet at the seam.
      return inStripe(x, kSize / 10.0f, kSize / 20.0f) ? a : b;
    case Pattern::Hoops:
      // Counting from row 9 puts a full hoop directly under the collar: rows 9 to 20 are shirt2,
      // 20 to 31 shirt.
      return inStripe(y - 9, 22, 11) ? b : a;
    case Pattern::Checks:
      // Twelve columns, an even number, keep the colours alternating across the seam. At x = 30, y
      // = 35 the column is 1 and the row is 1; the sum 2 is even, which gives shirt.
      return (int(std::floor(x / (kSize / 12.0f))) + int(std::floor((y - 9) / 21.0f))) % 2 ? b : a;
    case Pattern::ChestBand:
      if (y > 40 && y < 44) return trim;
      if (y > 70 && y < 74) return trim;
      return (y >= 44 && y <= 70) ? b : a;
    case Pattern::Sash:
      // The band moves one pixel left per row and is about 41 px wide along a row. Adding 256 to x
      // leaves the fraction unchanged, so it continues across the seam.
      return fract((x + y) / kSize) < 0.16f ? b : a;
    case Pattern::Halves:
      return x < kSize / 2 ? a : b;
    case Pattern::Sides: {
      // The flanks are centred at x = 64 and x = 192, the same centres as the stripes on the
      // shorts, so the two line up.
      float fromSide = std::min(std::fabs(x - kSize * 0.25f), std::fabs(x - kSize * 0.75f));
      return fromSide < 10 ? b : a;
    }
    case Pattern::Zigzag: {
      // Eight teeth of 32 px, a whole number, so the zigzag closes at the seam. At x = 0 tooth is
      // 1 and the band is centred on row 66; at x = 16 it is 0 and the centre rises to row 52.
      float tooth = std::fabs(fract(x / (kSize / 8.0f)) - 0.5f) * 2;  // 0..1 triangle wave
      float mid = 52 + 14 * tooth;
      return std::fabs(y - mid) < 9 ? b : a;
    }
  }
  // Every enumerator returns inside the switch, so only a value outside the enum gets here.
  return a;
}

// Gives the flat colour at one point. The tests run from the top down, and each relies on the
// earlier ones having returned. Edges are hard here; kit smooths them by painting anti-aliased.
Color kitColor(const Kit& k, float x, float y) {
  if (y < kShirtEnd) return shirtColor(k, x, y);
  if (y < kShortsEnd) {
    const Color shorts = hex(k.shorts), trim = hex(k.shortsTrim);
    if (y < kShirtEnd + 7) return shade(shorts, 0.82f);  // waistband
    if (y > kShortsEnd - 7) return trim;                 // leg hem
    float fromSide = std::min(std::fabs(x - kSize * 0.25f), std::fabs(x - kSize * 0.75f));
    return fromSide < 4 ? trim : shorts;
  }
  const Color socks = hex(k.socks), trim = hex(k.socksTrim);
  // Two hoops of 4 px, at rows 222 to 226 and 230 to 234.
  bool hoop = (y > kShortsEnd + 4 && y < kShortsEnd + 8) || (y > kShortsEnd + 12 && y < kShortsEnd + 16);
  return hoop ? trim : socks;
}

// Shared fabric shading: soft folds, a fine knit, shadow under the shirt and at the cuffs.
const std::vector<float>& fabric() {
  // Built on the first call and then only read by every kit. The language guarantees a single
  // initialisation even when several threads arrive at once.
  static const std::vector<float> table = [] {
    std::vector<float> t(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
        float folds = tileFbm(u, v, 4, 8, 3, 31);
        float knit = (x + y) % 2 ? 0.012f : -0.012f;
        float fy = float(y);
        // The reversed edges make smoothstep fall with distance: row 155 is darkened to 0.82, and
        // the effect is gone 8 px above or below.
        float tuck = 1 - 0.18f * smoothstep(8, 0, std::fabs(fy - kShirtEnd - 1));
        // The last factor confines the shadow to the socks. Without it smoothstep would stay at 1
        // for all rows above and darken shirt and shorts by 12%.
        float shadow = 1 - 0.12f * smoothstep(12, 0, fy - kShortsEnd) * (fy >= kShortsEnd ? 1.0f : 0.0f);
        t[size_t(y) * kSize + size_t(x)] = (1 + 0.045f * folds + knit) * tuck * shadow;
      }
    return t;
  }();
  return table;
}

// Colours go on first, then the fabric multiplies them once per pixel, so the one-pixel knit is
// not averaged away by the anti-aliasing. The clamp on x keeps samples at the right edge inside
// the last stripe or check.
Canvas kit(const Kit& k) {
  Canvas c(kSize, kSize);
  c.paintAntialiased([&](float x, float y) { return kitColor(k, std::min(x, kSize - 0.001f), y); });
  const std::vector<float>& f = fabric();
  // Truncating the coordinates gives the pixel's index, in the same row-major order that fabric
  // fills.
  c.modulate([&](float x, float y) { return f[size_t(y) * kSize + size_t(x)]; });
  return c;
}

}  // namespace

// Each job holds a reference to its kit and may run after this function returns. That works
// because kKits has static storage; a local table would leave the references dangling.
void addKitTextures(Jobs& jobs) {
  for (const Kit& k : kKits)
    jobs.push_back({std::string("Uniform/UniformFootball_") + k.country + ".png", [&k] { return kit(k); }});
}

}  // namespace texgen
