/*
 * Checks delayed tasks that belong to a game object, and small helpers for events and goal areas.
 * Each task lives on its own runner object, which counts game time, runs the task once and
 * destroys itself. A shared table lists the runners under the owner's slot index and generation,
 * and cancelling goes through that table. A runner taken off the list therefore can no longer be
 * cancelled through its owner.
 */
#include "game/core/Area.h"
#include "game/core/GameEvent.h"
#include "game/core/RunAfter.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class RunAfterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The table is static and outlives a test, so entries from earlier owners are cleared first.
    RunAfter::Hash().clear();
    owner = tc::GameObject::create("owner");
    other = tc::GameObject::create("other");
  }
  tc::GameObject* owner = nullptr;
  tc::GameObject* other = nullptr;
  // A runner already marked for destruction is not counted, even if the engine still holds the
  // object.
  size_t runners() const {
    size_t n = 0;
    for (auto* o : tc::Engine::get().objects())
      if (o->name() == "RunAfter" && !o->destroyRequested()) ++n;
    return n;
  }
};

TEST_F(RunAfterTest, RunsOnceAfterItsGameTimeDelayThenDestroysItself) {
  int ran = 0;
  RunAfter::runAfter(
      owner, [&] { ++ran; }, 1.0f);
  EXPECT_EQ(runners(), 1u);
  seconds(0.9);
  EXPECT_EQ(ran, 0);
  tc::Time::setTimeScale(0);  // a pause holds the task
  // Two seconds of frames at 60 a second pass with game time stopped, longer than the whole delay.
  frames(120);
  EXPECT_EQ(ran, 0);
  tc::Time::setTimeScale(1);
  // 0.9 s plus 0.2 s makes 1.1 s of game time, past the 1 s delay.
  seconds(0.2);
  EXPECT_EQ(ran, 1);
  frames(1);
  EXPECT_EQ(runners(), 0u);
  EXPECT_TRUE((RunAfter::Hash()[{owner->refIndex(), owner->refGeneration()}].empty()));
  seconds(2);
  EXPECT_EQ(ran, 1);
}

TEST_F(RunAfterTest, RemoveTasksCancelsOnlyThatOwnersTasksAndKeepsTheEmptyList) {
  int mine = 0, theirs = 0;
  RunAfter::runAfter(
      owner, [&] { ++mine; }, 0.5f);
  RunAfter::runAfter(
      owner, [&] { ++mine; }, 0.7f);
  RunAfter::runAfter(
      other, [&] { ++theirs; }, 0.5f);
  RunAfter::removeTasks(owner);
  seconds(1);
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(theirs, 1);
  // Looking the key up with count does not create it, so this proves that cancelling emptied the
  // list but left its entry in place.
  EXPECT_EQ(RunAfter::Hash().count(RunAfter::OwnerKey{owner->refIndex(), owner->refGeneration()}), 1u);
  EXPECT_EQ(runners(), 0u);
}

TEST_F(RunAfterTest, OwnersWithoutAListAreIgnored) {
  RunAfter::removeTasks(owner);
  RunAfter::removeTask(owner, nullptr);
  RunAfter::removeTasks(nullptr);
  // The table is still empty, so removing from an unknown or null owner adds no entry.
  EXPECT_TRUE(RunAfter::Hash().empty());
}

TEST_F(RunAfterTest, RemoveTaskUnlistsWithoutCancelling) {
  int ran = 0;
  RunAfter::runAfter(
      owner, [&] { ++ran; }, 0.5f);
  // The reference stays usable after the removal below because only the list's content goes, not
  // its entry in the table.
  auto& list = RunAfter::Hash()[{owner->refIndex(), owner->refGeneration()}];
  ASSERT_EQ(list.size(), 1u);
  RunAfter* runner = list[0].get();
  RunAfter::removeTask(owner, runner);
  EXPECT_TRUE(list.empty());
  RunAfter::removeTasks(owner);  // no longer listed: not cancelled
  seconds(1);
  EXPECT_EQ(ran, 1);
}

TEST_F(RunAfterTest, ATaskCancellingItsOwnersTasksCancelsTheOthersAndFinishesItself) {
  std::vector<std::string> log;
  RunAfter::runAfter(
      owner,
      [&] {
        log.push_back("first");
        // The running task is itself on this list. Cancelling must not cut it off, so the line
        // after the call still has to be logged, while the second task, due 0.1 s later, must
        // never run.
        RunAfter::removeTasks(owner);
        log.push_back("first done");
      },
      0.5f);
  RunAfter::runAfter(
      owner, [&] { log.push_back("second"); }, 0.6f);
  seconds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first done"}));
  frames(1);
  EXPECT_EQ(runners(), 0u);
}

TEST_F(RunAfterTest, AnUnsetTaskIsSkippedAndTheRunnerStillGoes) {
  // An empty function is accepted; calling it would throw, so the runner has to test it before
  // finishing as usual.
  RunAfter::runAfter(owner, nullptr, 0.1f);
  seconds(0.3);
  EXPECT_EQ(runners(), 0u);
}

TEST_F(RunAfterTest, AReusedSlotIsNotTheOldOwner) {
  int ran = 0;
  tc::GameObject* gone = tc::GameObject::create("gone");
  RunAfter::runAfter(
      gone, [&] { ++ran; }, 0.5f);
  tc::destroy(gone);
  frames(1);
  tc::GameObject* fresh = tc::GameObject::create("fresh");
  // The new object may take over the freed slot, but its generation differs, so its key does not
  // match the old owner's. The old task still runs, which also shows that destroying an owner does
  // not cancel its tasks.
  RunAfter::removeTasks(fresh);  // must not cancel the other owner's task
  seconds(1);
  EXPECT_EQ(ran, 1);
}

// Counts its calls, to show that a bound member function is reached.
struct Probe {
  int calls = 0;
  void on() { ++calls; }
};

TEST(GameEventTest, EventsStartWithADoNothingCallbackAndAreasPrintByName) {
  // The built-in callback counts as a listener, so a new event reports 1 and not 0.
  auto ev = eventWithDefault<>("T.Ev");
  EXPECT_EQ(ev.count(), 1u);
  ev.raise();  // only the default: nothing happens
  Probe p;
  ev.add(&p, &Probe::on);
  ev.raise();
  EXPECT_EQ(p.calls, 1);
  std::string json;
  appendJson(json, Area::CornerRight);
  EXPECT_EQ(json, "\"CornerRight\"");
  const std::pair<Area, bool> critical[] = {{Area::Top, true},     {Area::Left, true},       {Area::Right, true},
                                            {Area::Normal, false}, {Area::CornerLeft, true}, {Area::CornerRight, true},
                                            {Area::None, false}};
  // Every area is critical except the normal one and none.
  for (auto [a, c] : critical) EXPECT_EQ(isCritical(a), c) << areaName(a);
}

}  // namespace
}  // namespace game::test
