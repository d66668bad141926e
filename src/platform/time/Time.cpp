/*
 * Answers clock and random calls from two function-local statics, the TimeState and one generator.
 * Time reads fields or stores clamped settings; Random's draws share the one generator, so a
 * repeatable run needs the same seed and the same order of draws.
 */
#include "platform/time/Time.h"

#include <algorithm>

#include "platform/time/TimeState.h"

namespace tc {
namespace detail {
TimeState& timeState() {
  static TimeState s;
  return s;
}
}  // namespace detail

using detail::timeState;

float Time::deltaTime() { return timeState().deltaTime; }
float Time::unscaledDeltaTime() { return timeState().unscaledDeltaTime; }
double Time::time() { return timeState().inFixedStep ? timeState().fixedTime : timeState().time; }
double Time::realtimeSinceStartup() { return timeState().realtime; }
float Time::timeScale() { return timeState().timeScale; }
// NaN also ends as 0, because std::max returns its first argument when the comparison fails.
void Time::setTimeScale(float scale) { timeState().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return timeState().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) { timeState().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::maximumDeltaTime() { return timeState().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float seconds) { timeState().maximumDeltaTime = std::max(0.0001f, seconds); }
uint64_t Time::frameCount() { return timeState().frameCount; }
bool Time::inFixedStep() { return timeState().inFixedStep; }

namespace {
std::mt19937_64& rng() {
  static std::mt19937_64 r(1);
  return r;
}
// Our own mapping from raw bits: std distributions differ between libraries,
// and a seeded run must give the same game everywhere.
double unit53() { return double(rng()() >> 11) * (1.0 / 9007199254740992.0); }
}  // namespace

void Random::seed(uint64_t seed) { rng().seed(seed); }
std::mt19937_64& Random::engine() { return rng(); }

float Random::value() {
  // Inclusive of 1: 2^24 + 1 evenly spaced values.
  return float(double(rng()() % 16777217ull) / 16777216.0);
}

// Swapped bounds work too: range(5, 2) with a value() of 0.5 gives 3.5.
float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

// For range(1, 7) the span is 6, so a unit53() of 0.5 gives offset 3 and result 4. An empty or
// reversed range returns minInclusive without drawing, which leaves the sequence where it was.
int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = uint64_t(int64_t(maxExclusive) - minInclusive);
  return minInclusive + int(uint64_t(unit53() * double(span)) % span);
}

}  // namespace tc
