#pragma once
// Game time, real time and the game's seeded random source.
//
// Game time is scaled and clamped: each frame advances it by
// min(real dt, maximumDeltaTime) x timeScale. Real time is wall-clock time since
// start and is not for game logic, except where a wait must ignore pause.
#include <cstdint>
#include <random>

namespace tc {

class Time {
 public:
  // Seconds of game time of this frame; inside a fixed update, the fixed step.
  static float deltaTime();
  // Seconds of real time of this frame.
  static float unscaledDeltaTime();
  // Game time since start, seconds (inside a fixed update: the fixed-step clock).
  static double time();
  // Real time since start, seconds.
  static double realtimeSinceStartup();
  static float timeScale();
  static void setTimeScale(float scale);  // clamped to >= 0
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);  // clamped to >= 0.0001
  static float maximumDeltaTime();
  static void setMaximumDeltaTime(float seconds);
  static uint64_t frameCount();
  static bool inFixedStep();
};

// The game's random source. Deterministic for a given seed; the app seeds it
// from --seed. Ranges follow the game's needs: floats inclusive, ints exclusive
// of the upper bound.
class Random {
 public:
  static void seed(uint64_t seed);
  static float range(float minInclusive, float maxInclusive);
  static int range(int minInclusive, int maxExclusive);
  static float value();  // [0, 1]
  static std::mt19937_64& engine();
};

}  // namespace tc
