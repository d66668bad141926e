/*
 * Builds curves from a handful of point lists and samples them by a fraction u from 0 to 1, which
 * runs along arc length rather than from point to point. parameterOf links the two views by giving
 * the u at which a listed point is reached, and the tests feed it back into pointAt. The same
 * shape table serves several tests, so a new shape has to satisfy them or be skipped by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/tween/Tween.h"

namespace tc::test {
namespace {

struct Shape {
  const char* name;
  std::vector<glm::vec3> points;
};

// The order matters: the smoothness test picks the camera flight by its index, 2.
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> s = {
      {"two points", {{0, 0, 0}, {4, 0, 3}}},
      {"arch", {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}},
      {"camera flight", {{0, 12, -30}, {8, 9, -18}, {6, 4, -6}, {0, 2, 4}, {-1, 1.8f, 9}}},
      {"repeated point", {{0, 0, 0}, {3, 1, 0}, {3, 1, 0}, {6, 0, 2}}},
      {"sharp turn", {{0, 0, 0}, {10, 0, 0}, {0, 0.5f, 0}}},
  };
  return s;
}

TEST(TweenPath, PassesThroughEveryPointAndEndsExactly) {
  for (const Shape& shape : shapes()) {
    SCOPED_TRACE(shape.name);
    const TweenPath path(shape.points);
    EXPECT_EQ(path.pointAt(0), shape.points.front());
    EXPECT_EQ(path.pointAt(1), shape.points.back());
    EXPECT_EQ(path.pointAt(-0.5f), shape.points.front());
    EXPECT_EQ(path.pointAt(1.5f), shape.points.back());
    float last = -1;
    for (size_t i = 0; i < shape.points.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const float u = path.parameterOf(i);
      // Equality is allowed because a repeated point adds no length, so both copies may share one
      // u.
      EXPECT_GE(u, last);
      last = u;
      // The tolerance grows with the path, since inner points are found by arc length and not
      // stored exactly as the ends are.
      expectNear(path.pointAt(u), shape.points[i], 1e-4f * path.length());
    }
    EXPECT_EQ(path.parameterOf(0), 0.0f);
    EXPECT_EQ(path.parameterOf(shape.points.size() - 1), 1.0f);
  }
}

TEST(TweenPath, EvenFractionsCoverEvenLengths) {
  // Arc-length parameterisation: equal steps of u are equal steps along the curve.
  for (const Shape& shape : shapes()) {
    // Around a tight bend the straight distance between two samples falls short of the arc between
    // them, so these shapes can't meet the 2% limit.
    if (std::string(shape.name) == "repeated point" || std::string(shape.name) == "sharp turn") continue;
    SCOPED_TRACE(shape.name);
    const TweenPath path(shape.points);
    constexpr int kSteps = 200;
    const float chord = path.length() / kSteps;
    for (int i = 0; i < kSteps; ++i) {
      const float step = glm::length(path.pointAt(float(i + 1) / kSteps) - path.pointAt(float(i) / kSteps));
      ASSERT_NEAR(step, chord, 0.02f * chord) << "step " << i;
    }
  }
}

TEST(TweenPath, IsSmoothThroughInnerPoints) {
  // A polyline would kink at each inner point; the curve's direction carries on.
  const TweenPath path(shapes()[2].points);
  // The end points are left out because they have a leg on one side only.
  for (size_t i = 1; i + 1 < path.points().size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    const float u = path.parameterOf(i);
    const float du = 1e-3f;
    const glm::vec3 before = glm::normalize(path.pointAt(u) - path.pointAt(u - du));
    const glm::vec3 after = glm::normalize(path.pointAt(u + du) - path.pointAt(u));
    // A dot product of 0.999 allows a turn of about 2.6 degrees; the legs below must turn by more
    // than about 8.
    EXPECT_GT(glm::dot(before, after), 0.999f);
    // ... while the straight legs either side of the point do turn.
    const glm::vec3 legIn = glm::normalize(path.points()[i] - path.points()[i - 1]);
    const glm::vec3 legOut = glm::normalize(path.points()[i + 1] - path.points()[i]);
    EXPECT_LT(glm::dot(legIn, legOut), 0.99f);
  }
}

TEST(TweenPath, TwoPointsMakeAStraightEvenLine) {
  const glm::vec3 a{1, 2, 3}, b{5, -2, 9};
  const TweenPath path({a, b});
  EXPECT_NEAR(path.length(), glm::length(b - a), 1e-4f);
  for (float u : {0.1f, 0.25f, 0.5f, 0.8f}) {
    SCOPED_TRACE("u " + std::to_string(u));
    expectNear(path.pointAt(u), glm::mix(a, b, u), 1e-4f);
  }
}

TEST(TweenPath, DegeneratePathsStayPut) {
  const TweenPath empty;
  EXPECT_EQ(empty.pointAt(0.5f), glm::vec3(0));
  EXPECT_EQ(empty.length(), 0.0f);

  const glm::vec3 p{2, 3, 4};
  for (const TweenPath& path : {TweenPath({p}), TweenPath({p, p, p})}) {
    EXPECT_EQ(path.length(), 0.0f);
    // The length is zero here, so a division by it would give NaN and fail this exact comparison.
    for (float u : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(path.pointAt(u), p) << "u " << u;
  }
}

}  // namespace
}  // namespace tc::test
