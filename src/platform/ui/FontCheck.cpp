/*
 * Decides whether a font file's bytes may go to stb_truetype, which follows the offsets in a file
 * without range checks. checkFontFile first proves that each listed table lies inside the file and
 * records the ones it needs in a Font, then the metrics, character map and glyph checks compare
 * every count and offset they use with those table lengths. Each check returns an empty string for
 * a pass or the reason for a refusal. FontAtlas::readFont runs this before stbtt_InitFont and
 * gives up on the font when a reason comes back.
 */
#include "platform/ui/FontCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace tc::ui::detail {
namespace {

// Bigger than any font we ship by far; keeps every offset inside stb's int arithmetic.
constexpr size_t kMaxFontBytes = 64u << 20;
// stb follows composite glyphs by recursion; real fonts nest two or three deep.
constexpr int kMaxCompositeDepth = 8;
// stb keeps outline points in 16 bits; a little under the limit for float rounding.
constexpr double kMaxCoordinate = 32000;

// Offsets are 64-bit so that adding two 32-bit fields from the file cannot wrap. A length of zero
// counts as absent.
struct Table {
  uint64_t offset = 0, length = 0;
  bool present() const { return length > 0; }
};

// Big-endian reads bounded by the whole file, not by a table. A read past the end yields 0 instead
// of failing, so callers still need their own length checks wherever 0 would pass for real data.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : _b(b) {}
  // Subtracts instead of adding, so a huge n cannot overflow the test. With 100 bytes, has(98, 2)
  // holds and has(98, 3) does not.
  bool has(uint64_t at, uint64_t n) const { return at <= _b.size() && n <= _b.size() - at; }
  uint32_t u16(uint64_t at) const { return has(at, 2) ? uint32_t(_b[at] << 8 | _b[at + 1]) : 0; }
  uint32_t u32(uint64_t at) const { return has(at, 4) ? u16(at) << 16 | u16(at + 2) : 0; }
  uint8_t u8(uint64_t at) const { return has(at, 1) ? _b[at] : 0; }

 private:
  std::span<const uint8_t> _b;
};

// kern may stay absent; checkFontFile insists on the other seven tables.
struct Font {
  Reader r;
  Table cmap, head, hhea, hmtx, maxp, loca, glyf, kern;
  uint32_t numGlyphs = 0;
  bool longLoca = false;
};

