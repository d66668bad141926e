// Texture files: decoded within the size cap, or refused with nothing allocated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/render/TextureDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::string why;
  if (tc::detail::decodeImage(std::span(data, size), w, h, pixels, why) && pixels.size() != size_t(w) * size_t(h) * 4)
    __builtin_trap();
  return 0;
}
