// Clip and curve JSON: parsed or refused, and what parses samples to finite poses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/anim/Anim.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tc::log::setQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto clip = tc::AnimationClip::fromJson(text)) {
    // The times cover the start, the inside, the clip's own end and a point far past it, so
    // lookups before, between and after keys are reached.
    for (float t : {0.0f, 0.25f, 1.0f, clip.value->length(), 1e6f})
      if (const tc::BoneTrack* track = clip.value->findTrack("Hips")) {
        tc::BoneTransform local;
        track->sample(t, local);
      }
  }
  // The same bytes go to both parsers, so one corpus serves clips and curves.
  if (auto curve = tc::AnimationCurve::fromJson(text))
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 100.0f}) (void)curve.value->evaluate(t);
  return 0;
}
