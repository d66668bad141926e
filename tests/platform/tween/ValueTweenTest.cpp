/*
 * Starts value tweens, advances the engine by a set number of equal frames and compares everything
 * the callbacks recorded with the expected sequence. The fixture empties the shared tween system
 * around each test, and tests that loop over cases empty it again themselves. The callbacks point
 * into a local Log, so no frame may run once that Log is gone while its tween is still live.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace tc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Frame lengths that are exact in binary, so elapsed times land on the ends.
constexpr float kEighth = 0.125f;
constexpr float kQuarter = 0.25f;

TEST_F(TweenTest, ValueWaitsOutItsDelayThenCompletesOnce) {
  Log log;
  TweenHandle h = Tween::value(0.5f, 1, 0.5f, log.update()).setDelay(0.5f).setOnComplete(log.complete());
  EXPECT_TRUE(h.isAlive());
  // Three frames reach 0.375 s, still inside the delay. The fourth lands on 0.5 s and reports the
  // start value, and the next four climb by 0.125 each to 1.0 at 1 s.
  frames(3, kEighth);
  EXPECT_THAT(log.values, IsEmpty());
  frames(5, kEighth);
  EXPECT_THAT(log.values, ElementsAre(0.5f, 0.625f, 0.75f, 0.875f, 1.0f));
  EXPECT_EQ(log.completes, 1);
  EXPECT_FALSE(h.isAlive());
  // Further frames must add neither a value nor a second completion.
  frames(10, kEighth);
  EXPECT_EQ(log.values.size(), 5u);
  EXPECT_EQ(log.completes, 1);
  EXPECT_EQ(tweens().liveCount(), 0u);
}

TEST_F(TweenTest, EasingShapesTheValue) {
  struct Case {
    Ease kind;
    float halfway;  // 10 -> 20 over 1 s, read at 0.5 s
  };
  // Each value is 10 + 10 * ease(0.5). EaseInQuad gives 0.25 and so 12.5; EaseOutExpo gives 1 -
  // 2^-5 = 0.96875 and so 19.6875.
  const Case cases[] = {{Ease::Linear, 15},          {Ease::EaseInQuad, 12.5f},  {Ease::EaseOutQuad, 17.5f},
                        {Ease::EaseInCubic, 11.25f}, {Ease::EaseInOutCubic, 15}, {Ease::EaseOutExpo, 19.6875f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(int(c.kind)));
    tweens().clear();
    Log log;
    Tween::value(10, 20, 1, log.update()).setEase(c.kind);
    frames(4, kEighth);
    ASSERT_EQ(log.values.size(), 4u);
    EXPECT_NEAR(log.values.back(), c.halfway, 1e-5f);
    frames(4, kEighth);
    // Exact on purpose: the plain formula 1 - 2^(-10t) stops just short of 1 at t = 1, yet the
    // tween has to end on 20.
    EXPECT_EQ(log.values.back(), 20.0f);
  }
}

TEST_F(TweenTest, CustomCurveShapesTheValueAndSetsTheEnd) {
  Log cube, bump, replaced;
  Tween::value(0, 8, 1, cube.update()).setEase([](float t) { return t * t * t; });
  // A curve that comes back to 0 ends the tween where it started.
  Tween::value(2, 4, 1, bump.update()).setEase([](float t) { return 4 * t * (1 - t); });
  // The later setEase wins. Were the constant curve still in use, this tween would stay at 0.
  Tween::value(0, 1, 1, replaced.update()).setEase([](float) { return 0.0f; }).setEase(Ease::Linear);
  frames(4, kEighth);
  // Halfway, the cube gives 8 * 0.125 = 1 and the bump peaks at 4 * 0.5 * 0.5 = 1, which maps to
  // the full end value 4.
  EXPECT_NEAR(cube.values.back(), 1, 1e-6f);
  EXPECT_NEAR(bump.values.back(), 4, 1e-6f);
  EXPECT_NEAR(replaced.values.back(), 0.5f, 1e-6f);
  frames(4, kEighth);
  EXPECT_EQ(cube.values.back(), 8.0f);
  EXPECT_EQ(bump.values.back(), 2.0f);
  EXPECT_EQ(replaced.values.back(), 1.0f);
}

// For Loop the count is the number of runs; for PingPong it is the number of there-and-back pairs,
// so two pairs of 0.5 s legs take 2 s, or 16 frames of an eighth. A count of -1 never completes.
// Finished cases run for more frames than they need, which shows that nothing is reported
// afterwards.
TEST_F(TweenTest, LoopsReachTheirEndpointsAndCompleteAfterTheLast) {
  struct Case {
    const char* name;
    LoopType type;
    int32_t count;
    // In the long-frame cases dt spans several cycles: 0.3125 s is more than three loops of 0.0625
    // s. In the endless loop of 0.25 s it leaves 0.0625 s over, a quarter of the way, hence 0.25.
    float duration, dt;  // seconds
    int frames;
    int completes;
    bool aliveAfter;
    std::vector<float> values;  // 0 -> 1, linear
  };
  // clang-format off
  const Case cases[] = {
      {"once ignores the count", LoopType::Once, 3, 1, kQuarter, 8, 1, false, {0.25f, 0.5f, 0.75f, 1}},
      {"loop twice", LoopType::Loop, 2, 1, kQuarter, 10, 1, false, {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1}},
      {"a count of 0 runs once", LoopType::Loop, 0, 1, kQuarter, 6, 1, false, {0.25f, 0.5f, 0.75f, 1}},
      {"ping-pong once", LoopType::PingPong, 1, 1, kQuarter, 10, 1, false,
       {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
      {"ping-pong twice", LoopType::PingPong, 2, 0.5f, kEighth, 20, 1, false,
       {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
      {"loop for ever", LoopType::Loop, -1, 1, kQuarter, 10, 0, true,
       {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f}},
      {"ping-pong for ever", LoopType::PingPong, -1, 1, kQuarter, 11, 0, true,
       {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f}},
      // One long frame covering every cycle completes at once, on the right end.
      {"long frame over three loops", LoopType::Loop, 3, 0.0625f, 0.3125f, 2, 1, false, {1}},
      {"long frame over two ping-pongs", LoopType::PingPong, 2, 0.0625f, 0.3125f, 2, 1, false, {0}},
      {"long frame inside an endless loop", LoopType::Loop, -1, 0.25f, 0.3125f, 1, 0, true, {0.25f}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An endless tween from an earlier case is still live here and its callback points at that
    // case's destroyed Log, so it has to go before the next frame runs.
    tweens().clear();
    Log log;
    TweenHandle h = Tween::value(0, 1, c.duration, log.update()).setLoop(c.type, c.count).setOnComplete(log.complete());
    frames(c.frames, c.dt);
    EXPECT_THAT(log.values, ElementsAreArray(c.values));
    EXPECT_EQ(log.completes, c.completes);
    EXPECT_EQ(h.isAlive(), c.aliveAfter);
  }
}

TEST_F(TweenTest, KeptAfterCompletingUntilKilled) {
  Log log;
  TweenHandle h = Tween::value(0, 1, 0.5f, log.update()).setDestroyOnComplete(false).setOnComplete(log.complete());
  frames(10, kEighth);
  EXPECT_EQ(log.values.size(), 4u);
  EXPECT_EQ(log.completes, 1);
  EXPECT_TRUE(h.isAlive());
  // A kept tween is alive and finished at once; after kill() the handle answers false to both.
  EXPECT_TRUE(h.isFinished());
  EXPECT_EQ(tweens().liveCount(), 1u);
  h.kill();
  EXPECT_FALSE(h.isAlive());
  EXPECT_FALSE(h.isFinished());
  EXPECT_EQ(tweens().liveCount(), 0u);
  frames(2, kEighth);
  EXPECT_EQ(log.completes, 1);

  // Switching destroy-on-complete back on removes a kept tween.
  TweenHandle kept = Tween::value(0, 1, 0.125f, nullptr).setDestroyOnComplete(false);
  frames(1, kEighth);
  EXPECT_TRUE(kept.isFinished());
  // The setter acts on the spot: the tween is gone without another frame.
  Tween(kept).setDestroyOnComplete(true);
  EXPECT_FALSE(kept.isAlive());
}

}  // namespace
}  // namespace tc::test
