// The gesture source: phases, tap, swipe thresholds and multi-touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kick/EventTouch.h"
#include "platform/input/Input.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Frames of a quarter second: times and speeds stay exact in binary.
constexpr float kDt = 0.25f;

// Drives the shared EventTouch with simulated pointer input. Every callback appends its name to
// calls, so a test checks the order and number of callbacks as well as which ones came.
class EventTouchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The input state is static, so it is cleared before and after each test; a press left held
    // would otherwise reach the next one.
    tc::Input::reset();
    tc::Engine::get().addSystem(&_input);
    touch = EventTouch::share();
    auto record = [this](const char* name) { return [this, name](EventTouch&) { calls.push_back(name); }; };
    touch->eventSwipeLeft = record("left");
    touch->eventSwipeRight = record("right");
    touch->eventSwipeUp = record("up");
    touch->eventSwipeDown = record("down");
    touch->eventTap = record("tap");
    touch->eventTouchBegan = record("began");
    touch->eventTouchMoved = record("moved");
    touch->eventTouchStationary = record("stationary");
    touch->eventTouchEnded = record("ended");
    touch->eventTouchMultiTouchBegan = record("multi began");
    touch->eventTouchMultiTouchEnded = record("multi ended");
    frames(1, kDt);  // start
    // Drops whatever the start frame recorded, so a test's expected list begins with its own first
    // press.
    calls.clear();
  }
  void TearDown() override {
    // The engine was given the address of a member of this fixture, so the system must come out
    // before the fixture is destroyed.
    tc::Engine::get().removeSystem(&_input);
    tc::Input::reset();
    GameTest::TearDown();
  }
  void step() { frames(1, kDt); }
  // Press at p, one move by d in one frame, release there on the next frame.
  void flick(glm::vec2 p, glm::vec2 d) {
    tc::Input::press(p);
    step();
    tc::Input::move(p + d);
    step();
    // Released where the move ended, so the release frame adds no travel and _deltaPos still
    // equals d afterwards.
    tc::Input::release(p + d);
    step();
  }
  EventTouch* touch = nullptr;
  std::vector<std::string> calls;

 private:
  tc::InputSystem _input;
};

using Calls = std::vector<std::string>;

TEST_F(EventTouchTest, SharedInstanceIsMadeOnceOnItsOwnObject) {
  EXPECT_EQ(EventTouch::share(), touch);
  EXPECT_EQ(touch->gameObject().name(), "EventTouchSingleTon");
}

TEST_F(EventTouchTest, PressAndReleaseInPlaceIsATap) {
  tc::Input::press({100, 100});
  step();
  EXPECT_EQ(touch->_phase, TouchPhase::Began);
  step();
  EXPECT_EQ(touch->_phase, TouchPhase::Stationary);
  tc::Input::release({100, 100});
  step();
  EXPECT_EQ(touch->_phase, TouchPhase::Ended);
  step();
  // Canceled is the idle phase one frame after the release. It raises no callback, so the list
  // below ends with "ended".
  EXPECT_EQ(touch->_phase, TouchPhase::Canceled);
  EXPECT_EQ(calls, (Calls{"began", "stationary", "tap", "ended"}));
}

TEST_F(EventTouchTest, SwipeDirectionAndThreshold) {
  // A speed of exactly 50 pixels per second counts across, but not up or down.
  struct Case {
    const char* name;
    // Divided by 0.25 s, 12.5 pixels is 50 px/s, 12 is 48 and 13 is 52.
    glm::vec2 delta;  // pixels in one quarter-second frame
    Calls calls;
  } cases[] = {
      {"right at 50 px/s", {12.5f, 0}, {"began", "moved", "right", "ended"}},
      {"left at 50 px/s", {-12.5f, 3}, {"began", "moved", "left", "ended"}},
      {"across below 50 px/s", {12, 0}, {"began", "moved", "ended"}},
      {"up at 50 px/s", {0, 12.5f}, {"began", "moved", "ended"}},
      {"up above 50 px/s", {2, 13}, {"began", "moved", "up", "ended"}},
      {"down above 50 px/s", {0, -40}, {"began", "moved", "down", "ended"}},
      {"a diagonal is vertical", {20, 20}, {"began", "moved", "up", "ended"}},
  };
  for (const Case& c : cases) {
    // One touch object serves all cases, and each press follows the previous release with no idle
    // frame between.
    calls.clear();
    flick({300, 300}, c.delta);
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(touch->_deltaPos, c.delta) << c.name;
    EXPECT_FLOAT_EQ(touch->_deltaTime, kDt) << c.name;
  }
}

TEST_F(EventTouchTest, StillFrameAfterAMoveIsAZeroMove) {
  tc::Input::press({300, 300});
  step();
  tc::Input::move({400, 300});
  step();
  step();  // the pointer rests: measured against the position before the move
  EXPECT_EQ(touch->_deltaPos, glm::vec2(0));
  step();
  tc::Input::release({400, 300});
  step();
  // The first still frame counts as a move of zero, the second as stationary. The release then
  // gives neither a swipe, as the last delta is zero, nor a tap, as this touch has moved.
  EXPECT_EQ(calls, (Calls{"began", "moved", "moved", "stationary", "ended"}));
}

TEST_F(EventTouchTest, MultiTouchBeginsEveryFrameAndEndsOnce) {
  tc::Input::press({200, 200});
  step();
  tc::Input::setTouchCount(2);
  step();
  step();
  EXPECT_TRUE(touch->_isMultiTouchBegan);
  tc::Input::setTouchCount(1);
  // The finger count drops and the pointer jumps in the same frame. The touch restarts at the new
  // position with a zero delta, so 60 pixels in 0.25 s (240 px/s) is no swipe, and the later
  // release is a tap. No second "began" is raised.
  tc::Input::move({260, 220});
  step();
  EXPECT_FALSE(touch->_isMultiTouchBegan);
  EXPECT_EQ(touch->_currentPos, glm::vec2(260, 220));
  EXPECT_EQ(touch->_phase, TouchPhase::Began);
  EXPECT_EQ(touch->_deltaPos, glm::vec2(0));
  tc::Input::release({260, 220});
  step();
  EXPECT_EQ(calls, (Calls{"began", "multi began", "multi began", "multi ended", "tap", "ended"}));
}

TEST_F(EventTouchTest, QuitClearsTheSingleTouchCallbacks) {
  tc::Engine::get().applicationQuit();
  EXPECT_FALSE(touch->eventTap);
  EXPECT_FALSE(touch->eventSwipeUp);
  EXPECT_TRUE(touch->eventTouchMultiTouchBegan);  // the two multi-touch callbacks stay
  // The shared instance is gone after this frame, so touch must not be used below it.
  frames(1, kDt);
  EXPECT_FALSE(EventTouch::_instance);
}

}  // namespace
}  // namespace game::test