std::string checkCmap(const Font& f) {
  const Reader& r = f.r;
  const uint64_t cmapEnd = f.cmap.offset + f.cmap.length;
  const uint32_t records = r.u16(f.cmap.offset + 2);
  if (4 + 8ull * records > f.cmap.length) return "cmap records run past the table";
  // The subtable stb picks: the last Unicode one.
  uint64_t map = 0;
  // There is no break, so a later match replaces an earlier one.
  for (uint32_t i = 0; i < records; ++i) {
    const uint64_t rec = f.cmap.offset + 4 + 8ull * i;
    const uint32_t platform = r.u16(rec), encoding = r.u16(rec + 2);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) map = f.cmap.offset + r.u32(rec + 4);
  }
  if (map == 0) return "no Unicode character map";
  // 16 bytes cover the longest fixed header read below, that of format 12, whose group count ends
  // at byte 16.
  if (map + 16 > cmapEnd) return "character map past the cmap table";
  const uint32_t format = r.u16(map);
  switch (format) {
    case 0:
      return map + r.u16(map + 2) <= cmapEnd ? "" : "character map (format 0) past the table";
    case 6:
      return map + 10 + 2ull * r.u16(map + 8) <= cmapEnd ? "" : "character map (format 6) past the table";
    case 12:
    case 13:
      // The 64-bit factor matters: a group count near 2^32 times 12 would wrap in 32 bits and
      // pass.
      return map + 16 + 12ull * r.u32(map + 12) <= cmapEnd ? "" : "character map (format 12) past the table";
    case 4: {
      const uint32_t segments = r.u16(map + 6) >> 1;
      // Range must be the largest power of two not above the segment count, selector its exponent
      // and shift the remainder. For 39 segments that is 32, 5 and 7. Selector is limited before
      // it is used as a shift count.
      const uint32_t range = r.u16(map + 8) >> 1, selector = r.u16(map + 10), shift = r.u16(map + 12) >> 1;
      // stb's binary search trusts these; only the values they must have keep it inside the arrays.
      if (segments == 0 || selector > 15 || range != 1u << selector || range > segments || 2 * range <= segments ||
          shift != segments - range)
        return "character map (format 4) search fields are inconsistent";
      // The arrays are the segment ends, 2 bytes of padding, then starts, deltas and range
      // offsets, each 2 bytes a segment. With 39 segments they put starts at byte 94 of the map
      // and range offsets at 250.
      const uint64_t ends = map + 14, starts = ends + 2ull * segments + 2, rangeOffsets = ends + 6ull * segments + 2;
      if (rangeOffsets + 2ull * segments > cmapEnd) return "character map (format 4) past the table";
      for (uint32_t s = 0; s < segments; ++s) {
        const uint32_t start = r.u16(starts + 2ull * s), last = r.u16(ends + 2ull * s);
        const uint32_t offset = r.u16(rangeOffsets + 2ull * s);
        // Offset 0 means the glyph comes from the delta alone, with no array read, and a segment
        // whose start exceeds its end matches no character.
        if (offset == 0 || start > last) continue;
        // The offset counts from its own entry. For offset 10 and characters 65 to 90, the last id
        // ends 10 + 50 + 2 = 62 bytes after the entry.
        if (rangeOffsets + 2ull * s + offset + 2ull * (last - start) + 2 > cmapEnd)
          return "character map (format 4) glyph ids past the table";
      }
      return "";
    }
    default:
      return "character map format " + std::to_string(format) + " is not supported";
  }
}

std::string checkMetrics(const Font& f) {
  const Reader& r = f.r;
  if (f.head.length < 54) return "head table too short";
  // Scaling to pixels divides by this value, so zero in particular must not get through.
  const uint32_t unitsPerEm = r.u16(f.head.offset + 18);
  if (unitsPerEm < 16 || unitsPerEm > 16384) return "units per em " + std::to_string(unitsPerEm) + " out of range";
  const uint32_t locaFormat = r.u16(f.head.offset + 50);
  if (locaFormat > 1) return "unknown glyph location format";
  if (f.maxp.length < 6) return "maxp table too short";
  if (f.hhea.length < 36) return "hhea table too short";
  const uint32_t longMetrics = r.u16(f.hhea.offset + 34);
  // For glyphs beyond the long entries stb reuses the last long one, at index count - 1, which
  // would fall before the table if the count were 0.
  if (longMetrics == 0) return "no horizontal metrics";
  // Long entries take 4 bytes and the remaining glyphs 2 each: 100 glyphs with 40 long ones need
  // 160 + 120 = 280 bytes. The comparison keeps the unsigned subtraction from wrapping when there
  // are more entries than glyphs.
  const uint64_t shortMetrics = f.numGlyphs > longMetrics ? f.numGlyphs - longMetrics : 0;
  if (4ull * longMetrics + 2 * shortMetrics > f.hmtx.length) return "hmtx table too short";
  if (f.kern.present()) {
    if (f.kern.length < 18) return "kern table too short";
    // stb uses the kern table only when these two fields match, so the pairs of other kinds are
    // not measured. Pairs start at byte 18 and take 6 bytes each.
    if (r.u16(f.kern.offset + 2) >= 1 && r.u16(f.kern.offset + 8) == 1 &&
        18 + 6ull * r.u16(f.kern.offset + 10) > f.kern.length)
      return "kern pairs run past the table";
  }
  return "";
}

