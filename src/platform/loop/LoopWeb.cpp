#include <emscripten.h>

#include "platform/loop/Loop.h"

namespace tc {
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
  // 0 frames a second: the browser's animation callback sets the pace. True:
  // this call does not return, so main's stack stays for `frame`.
  emscripten_set_main_loop(step, 0, true);
}

}  // namespace tc
