#pragma once
// Aiming a swipe like a finger would, for the benchmarks that play the game.
#include <glm/glm.hpp>

#include "game/kick/Shoot.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"

namespace bench {

inline constexpr float kGravity = 9.81f;

struct Swipe {
  glm::vec2 end;   // where the finger kicks: its height on screen is the lift
  float down = 0;  // pixels of after-touch straight down, for shots lower than the lift allows
};

// A swipe that sends the ball from where it lies to (x, y) on the goal line. The
// finger must cross the goal area on screen to aim, which lifts every kick by at
// least that much; lower shots are brought down by moving the finger back down.
inline Swipe swipeFor(glm::vec2 from, float x, float y) {
  Shoot& s = *Shoot::share;
  const tc::Camera& cam = *tc::Camera::main();
  const glm::vec3 b = s.transform().position();
  // The ball frame's z runs from the ball toward the goal centre at _zVelocity.
  const glm::vec3 local = s._ballParent->inverseTransformPoint({x, 0, 0}) - s._ballParent->inverseTransformPoint(b);
  const float t = local.z / s._zVelocity;  // seconds to the line
  const float vy = (y - b.y + 0.5f * kGravity * t * t) / t;
  const float lift = vy / s.factorUp;  // pixels of upward swipe
  auto screen = [&](float h) { return glm::vec2(glm::vec3(cam.worldToScreenPoint({x, h, 0}))); };
  const float lowest = 0.3f;  // metres up the aim surface: the finger is in the goal area
  Swipe w;
  if (screen(lowest).y - from.y >= lift) {
    w.end = screen(lowest);
    w.down = (w.end.y - from.y - lift) * s.factorUp / s.factorDown;
    return w;
  }
  // Up the vertical through the aim point until the screen height matches.
  float lo = lowest, hi = 60;
  for (int i = 0; i < 40; ++i) {
    const float h = 0.5f * (lo + hi);
    (screen(h).y - from.y < lift ? lo : hi) = h;
  }
  w.end = screen(0.5f * (lo + hi));
  return w;
}

// Plays the swipe from `from` with one frame between steps: press, move to the
// kick point, then the after-touch down when the shot is lower than the lift.
// Returns where the finger is; it stays pressed for the caller's after-touch.
template <class Frame>
glm::vec2 launch(glm::vec2 from, const Swipe& w, Frame&& frame) {
  tc::Input::press(from);
  frame();
  tc::Input::move(w.end);
  frame();
  glm::vec2 last = w.end;
  if (w.down > 0) {
    last.y -= w.down;
    tc::Input::move(last);
    frame();
  }
  return last;
}

}  // namespace bench
