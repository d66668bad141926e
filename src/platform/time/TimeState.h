#pragma once
// The clocks behind tc::Time, advanced by the engine's frame loop only.
#include <cstdint>

namespace tc::detail {

struct TimeState {
  float deltaTime = 0;          // game seconds of this frame (or the fixed step inside one)
  float frameDeltaTime = 0;     // game seconds of this frame, kept while inside a fixed step
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;       // game seconds since start
  double fixedTime = 0;  // game seconds simulated by fixed steps
  double realtime = 0;   // real seconds since start
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

TimeState& timeState();

}  // namespace tc::detail
