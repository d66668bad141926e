/*
 * Checks the engine's routines and delayed calls by attaching small components to game objects and
 * stepping the engine a fixed number of frames. Routines begin in start(), suspend at each
 * co_await and count in the scheduler until they finish or are stopped. Delayed calls belong to
 * the component that made them and run on game time.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace tc::test {
namespace {

struct LongWait : Component {
  bool* finished;
  bool* frameAlive;
  explicit LongWait(bool* f, bool* alive) : finished(f), frameAlive(alive) {}
  void start() override { startRoutine(run()); }
  Routine run() {
    // Lives in the coroutine frame, so its destructor clears the flag only when that frame is
    // destroyed, even if the routine never resumes.
    struct Guard {
      bool* alive;
      ~Guard() { *alive = false; }
    } g{frameAlive};
    *frameAlive = true;
    co_await WaitForSeconds{5};
    *finished = true;
  }
};

TEST_F(EngineTest, DestroyingTheOwnerMidWaitStopsTheRoutineAndFreesItsFrame) {
  bool finished = false, alive = false;
  auto* go = GameObject::create("g");
  go->addComponent<LongWait>(&finished, &alive);
  frames(2);
  EXPECT_TRUE(alive);
  EXPECT_EQ(engine().scheduler().routineCount(), 1u);
  destroy(go);
  frames(1);
  EXPECT_FALSE(alive);  // the coroutine frame is gone, locals destroyed
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
  // 400 frames are about 6.7 s, well past the 5 s wait, so a surviving routine would have set the
  // flag.
  frames(400);
  EXPECT_FALSE(finished);
}

struct SelfStopper : Component {
  int steps = 0;
  void start() override { startRoutine(run()); }
  Routine run() {
    ++steps;
    co_await NextFrame{};
    ++steps;
    stopAllRoutines();  // stops the routine that is running: takes effect at its next wait
    co_await NextFrame{};
    ++steps;
  }
};

TEST_F(EngineTest, ARoutineMayStopItself) {
  auto* s = GameObject::create("g")->addComponent<SelfStopper>();
  frames(5);
  EXPECT_EQ(s->steps, 2);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(EngineTest, DelayedCallsRunOnGameTimeAndCancelByOwner) {
  struct Host : Component {};
  auto* a = GameObject::create("a")->addComponent<Host>();
  auto* b = GameObject::create("b")->addComponent<Host>();
  int ran = 0;
  a->invoke([&] { ran += 1; }, 0.5f);
  a->invoke([&] { ran += 10; }, 0.5f);
  b->invoke([&] { ran += 100; }, 0.5f);
  EXPECT_TRUE(a->isInvoking());
  frames(20);  // 0.33 s
  EXPECT_EQ(ran, 0);
  a->cancelInvokes();
  EXPECT_FALSE(a->isInvoking());
  Time::setTimeScale(0);
  frames(60);
  EXPECT_EQ(ran, 0);
  Time::setTimeScale(1);
  // 20 + 11 unpaused frames make about 0.52 s, just past the 0.5 s delay. The 60 paused frames add
  // nothing.
  frames(11);
  EXPECT_EQ(ran, 100);
}

TEST_F(EngineTest, ADelayedCallMayScheduleAnother) {
  struct Host : Component {};
  auto* h = GameObject::create("a")->addComponent<Host>();
  std::vector<uint64_t> at;
  // Captures itself by reference, so it must outlive the frames that run it. A zero delay means
  // the next frame, not the same one.
  std::function<void()> again = [&] {
    at.push_back(Time::frameCount());
    if (at.size() < 3) h->invoke(again, 0);
  };
  h->invoke(again, 0);
  frames(5);
  EXPECT_EQ(at, (std::vector<uint64_t>{1, 2, 3}));
}

}  // namespace
}  // namespace tc::test
