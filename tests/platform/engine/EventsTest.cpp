/*
 * Checks how a StaticEvent keeps its callbacks and calls them, and what the event tracer receives.
 * Listeners append their name and the argument to a global list, which the tests compare in full,
 * so both order and number of calls count. The list is emptied before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events/Events.h"

namespace tc {
namespace {

std::vector<std::string> calls;

struct Listener {
  std::string name;
  StaticEvent<int>* ev = nullptr;
  void on(int v) { calls.push_back(name + ":" + std::to_string(v)); }
  void other(int v) { calls.push_back(name + "-other:" + std::to_string(v)); }
  // Needs ev to be set, and changes the event's list while raise() is still walking through it.
  void removeSelf(int v) {
    calls.push_back(name + "-leaving:" + std::to_string(v));
    ev->remove(this, &Listener::removeSelf);
  }
};

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
};

// Pairs are kept as added, even twice: a, b, a. Removing a takes off its last entry only, so a, b
// remain; removing the first would have left b, a.
TEST_F(EventsTest, RaiseCallsInAddOrderAndDuplicatesRunTwice) {
  StaticEvent<int> ev("T.Ev");
  Listener a{"a"}, b{"b"};
  ev.add(&a, &Listener::on);
  ev.add(&b, &Listener::on);
  ev.add(&a, &Listener::on);
  ev.raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
  calls.clear();
  ev.remove(&a, &Listener::on);  // the most recently added pair
  ev.raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST_F(EventsTest, RemoveMatchesObjectAndMethodAndIgnoresStrangers) {
  StaticEvent<int> ev("T.Ev");
  Listener a{"a"}, b{"b"};
  ev.add(&a, &Listener::on);
  ev.add(&a, &Listener::other);
  ev.remove(&b, &Listener::on);  // never added
  ev.remove(&a, &Listener::other);
  ev.raise(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:3"}));
}

// The first raise still reaches b after a has left, and does not reach the newly added late.
// During the second raise the lambda adds late once more, but that entry too must wait, so late is
// called just once.
TEST_F(EventsTest, CallbackRemovingItselfOrAddingDuringRaiseAffectsTheNextRaise) {
  StaticEvent<int> ev("T.Ev");
  Listener a{"a", &ev}, b{"b"}, late{"late"};
  ev.add(&a, &Listener::removeSelf);
  ev.add(&b, &Listener::on);
  ev.add(nullptr, [&](int) { ev.add(&late, &Listener::on); });
  ev.raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a-leaving:1", "b:1"}));
  calls.clear();
  ev.raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:2", "late:2"}));
}

std::vector<std::string> traced;
void tracer(std::string_view name, std::string_view args) {
  // The views are copied into a string because the text behind them need not outlive the call.
  traced.push_back(std::string(name) + " " + std::string(args));
}

TEST_F(EventsTest, TracerSeesNameAndArgumentsAsJson) {
  StaticEvent<bool, float, int> ev("Goal.Finish");
  StaticEvent<> bare("Shoot.Kick");
  setEventTracer(tracer);
  ev.raise(true, 0.5f, 3);
  bare.raise();
  // The tracer is global, so it is taken out again before other events are raised.
  setEventTracer(nullptr);
  EXPECT_EQ(traced, (std::vector<std::string>{"Goal.Finish [true, 0.5, 3]", "Shoot.Kick []"}));
}

}  // namespace
}  // namespace tc
