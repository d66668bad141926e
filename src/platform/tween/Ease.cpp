/*
 * Evaluates the easing curves as closed formulas. ease() settles both ends first, so the switch
 * sees only 0 < t < d and its divisions by d are by a positive number. The polynomial, exponential
 * and circular in-out cases divide by d / 2, which makes t run from 0 to 2: below 1 is the first
 * half, and the shift after it places t for the second. ease01() is the same function with start 0
 * and distance and duration 1.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/tween/Tween.h"

namespace tc {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Guards the square roots against rounding a hair below zero.
float root(float x) { return std::sqrt(std::max(0.0f, x)); }
}  // namespace

// Penner's form: b = start, c = distance, t = elapsed, d = duration.
float ease(Ease kind, float b, float c, float t, float d) {
  // The ends are returned exactly, so a finished tween sits on its target.
  if (t >= d) return b + c;
  // Tested second, so that t = 0 with d = 0 gives the end and not the start.
  if (t <= 0) return b;
  switch (kind) {
    case Ease::Linear:
      return c * t / d + b;
    case Ease::EaseInQuad:
      t /= d;
      return c * t * t + b;
    case Ease::EaseOutQuad:
      t /= d;
      return -c * t * (t - 2) + b;
    case Ease::EaseInOutQuad:
      t /= d / 2;
      if (t < 1) return c / 2 * t * t + b;
      t -= 1;
      return -c / 2 * (t * (t - 2) - 1) + b;
    case Ease::EaseInCubic:
      t /= d;
      return c * t * t * t + b;
    case Ease::EaseOutCubic:
      // Now -1..0, so the cube shrinks to nothing at the end: halfway, -0.125 + 1 gives 0.875 of
      // c.
      t = t / d - 1;
      return c * (t * t * t + 1) + b;
    case Ease::EaseInOutCubic:
      t /= d / 2;
      if (t < 1) return c / 2 * t * t * t + b;
      t -= 2;
      return c / 2 * (t * t * t + 2) + b;
    case Ease::EaseInQuart:
      t /= d;
      return c * t * t * t * t + b;
    case Ease::EaseOutQuart:
      t = t / d - 1;
      // An even power loses the sign of t, hence the negated form: halfway, -(0.0625 - 1) is
      // 0.9375 of c.
      return -c * (t * t * t * t - 1) + b;
    case Ease::EaseInOutQuart:
      t /= d / 2;
      if (t < 1) return c / 2 * t * t * t * t + b;
      t -= 2;
      return -c / 2 * (t * t * t * t - 2) + b;
    case Ease::EaseInQuint:
      t /= d;
      return c * t * t * t * t * t + b;
    case Ease::EaseOutQuint:
      t = t / d - 1;
      return c * (t * t * t * t * t + 1) + b;
    case Ease::EaseInOutQuint:
      t /= d / 2;
      if (t < 1) return c / 2 * t * t * t * t * t + b;
      t -= 2;
      return c / 2 * (t * t * t * t * t + 2) + b;
    case Ease::EaseInSine:
      return -c * std::cos(t / d * (kPi / 2)) + c + b;
    case Ease::EaseOutSine:
      return c * std::sin(t / d * (kPi / 2)) + b;
    case Ease::EaseInOutSine:
      return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
    case Ease::EaseInExpo:
      return c * std::exp2(10 * (t / d - 1)) + b;
    case Ease::EaseOutExpo:
      return c * (1 - std::exp2(-10 * t / d)) + b;
    case Ease::EaseInOutExpo:
      t /= d / 2;
      if (t < 1) return c / 2 * std::exp2(10 * (t - 1)) + b;
      t -= 1;
      return c / 2 * (2 - std::exp2(-10 * t)) + b;
    case Ease::EaseInCirc:
      t /= d;
      return -c * (root(1 - t * t) - 1) + b;
    case Ease::EaseOutCirc:
      t = t / d - 1;
      return c * root(1 - t * t) + b;
    case Ease::EaseInOutCirc:
      t /= d / 2;
      if (t < 1) return -c / 2 * (root(1 - t * t) - 1) + b;
      t -= 2;
      // At 0.7 of d, t is 1.4 and then -0.6, the root is 0.8, and the result is 0.9 of c.
      return c / 2 * (root(1 - t * t) + 1) + b;
  }
  return b;  // unknown kind: a step, whose end was returned above
}

float ease01(Ease kind, float t) { return ease(kind, 0, 1, t, 1); }

}  // namespace tc
