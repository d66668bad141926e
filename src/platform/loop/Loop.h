#pragma once
// The frame loop: calls `frame` once per frame until it returns false.
//
// Natively a plain loop on the calling thread, and runMainLoop returns when it
// ends. In the browser the page's animation callback calls `frame` once per
// display frame, so the page never blocks; there runMainLoop does not return:
// the caller's stack stays as it is (its locals live on for `frame`), what
// follows the call never runs, and the page lives until it is closed.
#include <functional>

namespace tc {

void runMainLoop(std::function<bool()> frame);

}  // namespace tc