// The glyph's bytes inside glyf, as stb finds them; false when they lie outside.
bool glyphSpan(const Font& f, uint32_t g, uint64_t& at, uint64_t& length) {
  // A glyph runs from its own loca entry to the next one, so entry g + 1 must exist; checkGlyphs
  // makes sure of that first. Short entries store half the offset.
  const Reader& r = f.r;
  const uint64_t a = f.longLoca ? r.u32(f.loca.offset + 4ull * g) : 2ull * r.u16(f.loca.offset + 2ull * g);
  const uint64_t b = f.longLoca ? r.u32(f.loca.offset + 4ull * g + 4) : 2ull * r.u16(f.loca.offset + 2ull * g + 2);
  if (a > b || b > f.glyf.length) return false;
  at = f.glyf.offset + a;
  length = b - a;
  // Equal entries mean a glyph with nothing to draw, such as a space. Anything else needs the
  // 10-byte header.
  return length == 0 || length >= 10;
}

// A simple outline: the contour ends, instructions, flags and coordinates all inside the glyph.
// reach: the largest |coordinate| of its points, as stb decodes them.
bool simpleOutlineFits(const Reader& r, uint64_t at, uint64_t length, uint32_t contours, double& reach) {
  const uint64_t end = at + length;
  uint64_t p = at + 10 + 2ull * contours;
  if (p + 2 > end) return false;
  std::vector<uint32_t> ends(contours);
  for (uint32_t c = 0; c < contours; ++c) {
    ends[c] = r.u16(at + 10 + 2ull * c);
    // Strictly rising ends make the last one the largest, so every end is a valid index into flags
    // below.
    if (c > 0 && ends[c] <= ends[c - 1]) return false;
  }
  const uint32_t last = ends.back();
  // Steps over the instruction length and the instructions. This may pass the end; the first flag
  // read then catches it.
  p += 2 + r.u16(p);
  const uint32_t points = last + 1;
  std::vector<uint8_t> flags(points);
  uint32_t repeat = 0;
  uint8_t flag = 0;
  for (uint32_t i = 0; i < points; ++i) {  // read exactly as stb reads them
    if (repeat == 0) {
      if (p >= end) return false;
      flag = r.u8(p++);
      // Bit 8 says the next byte counts further points with the same flag: a flag of 9 followed by
      // 3 covers four points.
      if (flag & 8) {
        if (p >= end) return false;
        repeat = r.u8(p++);
      }
    } else {
      --repeat;
    }
    flags[i] = flag;
  }
  // stb reads one point past a contour that starts off the curve; a one-point
  // contour off the curve (nothing to draw anyway) is where that runs off the end.
  for (uint32_t c = 0; c < contours; ++c) {
    const uint32_t start = c == 0 ? 0 : ends[c - 1] + 1;
    if (start == ends[c] && !(flags[start] & 1)) return false;
  }
  uint64_t coords = 0;
  for (uint8_t fl : flags) {
    // A short coordinate takes 1 byte, a repeated one none and a full one 2. Flag 34 thus costs 1
    // byte for x and none for y, while flag 0 costs 4.
    coords += (fl & 2) ? 1 : (fl & 16) ? 0 : 2;
    coords += (fl & 4) ? 1 : (fl & 32) ? 0 : 2;
  }
  if (p + coords > end) return false;
  // x deltas for every point, then y deltas; each sum kept as stb keeps it, in 16 bits.
  reach = 0;
  for (const auto& [shortBit, sameBit] : {std::pair{2, 16}, std::pair{4, 32}}) {
    int32_t v = 0;
    for (uint8_t fl : flags) {
      // For a short delta the second bit is its sign, set for positive; for a long one it means
      // "unchanged".
      if (fl & shortBit) {
        const int32_t d = r.u8(p++);
        v += (fl & sameBit) ? d : -d;
      } else if (!(fl & sameBit)) {
        v += int16_t(r.u16(p));
        p += 2;
      }
      // The cast wraps as a 16-bit store would: 32767 plus 1 counts as -32768, a reach of 32768.
      reach = std::max(reach, std::abs(double(int16_t(v))));
    }
  }
  return true;
}

// F2Dot14, as stb reads a component's scale.
float f2dot14(const Reader& r, uint64_t at) { return float(int16_t(r.u16(at))) / 16384.0f; }

