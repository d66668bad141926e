// State machine JSON: parsed or refused; what parses is played for a second
// with its parameters poked, as an animator would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/anim/Anim.h"
#include "platform/log/Log.h"

namespace {
// Built on the first call and shared by later inputs, which keeps each run cheap. Spine names Hips
// as its parent, so Hips is added first.
std::shared_ptr<const tc::Skeleton> skeleton() {
  static auto s = [] {
    auto k = std::make_shared<tc::Skeleton>();
    k->addBone("Hips", -1);
    k->addBone("Spine", "Hips");
    return k;
  }();
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tc::log::setQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Keyed on Spine, a bone the skeleton has, so playing the clip has a track to apply.
  static const auto clip = [] {
    auto c = std::make_shared<tc::AnimationClip>("a", 0.5f, true);
    const tc::VectorKey keys[] = {{0, {0, 0, 0}}, {0.5f, {0, 90, 0}}};
    c->setEulerKeys("Spine", keys);
    return c;
  }();
  // Only "a" resolves. Any other reference gets null, so controllers with missing clips are tried
  // too.
  const tc::ClipResolver resolver = [](std::string_view ref) -> std::shared_ptr<const tc::AnimationClip> {
    return ref == "a" ? clip : nullptr;
  };
  auto controller = tc::AnimatorController::fromJson(text, resolver);
  if (!controller) return 0;
  tc::AnimatorRuntime runtime(skeleton());
  runtime.setController(std::make_shared<const tc::AnimatorController>(std::move(*controller.value)));
  tc::Pose pose;
  for (int i = 0; i < 60; ++i) {
    for (const auto& p : runtime.controller()->parameters()) {
      // The float steps through -1, 0 and 1 at i = 0, 3 and 6, then repeats. Every setter is
      // called on every parameter whatever its declared type, so mismatched calls are covered as
      // well.
      runtime.setFloat(p.name, float(i % 7) / 3.0f - 1.0f);
      runtime.setInteger(p.name, i % 3);
      runtime.setBool(p.name, i % 2);
      if (i % 11 == 0) runtime.setTrigger(p.name);
    }
    runtime.update(1.0f / 60.0f);
    runtime.evaluate(pose);
  }
  return 0;
}
