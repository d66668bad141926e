// Font files: refused before stb_truetype reads them, or baked into an atlas.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  auto font = tc::ui::detail::FontAtlas::readFont(std::vector<unsigned char>(data, data + size), why);
  if (!font) return 0;
  auto atlas = tc::ui::detail::FontAtlas::bake(font, 12);
  (void)atlas->lineWidth("AVAVA Wo, ok!");
  return 0;
}
