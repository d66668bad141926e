/*
 * Runs the callback on the calling thread until it returns false.
 */
#include "platform/loop/Loop.h"

namespace tc {

void runMainLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

}  // namespace tc
