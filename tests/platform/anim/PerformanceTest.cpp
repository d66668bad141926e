// Per-update work must not allocate: this binary counts heap allocations
// through replaced global operator new/delete while a test asks it to.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "AnimTestUtil.h"

namespace {
// Both atomics are constant-initialised, so they are ready even when operator new runs during the
// start-up of other static objects.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Every form is replaced, so no block is freed by a different family than
// the one that allocated it (the sanitizers check).
namespace {
// Shared by all the replaced forms of operator new. It counts the request before trying it,
// whatever thread makes it, and returns null on failure, leaving the reaction to the caller.
void* allocate(std::size_t n, std::size_t align) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the callers would take for a failure, while operator new must
  // give a real pointer even for size zero.
  if (n == 0) n = 1;
  if (align <= alignof(std::max_align_t)) return std::malloc(n);
  // aligned_alloc is given a size rounded up to a multiple of the alignment: 40 bytes at alignment
  // 32 become (40 + 31) / 32 * 32 = 64.
  return std::aligned_alloc(align, (n + align - 1) / align * align);
}
void* allocateOrThrow(std::size_t n, std::size_t align) {
  if (void* p = allocate(n, align)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Alignment 0 means no special request; it falls below the limit in allocate and so takes the
// malloc path.
void* operator new(std::size_t n) { return allocateOrThrow(n, 0); }
void* operator new[](std::size_t n) { return allocateOrThrow(n, 0); }
// The nothrow forms call allocate directly, so a failure reaches the caller as null; an exception
// could not leave a noexcept function.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateOrThrow(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateOrThrow(n, std::size_t(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, std::size_t(a));
}
// Memory from malloc and from aligned_alloc is both released with free, which also accepts null,
// so the delete forms can ignore the size and alignment they receive.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace tc {
namespace {

// Every bone swings a little; the root walks and the hips bob.
std::shared_ptr<AnimationClip> busyClip(const Skeleton& s, int seed, float length) {
  auto c = std::make_shared<AnimationClip>("busy" + std::to_string(seed), length, true);
  for (int b = 0; b < s.boneCount(); ++b) {
    // Gives whole degrees from -5 to 5 that differ between bones and clips: seed 1 and bone 2 give
    // 13 % 11 - 5 = -3.
    const float a = float((seed * 7 + b * 3) % 11) - 5.0f;
    // The first and last keys are equal, so the swing doesn't jump when the clip loops.
    const VectorKey rot[] = {{0, {a, 0, 0}}, {length * 0.5f, {-a, a, a * 0.5f}}, {length, {a, 0, 0}}};
    c->setEulerKeys(s.bone(b).name, rot);
  }
  // Unlike the other tracks, this one ends away from its start, so each loop yields net root
  // motion; seed 3 moves 0.3 in x and 1.6 in z.
  const VectorKey root[] = {{0, {0, 0, 0}}, {length, {0.1f * seed, 0, 1.0f + 0.2f * seed}}};
  c->setPositionKeys("Root", root);
  const VectorKey hips[] = {{0, {0, 1, 0}}, {length * 0.5f, {0, 0.95f, 0}}, {length, {0, 1, 0}}};
  c->setPositionKeys("Hips", hips);
  return c;
}

TEST(Performance, UpdatingAndEvaluatingA2DBlendAllocatesNothing) {
  auto skeleton = test::humanoid();
  // The bone count is also written into the printed report below; change both together.
  ASSERT_EQ(skeleton->boneCount(), 16);
  std::vector<ChildMotion> aim;
  const glm::vec2 spots[] = {{0, 0}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}, {0.7f, 0.7f}};
  // The six clips last from 0.8 to 1.3 seconds, so the blend has to combine children of unequal
  // length. The 0 fills the one-dimensional threshold; these blends place their children by the
  // spots.
  for (int i = 0; i < 6; ++i) aim.push_back({Motion::fromClip(busyClip(*skeleton, i, 0.8f + 0.1f * i)), 0, spots[i]});
  auto controller = std::make_shared<AnimatorController>();
  controller->addFloat("X");
  controller->addFloat("Y");
  controller->addTrigger("Switch");
  controller->addState({"Aim", Motion::blend2D(MotionType::Freeform2D, "X", "Y", aim)});
  controller->addState({"Strafe", Motion::blend2D(MotionType::Directional2D, "X", "Y", aim)});
  controller->addTransition({.from = kAnyState, .to = "Strafe", .conditions = {{"Switch"}}, .duration = 0.2f});

  AnimatorRuntime runtime(skeleton);
  runtime.setController(controller);
  runtime.setArmChains(test::leftArm(), test::rightArm());
  glm::vec3 travelled(0.0f);
  runtime.onRootMotion = [&](glm::vec3 d, glm::quat) { travelled += d; };
  runtime.onIK = [](IKGoals& g) {
    g.setPosition(IKHand::Left, {-0.3f, 1.2f, 0.3f});
    g.setWeight(IKHand::Left, 1.0f);
    g.setPosition(IKHand::Right, {0.3f, 1.3f, 0.3f});
    g.setWeight(IKHand::Right, 0.5f);
  };
  Pose pose;
  // One full frame runs before counting starts, so buffers that grow on first use are not charged
  // to the loop.
  runtime.update(0.016f);
  runtime.evaluate(pose);  // sizes the caller's pose once

  const int x = runtime.parameterIndex("X");
  constexpr int kFrames = 2000;
  gAllocations = 0;
  gCounting = true;
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) {
    // One parameter is set by index and the other by name, so both ways are held to the
    // no-allocation rule.
    runtime.setFloat(x, std::sin(i * 0.01f));
    runtime.setFloat("Y", std::cos(i * 0.013f));
    // Fires at frames 250, 750, 1250 and 1750, which brings a cross-fade into the measured work; a
    // fade of 0.2 s spans about 13 updates.
    if (i % 500 == 250) runtime.setTrigger("Switch");
    runtime.update(0.016f);
    runtime.evaluate(pose);
  }
  const auto elapsed = std::chrono::steady_clock::now() - begin;
  // Counting stops before the checks and the report, since those may allocate on their own.
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_GT(glm::length(travelled), 1.0f);  // the work was really done
  // The time is only reported, never checked, so a slow machine can't fail the test.
  const double us = std::chrono::duration<double, std::micro>(elapsed).count() / kFrames;
  std::printf("update + evaluate, 16 bones, 6-clip 2-D blend, two-arm IK: %.2f us per frame\n", us);
  RecordProperty("microsecondsPerFrame", std::to_string(us));
}

}  // namespace
}  // namespace tc
