/*
 * Checks the easing curves at two levels: ease01, which maps a fraction of time to a fraction of
 * progress, and ease, which stretches that curve over a start, a distance and a duration.
 * Hand-computed samples fix the shapes, and the other tests check properties such as exact ends,
 * steady rise and mirror symmetry. Several tests draw their kinds from allEases, so they lean on
 * the numbering that the static_asserts pin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"

namespace tc::test {
namespace {

// Stored in data, so the numbering must not drift.
static_assert(int32_t(Ease::Linear) == 0);
// After Linear come seven families of three, so the count is 1 + 7 * 3 = 22. Pinning the In kind
// of each family catches a kind inserted between them.
static_assert(int32_t(Ease::EaseInQuad) == 1);
static_assert(int32_t(Ease::EaseInOutQuad) == 3);
static_assert(int32_t(Ease::EaseInCubic) == 4);
static_assert(int32_t(Ease::EaseInQuart) == 7);
static_assert(int32_t(Ease::EaseInQuint) == 10);
static_assert(int32_t(Ease::EaseInSine) == 13);
static_assert(int32_t(Ease::EaseInExpo) == 16);
static_assert(int32_t(Ease::EaseInCirc) == 19);
static_assert(int32_t(Ease::EaseInOutCirc) == 21);
static_assert(kEaseCount == 22);

// Casts each number from 0 up to kEaseCount, so a new kind joins these loops once the count grows.
// This needs a numbering without gaps.
std::vector<Ease> allEases() {
  std::vector<Ease> out;
  for (int32_t k = 0; k < kEaseCount; ++k) out.push_back(Ease(k));
  return out;
}

// One sample of ease01. The table has three inner times per kind and, unlike allEases, does not
// grow by itself: a new kind needs its rows added by hand.
struct Known {
  Ease kind;
  float t, expected;
};

// Worked out by hand from the closed forms (e.g. InSine(t) = 1 - cos(t pi/2),
// InExpo(t) = 2^(10 (t - 1)), InCirc(t) = 1 - sqrt(1 - t^2)).
const Known kKnown[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::Linear, 0.75f, 0.75f},
    {Ease::EaseInQuad, 0.25f, 0.0625f},
    {Ease::EaseInQuad, 0.5f, 0.25f},
    {Ease::EaseInQuad, 0.75f, 0.5625f},
    {Ease::EaseOutQuad, 0.25f, 0.4375f},
    {Ease::EaseOutQuad, 0.5f, 0.75f},
    {Ease::EaseOutQuad, 0.75f, 0.9375f},
    {Ease::EaseInOutQuad, 0.25f, 0.125f},
    {Ease::EaseInOutQuad, 0.5f, 0.5f},
    {Ease::EaseInOutQuad, 0.75f, 0.875f},
    {Ease::EaseInCubic, 0.25f, 0.015625f},
    {Ease::EaseInCubic, 0.5f, 0.125f},
    {Ease::EaseInCubic, 0.75f, 0.421875f},
    {Ease::EaseOutCubic, 0.25f, 0.578125f},
    {Ease::EaseOutCubic, 0.5f, 0.875f},
    {Ease::EaseOutCubic, 0.75f, 0.984375f},
    {Ease::EaseInOutCubic, 0.25f, 0.0625f},
    {Ease::EaseInOutCubic, 0.5f, 0.5f},
    {Ease::EaseInOutCubic, 0.75f, 0.9375f},
    {Ease::EaseInQuart, 0.25f, 0.00390625f},
    {Ease::EaseInQuart, 0.5f, 0.0625f},
    {Ease::EaseInQuart, 0.75f, 0.31640625f},
    {Ease::EaseOutQuart, 0.25f, 0.68359375f},
    {Ease::EaseOutQuart, 0.5f, 0.9375f},
    {Ease::EaseOutQuart, 0.75f, 0.99609375f},
    {Ease::EaseInOutQuart, 0.25f, 0.03125f},
    {Ease::EaseInOutQuart, 0.5f, 0.5f},
    {Ease::EaseInOutQuart, 0.75f, 0.96875f},
    {Ease::EaseInQuint, 0.25f, 0.0009765625f},
    {Ease::EaseInQuint, 0.5f, 0.03125f},
    {Ease::EaseInQuint, 0.75f, 0.2373046875f},
    {Ease::EaseOutQuint, 0.25f, 0.7626953125f},
    {Ease::EaseOutQuint, 0.5f, 0.96875f},
    {Ease::EaseOutQuint, 0.75f, 0.9990234375f},
    {Ease::EaseInOutQuint, 0.25f, 0.015625f},
    {Ease::EaseInOutQuint, 0.5f, 0.5f},
    {Ease::EaseInOutQuint, 0.75f, 0.984375f},
    {Ease::EaseInSine, 0.25f, 0.0761205f},
    {Ease::EaseInSine, 0.5f, 0.2928932f},
    {Ease::EaseInSine, 0.75f, 0.6173166f},
    {Ease::EaseOutSine, 0.25f, 0.3826834f},
    {Ease::EaseOutSine, 0.5f, 0.7071068f},
    {Ease::EaseOutSine, 0.75f, 0.9238795f},
    {Ease::EaseInOutSine, 0.25f, 0.1464466f},
    {Ease::EaseInOutSine, 0.5f, 0.5f},
    {Ease::EaseInOutSine, 0.75f, 0.8535534f},
    {Ease::EaseInExpo, 0.25f, 0.0055243f},
    {Ease::EaseInExpo, 0.5f, 0.03125f},
    {Ease::EaseInExpo, 0.75f, 0.1767767f},
    {Ease::EaseOutExpo, 0.25f, 0.8232233f},
    {Ease::EaseOutExpo, 0.5f, 0.96875f},
    {Ease::EaseOutExpo, 0.75f, 0.9944757f},
    {Ease::EaseInOutExpo, 0.25f, 0.015625f},
    {Ease::EaseInOutExpo, 0.5f, 0.5f},
    {Ease::EaseInOutExpo, 0.75f, 0.984375f},
    {Ease::EaseInCirc, 0.25f, 0.0317542f},
    {Ease::EaseInCirc, 0.5f, 0.1339746f},
    {Ease::EaseInCirc, 0.75f, 0.3385622f},
    {Ease::EaseOutCirc, 0.25f, 0.6614378f},
    {Ease::EaseOutCirc, 0.5f, 0.8660254f},
    {Ease::EaseOutCirc, 0.75f, 0.9682458f},
    {Ease::EaseInOutCirc, 0.25f, 0.0669873f},
    {Ease::EaseInOutCirc, 0.5f, 0.5f},
    {Ease::EaseInOutCirc, 0.75f, 0.9330127f},
};

TEST(Ease, EveryKindHitsItsKnownValuesInside) {
  for (const Known& k : kKnown) {
    SCOPED_TRACE("kind " + std::to_string(int(k.kind)) + " at t " + std::to_string(k.t));
    // Near rather than equal, because irrational results are rounded to seven decimals in the
    // table. InOutQuad at 0.25 is (2 * 0.25)^2 / 2 = 0.125, and at 0.75 it is 1 - 0.125 = 0.875.
    EXPECT_NEAR(ease01(k.kind, k.t), k.expected, 1e-6f);
  }
}

TEST(Ease, EndsAreExactAtAndBeyondTheDuration) {
  struct End {
    float elapsed;
    float expected;  // start = 3, distance = -2, duration = 4 s
  };
  // Times up to 0 give the start, 3; times from 4 on give 3 + -2 = 1. The negative distance shows
  // that the clamp acts on time, not on the larger value.
  const End ends[] = {{-1, 3}, {0, 3}, {4, 1}, {4.0001f, 1}, {100, 1}};
  for (Ease kind : allEases()) {
    SCOPED_TRACE("kind " + std::to_string(int(kind)));
    EXPECT_EQ(ease01(kind, 0), 0.0f);
    EXPECT_EQ(ease01(kind, 1), 1.0f);
    EXPECT_EQ(ease01(kind, -0.5f), 0.0f);
    EXPECT_EQ(ease01(kind, 1.5f), 1.0f);
    for (const End& e : ends) EXPECT_EQ(ease(kind, 3, -2, e.elapsed, 4), e.expected) << "elapsed " << e.elapsed;
  }
  // The two whose closed forms miss their ends by 2^-10.
  EXPECT_EQ(ease01(Ease::EaseInExpo, 0), 0.0f);
  // 1 - 2^(-10 t) gives 1 - 1/1024, about 0.99902, at t = 1, so the exact 1 cannot come from the
  // plain formula.
  EXPECT_EQ(ease01(Ease::EaseOutExpo, 1), 1.0f);
}

TEST(Ease, EveryKindRisesMonotonicallyWithoutOvershoot) {
  constexpr int kSteps = 2000;
  for (Ease kind : allEases()) {
    SCOPED_TRACE("kind " + std::to_string(int(kind)));
    float last = ease01(kind, 0);
    for (int i = 1; i <= kSteps; ++i) {
      const float v = ease01(kind, float(i) / kSteps);
      // The slack forgives float rounding between neighbouring samples, while the range checks
      // below allow none. ASSERT leaves the test at the first failure instead of reporting up to
      // 2000 of them.
      ASSERT_GE(v, last - 1e-6f) << "t " << float(i) / kSteps;
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      last = v;
    }
    // A constant curve would pass the loop above; this strict comparison rules it out.
    EXPECT_LT(ease01(kind, 0.1f), ease01(kind, 0.9f));
  }
}

TEST(Ease, FamiliesMirrorEachOther) {
  struct Family {
    Ease in, out, inOut;
  };
  const Family families[] = {
      {Ease::EaseInQuad, Ease::EaseOutQuad, Ease::EaseInOutQuad},
      {Ease::EaseInCubic, Ease::EaseOutCubic, Ease::EaseInOutCubic},
      {Ease::EaseInQuart, Ease::EaseOutQuart, Ease::EaseInOutQuart},
      {Ease::EaseInQuint, Ease::EaseOutQuint, Ease::EaseInOutQuint},
      {Ease::EaseInSine, Ease::EaseOutSine, Ease::EaseInOutSine},
      {Ease::EaseInExpo, Ease::EaseOutExpo, Ease::EaseInOutExpo},
      {Ease::EaseInCirc, Ease::EaseOutCirc, Ease::EaseInOutCirc},
  };
  for (const Family& f : families) {
    SCOPED_TRACE("in kind " + std::to_string(int(f.in)));
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
      // Out is In played backwards; InOut is In squeezed into the first half, then mirrored.
      EXPECT_NEAR(ease01(f.out, t), 1 - ease01(f.in, 1 - t), 1e-5f) << "t " << t;
      EXPECT_NEAR(ease01(f.inOut, t), 1 - ease01(f.inOut, 1 - t), 1e-5f) << "t " << t;
      // From 0.5 on, 2 * t would leave the unit range. At 0.25, InOutQuad is InQuad(0.5) / 2 =
      // 0.125; the mirror check above extends the match to the second half.
      if (t < 0.5f) {
        EXPECT_NEAR(ease01(f.inOut, t), ease01(f.in, 2 * t) / 2, 1e-5f) << "t " << t;
      }
    }
  }
}

TEST(Ease, StartDistanceAndDurationScaleTheUnitCurve) {
  struct Case {
    float start, distance, elapsed, duration;
  };
  const Case cases[] = {{3, -2, 1, 4}, {-10, 40, 0.3f, 0.5f}, {0.6f, 0.3f, 0.5f, 1}, {100, 0.5f, 7, 9}};
  for (Ease kind : allEases())
    for (const Case& c : cases) {
      SCOPED_TRACE("kind " + std::to_string(int(kind)) + " start " + std::to_string(c.start));
      const float unit = ease01(kind, c.elapsed / c.duration);
      // The tolerance grows with the magnitudes because float spacing does: the case starting at
      // 100 gets about 1e-3. For Linear, the first case is 3 - 2 * 0.25 = 2.5.
      EXPECT_NEAR(ease(kind, c.start, c.distance, c.elapsed, c.duration), c.start + c.distance * unit,
                  1e-5f * (std::abs(c.start) + std::abs(c.distance)));
    }
}

TEST(Ease, ZeroDurationIsAtItsEndAtOnce) {
  for (Ease kind : allEases()) {
    // With no duration, elapsed 0 is both start and end, and the end must win: 2 + 3 = 5. Dividing
    // 0 by 0 would give NaN instead. A negative time still yields the start.
    EXPECT_EQ(ease(kind, 2, 3, 0, 0), 5.0f) << "kind " << int(kind);
    EXPECT_EQ(ease(kind, 2, 3, -1, 0), 2.0f) << "kind " << int(kind);
  }
}

TEST(Ease, AnUnknownKindIsAStepToTheEnd) {
  // Just past the last kind, far past it, and negative. Such a number must hold the start until
  // elapsed reaches the duration, then jump to start + distance.
  for (Ease kind : {Ease(kEaseCount), Ease(99), Ease(-1)}) {
    SCOPED_TRACE("kind " + std::to_string(int(kind)));
    EXPECT_EQ(ease(kind, 2, 3, 0, 1), 2.0f);
    EXPECT_EQ(ease(kind, 2, 3, 0.5f, 1), 2.0f);
    EXPECT_EQ(ease(kind, 2, 3, 0.999f, 1), 2.0f);
    EXPECT_EQ(ease(kind, 2, 3, 1, 1), 5.0f);
    EXPECT_EQ(ease01(kind, 2), 1.0f);
  }
}

}  // namespace
}  // namespace tc::test
