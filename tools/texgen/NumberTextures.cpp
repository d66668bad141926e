// Shirt numbers: bold white digits with a dark outline, centred on transparent.
#include "texgen/TextField.h"
#include "texgen/Textures.h"

namespace texgen {
namespace {

constexpr int kSize = 128;
constexpr int kFirst = 2, kLast = 21;

const TextStyle kStyle{hex(0xFFFFFF), hex(0x15171F), 5.0f, 0.84f};

Canvas number(int n) {
  // Every number uses the scale at which the widest pair fits, so all digits on a
  // team sheet are the same height.
  static const float scale = fitScale(TextField("88", 96, -0.02f), kSize - 12, kSize - 12, kStyle);
  Canvas c(kSize, kSize, withAlpha(kStyle.outline, 0));
  drawText(c, TextField(std::to_string(n), 96, -0.02f), kSize / 2.0f, kSize / 2.0f, scale, kStyle);
  return c;
}

}  // namespace

void addNumberTextures(Jobs& jobs) {
  for (int n = kFirst; n <= kLast; ++n)
    jobs.push_back({"Numbers/number" + std::to_string(n) + ".png", [n] { return number(n); }});
}

}  // namespace texgen
