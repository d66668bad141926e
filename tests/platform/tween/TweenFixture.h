#pragma once
// A fresh engine with the tween system added, and helpers to record what tweens report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "../engine/EngineFixture.h"
#include "platform/tween/Tween.h"

namespace tc::test {

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TweenSystem::instance().clear();
    engine().addSystem(&TweenSystem::instance());
  }
  void TearDown() override {
    TweenSystem::instance().clear();
    engine().removeSystem(&TweenSystem::instance());
    EngineTest::TearDown();
  }
  TweenSystem& tweens() { return TweenSystem::instance(); }
};

// What one tween told us: every update value and how often it completed.
struct Log {
  std::vector<float> values;
  int completes = 0;
  std::function<void(float)> update() {
    return [this](float v) { values.push_back(v); };
  }
  std::function<void()> complete() {
    return [this] { ++completes; };
  }
};

inline void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The angle between two rotations, radians.
inline float angleBetween(const glm::quat& a, const glm::quat& b) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2.0f * std::acos(std::min(1.0f, d));
}

}  // namespace tc::test
