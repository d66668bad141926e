/*
 * Checks how running tweens are controlled: killing, pausing, clearing, replacing callbacks, time
 * scale and owners. Most tests start a value tween from 0 to 1 over 1 s that reports to a Log,
 * step it with frames(), and compare the reported values and the count of completions. Much of it
 * concerns changes made from inside a callback, while the tween list is being walked: a kill acts
 * at once, whereas a tween started there waits for the next phase. Handles outlive their tweens,
 * so isAlive is checked after the tween has gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace tc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Four frames make 1 s, which gives the values 0.25, 0.5, 0.75 and 1. It also stays below the
// largest game step, 1/3 s according to the long-frame case further down.
constexpr float kQuarter = 0.25f;  // seconds; exact in binary

TEST_F(TweenTest, KillStopsUpdatesAndCompletion) {
  struct Case {
    const char* name;
    float delay;
    int framesBeforeKill;
    size_t valuesBeforeKill;
  };
  // The delayed case runs 0.5 s of a 1 s delay and so has reported nothing; the mid-run case has
  // reported 0.25 and 0.5.
  const Case cases[] = {
      {"before its first step", 0, 0, 0},
      {"while waiting out its delay", 1, 2, 0},
      {"mid-run", 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens().clear();
    Log log;
    TweenHandle h = Tween::value(0, 1, 1, log.update()).setDelay(c.delay).setOnComplete(log.complete());
    frames(c.framesBeforeKill, kQuarter);
    EXPECT_EQ(log.values.size(), c.valuesBeforeKill);
    h.kill();
    EXPECT_FALSE(h.isAlive());
    h.kill();  // twice is harmless
    // 3 s outlasts the longest case, 1 s of delay and 1 s of run, so a tween that was still alive
    // would show.
    frames(12, kQuarter);
    EXPECT_EQ(log.values.size(), c.valuesBeforeKill);
    EXPECT_EQ(log.completes, 0);
    EXPECT_EQ(tweens().liveCount(), 0u);
  }
  // A handle that never had a tween must accept the same calls without effect.
  TweenHandle null;
  EXPECT_FALSE(null.isAlive());
  EXPECT_FALSE(bool(null));
  null.kill();
  null.pause();
}

TEST_F(TweenTest, KillFromInsideItsOwnCallbacksIsSafe) {
  struct Case {
    const char* name;
    float killInUpdateAt;  // value at which the update kills it; above 1: the completion does
    bool destroyOnComplete;
    size_t values;
    int completes;
  };
  // Killing at 0.5 leaves two values. Killing at 1 leaves four but must still prevent the
  // completion. The value never reaches 2, so there the completion runs once and does the killing.
  const Case cases[] = {
      {"from its update", 0.5f, true, 2, 0},
      {"from its last update, before completing", 1, true, 4, 0},
      {"from its completion", 2, true, 4, 1},
      {"from the completion of a kept tween", 2, false, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens().clear();
    Log log;
    // Declared before the callbacks that capture it by reference and assigned afterwards; they
    // first run inside frames(), when it is already set.
    TweenHandle h;
    auto update = [&](float v) {
      log.values.push_back(v);
      if (v >= c.killInUpdateAt) h.kill();
    };
    auto complete = [&] {
      ++log.completes;
      h.kill();
      EXPECT_FALSE(h.isAlive());
    };
    // With false the tween would stay alive after completing, so in that case the kill inside the
    // completion is what empties the list.
    h = Tween::value(0, 1, 1, update).setOnComplete(complete).setDestroyOnComplete(c.destroyOnComplete);
    frames(10, kQuarter);
    EXPECT_EQ(log.values.size(), c.values);
    EXPECT_EQ(log.completes, c.completes);
    EXPECT_FALSE(h.isAlive());
    EXPECT_EQ(tweens().liveCount(), 0u);
  }
}

TEST_F(TweenTest, CallbacksMayKillOtherTweensEitherSideInTheWalk) {
  Log a, b, c;
  // Tweens are stepped in the order they were made: this one before the killer, hc after it. That
  // is why a reports once and c never does.
  TweenHandle ha = Tween::value(0, 1, 1, a.update());
  TweenHandle hc;
  TweenHandle hb = Tween::value(0, 1, 1, [&](float v) {
    b.values.push_back(v);
    ha.kill();  // already stepped this phase
    hc.kill();  // not yet stepped: never is
  });
  hc = Tween::value(0, 1, 1, c.update());
  frames(4, kQuarter);
  EXPECT_THAT(a.values, ElementsAre(0.25f));
  EXPECT_THAT(b.values, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_THAT(c.values, IsEmpty());
  EXPECT_FALSE(hb.isAlive());
}

TEST_F(TweenTest, TweensStartedFromCallbacksRunFromTheNextPhase) {
  constexpr int kSpawned = 300;  // enough to regrow the tween list mid-walk
  int spawnedSteps = 0;
  bool spawned = false;
  Log chained;
  Tween::value(0, 1, 1, [&](float) {
    // Without this guard each later update would spawn another batch.
    if (spawned) return;
    spawned = true;
    // At 10 s each, none of these finishes during the test, so their count stays steady.
    for (int i = 0; i < kSpawned; ++i) Tween::value(0, 1, 10, [&](float) { ++spawnedSteps; });
  }).setOnComplete([&] { Tween::value(5, 6, 1, chained.update()); });

  frames(1, kQuarter);
  EXPECT_EQ(spawnedSteps, 0);
  frames(1, kQuarter);
  EXPECT_EQ(spawnedSteps, kSpawned);
  frames(2, kQuarter);  // the first tween completes here
  EXPECT_THAT(chained.values, IsEmpty());
  // Made by the completion in frame 4, the chained tween takes its first step in frame 5: 5 + 0.25
  // = 5.25.
  frames(1, kQuarter);
  EXPECT_THAT(chained.values, ElementsAre(5.25f));
}

// Starts its tween from a component update instead of a tween callback; done limits it to one.
struct Spawner : Component {
  Log log;
  bool done = false;
  void update() override {
    if (done) return;
    done = true;
    Tween::value(0, 1, 1, log.update());
  }
};

TEST_F(TweenTest, ATweenMadeInAnUpdateRunsInThatFramesPhase) {
  auto* spawner = GameObject::create("spawner")->addComponent<Spawner>();
  // Component updates come before the tween phase, so this tween takes its first step in the frame
  // that made it, unlike one started from a tween callback.
  frames(1, kQuarter);
  EXPECT_THAT(spawner->log.values, ElementsAre(0.25f));
}

TEST_F(TweenTest, ACallbackMayReplaceItsOwnCallbacks) {
  std::vector<std::string> calls;
  TweenHandle h;
  // Captured by value and read after the replacement: a closure destroyed while
  // it runs would show here (and under the sanitizers).
  const std::string tail(64, 'x');
  // A 64-character tail exceeds what common std::string implementations store inline, so reading
  // it touches heap memory owned by the closure. substr(64) starts at the very end, the last
  // position it accepts without throwing.
  h = Tween::value(0, 1, 0.5f, [&, tail](float) {
        Tween(h).setOnUpdate([&](float) { calls.push_back("second"); });
        calls.push_back("first" + tail.substr(64));
      }).setOnComplete([&, tail] {
    // Replacing the completion while it runs must not cause a second call, hence no "never" in the
    // result.
    Tween(h).setOnComplete([&] { calls.push_back("never"); });
    calls.push_back("complete" + tail.substr(64));
  });
  frames(4, kQuarter);
  EXPECT_THAT(calls, ElementsAre("first", "second", "complete"));
}

TEST_F(TweenTest, ClearFromACallbackDropsEveryTweenAtOnce) {
  Log later;
  // Clears on the first step, before the walk reaches the later tween, and drops the tween whose
  // callback is running too.
  Tween::value(0, 1, 1, [&](float) { tweens().clear(); });
  Tween::value(0, 1, 1, later.update()).setOnComplete(later.complete());
  frames(6, kQuarter);
  EXPECT_THAT(later.values, IsEmpty());
  EXPECT_EQ(tweens().liveCount(), 0u);
}

TEST_F(TweenTest, PauseHoldsTheTweenWhereItIs) {
  Log log;
  TweenHandle h = Tween::value(0, 1, 1, log.update()).setOnComplete(log.complete());
  frames(2, kQuarter);
  h.pause();
  EXPECT_TRUE(h.isPaused());
  // A full second passes while paused, enough to finish the tween; resuming must go on to 0.75, so
  // paused time does not count.
  frames(4, kQuarter);
  EXPECT_THAT(log.values, ElementsAre(0.25f, 0.5f));
  EXPECT_TRUE(h.isAlive());
  h.resume();
  EXPECT_FALSE(h.isPaused());
  frames(4, kQuarter);
  EXPECT_THAT(log.values, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(log.completes, 1);
}

TEST_F(TweenTest, GameTimeTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
  struct Case {
    const char* name;
    float timeScale;
    bool ignoreTimeScale;
    float realDt;
    int frames;
    float value;  // 0 -> 1 over 1 s, linear
  };
  const Case cases[] = {
      {"game time", 1, false, kQuarter, 2, 0.5f},
      {"game time at half speed", 0.5f, false, kQuarter, 2, 0.25f},
      {"game time stands still at scale 0", 0, false, kQuarter, 2, 0},
      {"real time at scale 0", 0, true, kQuarter, 2, 0.5f},
      {"real time at half speed", 0.5f, true, kQuarter, 2, 0.5f},
      // A long frame: game time is clamped to the largest step, real time is not.
      {"game time over a long frame", 1, false, 0.5f, 1, 1.0f / 3.0f},
      {"real time over a long frame", 1, true, 0.5f, 1, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens().clear();
    // Set for each case, since the scale is global and would carry over from the case before.
    Time::setTimeScale(c.timeScale);
    Log log;
    Tween::value(0, 1, 1, log.update()).setIgnoreTimeScale(c.ignoreTimeScale);
    frames(c.frames, c.realDt);
    // Even at scale 0 a fresh tween reports its starting value once. ASSERT is needed because
    // back() on an empty vector is undefined.
    ASSERT_FALSE(log.values.empty());
    EXPECT_NEAR(log.values.back(), c.value, 1e-6f);
  }
}

TEST_F(TweenTest, AGameTimeTweenCarriesOnWhenTheTimeScaleReturns) {
  Log log;
  Tween::value(0, 1, 1, log.update()).setOnComplete(log.complete());
  frames(1, kQuarter);
  Time::setTimeScale(0);
  // 2 s of real time, but no game time. This tween has already reported, so standing still adds no
  // repeated values.
  frames(8, kQuarter);
  EXPECT_THAT(log.values, ElementsAre(0.25f));  // nothing new to report while still
  Time::setTimeScale(1);
  frames(3, kQuarter);
  EXPECT_THAT(log.values, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(log.completes, 1);
}

struct Dummy : Component {};

TEST_F(TweenTest, AValueTweenStopsSilentlyWithItsOwner) {
  // ObjectOfComponent binds the tween to the component but destroys its object, so the owner goes
  // along with it.
  enum class Bind { Component, Object, ObjectOfComponent };
  struct Case {
    const char* name;
    Bind bind;
    float delay;
  };
  const Case cases[] = {
      {"component destroyed", Bind::Component, 0},
      {"object destroyed", Bind::Object, 0},
      {"object of the owning component destroyed", Bind::ObjectOfComponent, 0},
      {"owner destroyed during the delay", Bind::Component, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweens().clear();
    auto* go = GameObject::create("owner");
    auto* comp = go->addComponent<Dummy>();
    Log log;
    Tween t = Tween::value(0, 1, 10, log.update()).setDelay(c.delay).setOnComplete(log.complete());
    if (c.bind == Bind::Object)
      t.setOwner(go);
    else
      t.setOwner(comp);
    frames(2, kQuarter);
    // Two values for the running cases and none for the delayed one, so the comparisons below are
    // against the case's own count.
    const size_t before = log.values.size();
    if (c.bind == Bind::Component)
      destroy(comp);
    else
      destroy(go);
    // Requested destruction stops it already, before the object is gone at frame end.
    frames(1, kQuarter);
    EXPECT_EQ(log.values.size(), before);
    // 15 s more, which with the frames before outlasts the longest case of 5 s delay and 10 s run.
    frames(60, kQuarter);
    EXPECT_EQ(log.values.size(), before);
    EXPECT_EQ(log.completes, 0);
    EXPECT_FALSE(t.handle().isAlive());
  }
}

}  // namespace
}  // namespace tc::test
