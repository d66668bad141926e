/*
 * Checks how real frame time becomes game time, fixed physics steps and finished waits. Each
 * frame's real duration is clamped, then scaled, and the result feeds an accumulator that
 * fixedUpdate drains in whole steps. Stepper records those steps and GameWait runs one wait on
 * each clock. The time settings are global, so each test sets the ones it depends on before
 * running frames.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace tc::test {
namespace {

struct Stepper : Component {
  int steps = 0;
  std::vector<float> stepDts;
  void fixedUpdate() override {
    ++steps;
    stepDts.push_back(Time::deltaTime());
  }
};

struct GameWait : Component {
  bool gameDone = false, realDone = false;
  void start() override {
    startRoutine(game());
    startRoutine(real());
  }
  Routine game() {
    co_await WaitForSeconds{1.0f};
    gameDone = true;
  }
  Routine real() {
    co_await WaitForSecondsRealtime{1.0f};
    realDone = true;
  }
};

TEST_F(EngineTest, TimeScaleZeroStopsPhysicsAndGameWaitsButNotRealWaits) {
  Time::setFixedDeltaTime(0.008f);
  auto* go = GameObject::create("g");
  auto* s = go->addComponent<Stepper>();
  auto* w = go->addComponent<GameWait>();
  Time::setTimeScale(0);
  frames(120);  // two real seconds
  EXPECT_EQ(s->steps, 0);
  EXPECT_FALSE(w->gameDone);
  EXPECT_TRUE(w->realDone);
  EXPECT_DOUBLE_EQ(Time::time(), 0.0);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-6);
  Time::setTimeScale(1);
  // The game wait gained nothing during the pause, so it needs a full second from here: 61 frames
  // are about 1.02 s.
  frames(61);
  EXPECT_TRUE(w->gameDone);
}

TEST_F(EngineTest, LargestFrameStepClampsGameTime) {
  Time::setMaximumDeltaTime(0.2f);
  frames(1, 1.5f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.5f);
  Time::setTimeScale(0.5f);
  frames(1, 1.5f);
  // The clamp comes before the scale: 1.5 becomes 0.2, then 0.1. Scaling first would give 0.75,
  // clamped to 0.2.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
}

TEST_F(EngineTest, AccumulatorCarriesRemaindersOverUnevenFrames) {
  Time::setFixedDeltaTime(0.008f);
  auto* s = GameObject::create("g")->addComponent<Stepper>();
  // 0.005 + 0.005 + 0.014 + 0.020 = 0.044 s -> 5 steps, 0.004 left over
  const std::vector<std::pair<float, int>> frames_ = {{0.005f, 0}, {0.005f, 1}, {0.014f, 3}, {0.020f, 5}};
  // Remainders run 0.005, 0.002, 0, 0.004. The third frame lands exactly on a step boundary, so a
  // rounding loss in the accumulator would show as 2 steps instead of 3.
  for (auto [dt, expected] : frames_) {
    engine().frame(dt);
    EXPECT_EQ(s->steps, expected) << "after a frame of " << dt;
  }
  for (float d : s->stepDts) EXPECT_FLOAT_EQ(d, 0.008f);  // deltaTime inside a step is the step
  EXPECT_NEAR(Time::time(), 0.044, 1e-6);
}

TEST_F(EngineTest, SlowTimeScaleRunsFewerStepsPerRealSecond) {
  Time::setFixedDeltaTime(0.008f);
  auto* s = GameObject::create("g")->addComponent<Stepper>();
  Time::setTimeScale(0.1f);
  frames(60);  // one real second
  // 0.1 s of game time over 0.008 s steps is 12.5, so 12 or 13 steps pass.
  EXPECT_NEAR(s->steps, 12.5, 1.0);
}

TEST_F(EngineTest, SeededRandomIsRepeatableAndInRange) {
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 100; ++i) v.push_back(Random::range(-15.0f, 15.0f));
    return v;
  };
  Random::seed(42);
  auto a = draw();
  Random::seed(42);
  auto b = draw();
  EXPECT_EQ(a, b);
  for (float x : a) {
    EXPECT_GE(x, -15.0f);
    EXPECT_LE(x, 15.0f);
  }
  int counts[2] = {0, 0};
  for (int i = 0; i < 2000; ++i) {
    // The integer range leaves out its upper bound, so this gives 0 or 1.
    int k = Random::range(0, 2);
    ASSERT_TRUE(k == 0 || k == 1);
    ++counts[k];
  }
  EXPECT_GT(counts[0], 850);
  EXPECT_GT(counts[1], 850);
}

}  // namespace
}  // namespace tc::test
