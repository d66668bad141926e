/*
 * Holds the pixel storage and the export path: float colours are quantised to 8-bit RGBA rows, top
 * row first, and handed to the PNG writer.
 */
#include "texgen/Canvas.h"

#include <filesystem>

#include <stb/stb_image_write.h>

#include "texgen/Noise.h"

namespace texgen {

Canvas::Canvas(int width, int height, Color fill) : _w(width), _h(height), _px(size_t(width) * size_t(height), fill) {}

std::vector<uint8_t> Canvas::toRgba8() const {
  std::vector<uint8_t> out(_px.size() * 4);
  for (int y = 0; y < _h; ++y)
    for (int x = 0; x < _w; ++x) {
      const Color& c = at(x, y);
      // Hashing the pixel position makes the noise repeat from run to run. One value serves red,
      // green and blue, so it shifts brightness, not hue; alpha gets none.
      float jitter = dither ? hash01(uint32_t(x), uint32_t(y), 77) - 0.5f : 0.0f;
      size_t i = (size_t(y) * size_t(_w) + size_t(x)) * 4;
      const float ch[4] = {c.r, c.g, c.b, c.a};
      for (int k = 0; k < 4; ++k) {
        // The added 0.5 makes the truncating cast round to nearest: 0.5 gives 128.
        float v = clamp01(ch[k]) * 255.0f + (k < 3 ? jitter : 0.0f) + 0.5f;
        out[i + size_t(k)] = uint8_t(std::clamp(v, 0.0f, 255.0f));
      }
    }
  return out;
}

bool savePng(const Canvas& canvas, const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return false;
  std::vector<uint8_t> rgba = canvas.toRgba8();
  return stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, rgba.data(), canvas.width() * 4) != 0;
}

}  // namespace texgen
