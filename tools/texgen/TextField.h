#pragma once
// Text from DejaVu Sans Bold, rasterised once by stb_truetype into a signed distance
// field, then drawn at any size with an anti-aliased fill and outline.
#include <cstdint>
#include <string_view>
#include <vector>

#include "texgen/Canvas.h"

namespace texgen {

class TextField {
 public:
  // emPx is the font size inside the field; trackingEm adds space between letters.
  // Throws std::runtime_error if the font cannot be read.
  explicit TextField(std::string_view text, float emPx = 96, float trackingEm = 0);

  float inkWidth() const { return _inkX1 - _inkX0; }
  float inkHeight() const { return _inkY1 - _inkY0; }
  // Signed distance in field pixels, positive inside the glyphs; (0, 0) is the
  // top-left corner of the ink box.
  float inside(float x, float y) const;

 private:
  float raw(int x, int y) const;

  int _w = 0, _h = 0;
  std::vector<uint8_t> _sdf;
  float _inkX0 = 0, _inkY0 = 0, _inkX1 = 0, _inkY1 = 0;
};

struct TextStyle {
  Color fill;
  Color outline;
  float outlinePx = 0;  // output pixels around the fill
  float squash = 1;     // horizontal scale, < 1 narrows the letters
};

// Output pixels per field pixel at which the text and its outline fit maxW x maxH.
float fitScale(const TextField& text, float maxW, float maxH, const TextStyle& style);

// Draws the text with its ink box centred on (cx, cy).
void drawText(Canvas& canvas, const TextField& text, float cx, float cy, float scale, const TextStyle& style);

}  // namespace texgen