// Works in two passes. The first measures simple outlines and lists the parts of composites; the
// second walks those lists depth first, to bound nesting and work out how far each composite
// reaches.
std::string checkGlyphs(const Font& f) {
  const Reader& r = f.r;
  // One entry more than there are glyphs, because the last glyph needs an end too.
  if ((uint64_t(f.numGlyphs) + 1) * (f.longLoca ? 4 : 2) > f.loca.length) return "loca table too short";
  // A composite's parts, each with the matrix stb applies to it (a, b, c, d, dx, dy).
  struct Part {
    uint32_t glyph;
    float m[6];
  };
  std::vector<std::vector<Part>> parts(f.numGlyphs);
  std::vector<double> reach(f.numGlyphs, 0.0);
  for (uint32_t g = 0; g < f.numGlyphs; ++g) {
    uint64_t at = 0, length = 0;
    if (!glyphSpan(f, g, at, length)) return "glyph " + std::to_string(g) + " lies outside glyf";
    if (length == 0) continue;
    const int16_t contours = int16_t(r.u16(at));
    if (contours > 0) {
      if (!simpleOutlineFits(r, at, length, uint32_t(contours), reach[g]))
        return "glyph " + std::to_string(g) + " outline runs past its data";
    } else if (contours < 0) {
      uint64_t p = at + 10;
      for (bool more = true; more;) {
        if (p + 4 > at + length) return "glyph " + std::to_string(g) + " components run past its data";
        const uint32_t flags = r.u16(p), part = r.u16(p + 2);
        // Has to be settled here, since the second pass uses the part number as an index into
        // parts, depth and reach.
        if (part >= f.numGlyphs) return "glyph " + std::to_string(g) + " names a glyph that does not exist";
        if (!(flags & 2)) return "glyph " + std::to_string(g) + " places a part by points, which we cannot draw";
        Part c{part, {1, 0, 0, 1, 0, 0}};
        p += 4;
        if (flags & 1) {
          c.m[4] = float(int16_t(r.u16(p))), c.m[5] = float(int16_t(r.u16(p + 2)));
          p += 4;
        } else {
          c.m[4] = float(int8_t(r.u8(p))), c.m[5] = float(int8_t(r.u8(p + 1)));
          p += 2;
        }
        // At most one form of scale is read, in this order: one factor for both axes, one for
        // each, or a full 2 by 2 matrix. Without any, the identity stays.
        if (flags & 8) {
          c.m[0] = c.m[3] = f2dot14(r, p);
          p += 2;
        } else if (flags & 64) {
          c.m[0] = f2dot14(r, p), c.m[3] = f2dot14(r, p + 2);
          p += 4;
        } else if (flags & 128) {
          for (int k = 0; k < 4; ++k) c.m[k] = f2dot14(r, p + 2 * uint64_t(k));
          p += 8;
        }
        // The argument and scale reads above may already have passed the glyph's end; this refuses
        // the glyph before the part is kept.
        if (p > at + length) return "glyph " + std::to_string(g) + " components run past its data";
        parts[g].push_back(c);
        more = flags & 32;
      }
    }
  }
  // Composites must not nest deeper than stb's recursion can take, nor loop.
  std::vector<int> depth(f.numGlyphs, -1);  // -1 unknown, -2 on the current path
  // An explicit stack, so a long chain of parts does not use up the call stack. next is the part
  // to visit when the frame comes up again.
  struct Frame {
    uint32_t glyph;
    size_t next;
  };
  for (uint32_t g0 = 0; g0 < f.numGlyphs; ++g0) {
    if (depth[g0] >= 0) continue;
    std::vector<Frame> stack{{g0, 0}};
    depth[g0] = -2;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < parts[top.glyph].size()) {
        // Copied out because push_back may move the frames and leave top dangling.
        const uint32_t child = parts[top.glyph][top.next++].glyph;
        if (depth[child] == -2) return "glyph " + std::to_string(child) + " contains itself";
        if (depth[child] == -1) {
          // Nine frames are the most allowed, a depth of 8. Chains that run into a glyph finished
          // earlier escape this test and are caught by the d check below.
          if (stack.size() > kMaxCompositeDepth) return "glyph " + std::to_string(g0) + " nests too deep";
          depth[child] = -2;
          stack.push_back({child, 0});
        }
        continue;
      }
      // By now every part is finished, so their depth and reach are final. A glyph without parts
      // gets depth 0.
      int d = 0;
      for (const Part& c : parts[top.glyph]) {
        d = std::max(d, depth[c.glyph] + 1);
        // stb moves the part's points by its matrix into 16-bit coordinates: they must fit.
        const double x = std::hypot(c.m[0], c.m[1]), y = std::hypot(c.m[2], c.m[3]), in = reach[c.glyph];
        // The worst case when x and y both lie at the part's reach; the offset is scaled too, as
        // in stb. A half-size part with reach 1000 and offset 100 gives 0.5 * (0.5 * 1000 + 100) =
        // 300.
        const double out = std::max(x * ((std::abs(c.m[0]) + std::abs(c.m[2])) * in + std::abs(c.m[4])),
                                    y * ((std::abs(c.m[1]) + std::abs(c.m[3])) * in + std::abs(c.m[5])));
        if (out > kMaxCoordinate) return "glyph " + std::to_string(top.glyph) + " places a part out of range";
        reach[top.glyph] = std::max(reach[top.glyph], out);
      }
      if (d > kMaxCompositeDepth) return "glyph " + std::to_string(top.glyph) + " nests too deep";
      depth[top.glyph] = d;
      stack.pop_back();
    }
  }
  return "";
}

}  // namespace

