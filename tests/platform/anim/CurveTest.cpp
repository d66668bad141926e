/*
 * Tests curve evaluation between, on and outside keys, and the tangents that shape it. Expected
 * values come from the Hermite formula worked by hand, while slopes are measured numerically
 * through slopeAt. It also registers an environment that silences the log before the tests run.
 */
#include <gtest/gtest.h>

#include "platform/anim/Anim.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

// Quiet log for the whole binary; tests that check lines use log::Capture.
struct QuietLog : ::testing::Environment {
  void SetUp() override { log::setQuiet(true); }
};
// The variable exists so that the call runs during static initialisation, before the tests start.
// GoogleTest takes ownership of the environment and deletes it, so nothing here may.
const auto* const kQuiet = ::testing::AddGlobalTestEnvironment(new QuietLog);

// Takes a central difference over t - 0.001 to t + 0.001. Both samples must lie inside the curve:
// at an end key one of them would clamp to the key's value and roughly halve the slope, which is
// why the tests probe 0.002 and 0.998 instead of 0 and 1.
float slopeAt(const AnimationCurve& c, float t) {
  const float h = 1e-3f;
  return (c.evaluate(t + h) - c.evaluate(t - h)) / (2.0f * h);
}

struct CurveCase {
  const char* name;
  AnimationCurve curve;
  float t;
  float expected;
};

TEST(AnimationCurve, HelpersPassThroughKeysAndClampOutside) {
  const CurveCase cases[] = {
      {"linear start", AnimationCurve::linear(1, 2, 3, 6), 1.0f, 2.0f},
      {"linear end", AnimationCurve::linear(1, 2, 3, 6), 3.0f, 6.0f},
      {"linear quarter", AnimationCurve::linear(1, 2, 3, 6), 1.5f, 3.0f},
      {"linear before", AnimationCurve::linear(1, 2, 3, 6), -5.0f, 2.0f},
      {"linear after", AnimationCurve::linear(1, 2, 3, 6), 9.0f, 6.0f},
      // Zero tangents: h01(0.25) = 0.15625 of the way.
      {"ease quarter", AnimationCurve::easeInOut(0, 0, 2, 4), 0.5f, 0.625f},
      {"ease middle", AnimationCurve::easeInOut(0, 0, 2, 4), 1.0f, 2.0f},
      {"ease after", AnimationCurve::easeInOut(0, 0, 2, 4), 3.0f, 4.0f},
      {"constant inside", AnimationCurve::constant(0, 1, 7), 0.3f, 7.0f},
      {"constant outside", AnimationCurve::constant(0, 1, 7), -1.0f, 7.0f},
      {"empty", AnimationCurve(), 0.5f, 0.0f},
      {"single key", AnimationCurve({{1, 3, 0, 0}}), 0.0f, 3.0f},
  };
  for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-5f) << c.name;
}

// Keys read {time, value, inTangent, outTangent}. A segment is shaped by the out tangent of its
// left key and the in tangent of its right key, so the outer two can stay 0.
TEST(AnimationCurve, HermiteFollowsTheTangents) {
  // Leaving 0 at slope 1 and arriving at 0 at slope 1: v(s) = 2s^3 - 3s^2 + s.
  const AnimationCurve c({{0, 0, 0, 1}, {1, 0, 1, 0}});
  for (float s : {0.1f, 0.25f, 0.5f, 0.8f}) EXPECT_NEAR(c.evaluate(s), 2 * s * s * s - 3 * s * s + s, 1e-5f) << s;
  EXPECT_NEAR(slopeAt(c, 0.002f), 1.0f, 0.02f);
  EXPECT_NEAR(slopeAt(c, 0.998f), 1.0f, 0.02f);

  // The tangents scale with the segment's duration (slopes are per second).
  const AnimationCurve wide({{0, 0, 0, 2}, {4, 8, 2, 0}});
  EXPECT_NEAR(wide.evaluate(2.0f), 4.0f, 1e-5f);
  // The middle value is 4 with or without scaling, because equal tangents cancel there. The slope
  // shows the difference: 1.5 * 8 / 4 - (2 + 2) / 4 = 2, against 2.75 with unscaled tangents.
  EXPECT_NEAR(slopeAt(wide, 2.0f), 2.0f, 1e-3f);

  const AnimationCurve ease = AnimationCurve::easeInOut(0, 0, 1, 1);
  EXPECT_NEAR(slopeAt(ease, 0.002f), 0.0f, 0.02f);
  EXPECT_NEAR(slopeAt(ease, 0.998f), 0.0f, 0.02f);
  EXPECT_NEAR(slopeAt(AnimationCurve::linear(0, 0, 2, 1), 0.7f), 0.5f, 1e-3f);
}

TEST(AnimationCurve, MultiKeyCurvesHitEveryKeyAndStayContinuous) {
  AnimationCurve c;
  c.addKey({2, 5, -1, 3});
  c.addKey({0, 1, 0, 2});
  c.addKey({1, -2, 0.5f, 0.5f});
  c.addKey({3, 0, 0, 0});
  // The keys were added out of time order, so addKey has to sort them.
  ASSERT_EQ(c.keys().size(), 4u);
  for (size_t i = 1; i < c.keys().size(); ++i) EXPECT_LT(c.keys()[i - 1].time, c.keys()[i].time);
  for (const Keyframe& k : c.keys()) EXPECT_NEAR(c.evaluate(k.time), k.value, 1e-5f) << k.time;
  // Approaching a key from the left gives its value too.
  for (const Keyframe& k : c.keys())
    if (k.time > 0) {
      // The steepest arriving slope is 1, so the value moves about 1e-4 over this gap, well inside
      // the tolerance. A jump at the key would not fit.
      EXPECT_NEAR(c.evaluate(k.time - 1e-4f), k.value, 2e-3f) << k.time;
    }
  EXPECT_FLOAT_EQ(c.startTime(), 0.0f);
  EXPECT_FLOAT_EQ(c.endTime(), 3.0f);
}

TEST(AnimationCurve, AutoTangentsAreCatmullRomAndFlatAtTheEnds) {
  AnimationCurve c({{0, 0}, {1, 1}, {3, 9}, {4, 4}});
  c.setAutoTangents();
  const auto& k = c.keys();
  EXPECT_FLOAT_EQ(k[0].outTangent, 0.0f);
  EXPECT_FLOAT_EQ(k[1].inTangent, 3.0f);  // (9 - 0) / (3 - 0)
  EXPECT_FLOAT_EQ(k[1].outTangent, 3.0f);
  EXPECT_FLOAT_EQ(k[2].inTangent, 1.0f);  // (4 - 1) / (4 - 1)
  EXPECT_FLOAT_EQ(k[3].inTangent, 0.0f);
  // The samples fall on either side of the key, which works because its in and out tangents are
  // equal.
  EXPECT_NEAR(slopeAt(c, 1.0f), 3.0f, 1e-2f);
}

}  // namespace
}  // namespace tc
