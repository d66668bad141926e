#include "platform/loop/Loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace tc {

#ifdef __EMSCRIPTEN__

namespace {
std::function<bool()>& current() {
  static std::function<bool()> f;
  return f;
}
void step() {
  if (!current()()) emscripten_cancel_main_loop();
}
}  // namespace

void runMainLoop(std::function<bool()> frame) {
  current() = std::move(frame);
  // 0 frames per second: the browser's animation callback sets the pace.
  emscripten_set_main_loop(step, 0, true);
}

#else

void runMainLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

#endif

}  // namespace tc