std::string checkFontFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12) return "too short to be a font (" + std::to_string(bytes.size()) + " bytes)";
  if (bytes.size() > kMaxFontBytes) return "too large to be a font";
  Font f{Reader(bytes)};
  const Reader& r = f.r;
  const uint32_t tag = r.u32(0);
  // OpenType fonts with CFF outlines carry the tag OTTO and are turned down here; the glyph checks
  // understand only glyf outlines.
  if (tag != 0x00010000 && tag != 0x74727565 /* "true" */) return "not a TrueType font";
  const uint32_t tables = r.u16(4);
  // Also covers the memcpy of each name below, which goes around Reader.
  if (!r.has(12, 16ull * tables)) return "table directory runs past the end";
  for (uint32_t i = 0; i < tables; ++i) {
    const uint64_t rec = 12 + 16ull * i;
    const Table t{r.u32(rec + 8), r.u32(rec + 12)};
    if (!r.has(t.offset, t.length)) return "a table runs past the end of the file";
    char name[5] = {};
    std::memcpy(name, bytes.data() + rec, 4);
    const std::string n = name;
    // stb takes the first table of a name.
    auto take = [&](const char* want, Table& slot) {
      // Keeps the first table found, so the one checked is the one drawn from.
      if (n == want && !slot.present()) slot = t;
    };
    take("cmap", f.cmap), take("head", f.head), take("hhea", f.hhea), take("hmtx", f.hmtx);
    take("maxp", f.maxp), take("loca", f.loca), take("glyf", f.glyf), take("kern", f.kern);
  }
  for (const auto& [name, t] : {std::pair{"cmap", f.cmap},
                                {"head", f.head},
                                {"hhea", f.hhea},
                                {"hmtx", f.hmtx},
                                {"maxp", f.maxp},
                                {"loca", f.loca},
                                {"glyf", f.glyf}})
    if (!t.present()) return std::string("no ") + name + " table";
  // A 16-bit count, so the vectors sized by it in checkGlyphs hold at most 65535 entries.
  f.numGlyphs = r.u16(f.maxp.offset + 4);
  f.longLoca = r.u16(f.head.offset + 50) == 1;
  if (f.numGlyphs == 0) return "no glyphs";
  // The list is built before the loop starts, so all three checks run even when the first has
  // failed. None may rely on another having passed; the order only picks which reason is reported.
  for (std::string why : {checkMetrics(f), checkCmap(f), checkGlyphs(f)})
    if (!why.empty()) return why;
  return "";
}

}  // namespace tc::ui::detail
