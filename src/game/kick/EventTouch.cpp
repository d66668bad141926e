/*
 * Polls the pointer once a frame and turns its state into callbacks. The position, delta and time
 * fields are updated before a callback runs, so handlers read them from the source they are given.
 * Two or more fingers suspend single-pointer tracking, and the first frame after them only
 * restarts it.
 */
#include "game/kick/EventTouch.h"

#include <cmath>

#include "platform/input/Input.h"

tc::Ref<EventTouch> EventTouch::_instance;

EventTouch* EventTouch::share() {
  if (!_instance) _instance = tc::GameObject::create("EventTouchSingleTon")->addComponent<EventTouch>();
  return _instance.get();
}

void EventTouch::update() {
  const glm::vec2 pointer = tc::Input::pointerPosition();
  const auto now = float(tc::Time::time());
  if (tc::Input::touchCount() >= 2) {
    _isMultiTouchBegan = true;
    call(eventTouchMultiTouchBegan);
    return;
  }
  if (_isMultiTouchBegan) {
    // Back to one finger: tracking starts again from where it is.
    call(eventTouchMultiTouchEnded);
    _currentPos = pointer;
    _currentTime = now;
    _deltaPos = glm::vec2(0);
    _deltaTime = 0;
    _phase = TouchPhase::Began;
    _isMoved = false;
    _isMultiTouchBegan = false;
    return;
  }
  if (tc::Input::pointerDown()) {
    _previousPos = _currentPos = pointer;
    _currentTime = now;
    _phase = TouchPhase::Began;
    _deltaPos = glm::vec2(0);
    _deltaTime = 0;
    _isMoved = false;
    call(eventTouchBegan);
  } else if (tc::Input::pointerHeld()) {
    // Against the position before the last move: the still frame after a move
    // counts as one more move of zero length.
    if (pointer != _previousPos) {
      // Both deltas cover just this move, not the whole gesture, and swipeTest later works from
      // the last pair stored here.
      _deltaTime = now - _currentTime;
      _currentTime = now;
      _deltaPos = pointer - _currentPos;
      _previousPos = _currentPos;
      _currentPos = pointer;
      _phase = TouchPhase::Moved;
      _isMoved = true;
      call(eventTouchMoved);
    } else {
      _phase = TouchPhase::Stationary;
      call(eventTouchStationary);
    }
  } else if (tc::Input::pointerUp()) {
    _phase = TouchPhase::Ended;
    _previousPos = _currentPos;
    _currentPos = pointer;
    swipeTest();
    if (!_isMoved) call(eventTap);
    call(eventTouchEnded);
  } else {
    _phase = TouchPhase::Canceled;
  }
  call(eventTouch);
}

void EventTouch::swipeTest() {
  // The speed is that of the last move: 12 pixels in 0.016 seconds is 750 per second and passes
  // the threshold of 50. A still frame before release has already stored a zero delta, so a drag
  // that pauses ends without a swipe. A press that never moved divides zero by zero, and the NaN
  // fails the comparison. Equal horizontal and vertical deltas are tested as vertical.
  const float dx = _deltaPos.x, dy = _deltaPos.y;
  // A zero time gives an infinite speed, as the float division does.
  if (std::fabs(dx) > std::fabs(dy)) {
    if (std::fabs(dx / _deltaTime) >= _touchThresHold) call(dx > 0 ? eventSwipeRight : eventSwipeLeft);
  } else if (std::fabs(dy / _deltaTime) > _touchThresHold) {
    if (dy > 0)
      call(eventSwipeUp);
    else if (dy < 0)
      call(eventSwipeDown);
  }
}

void EventTouch::onApplicationQuit() {
  for (EventTouchDelegate* d : {&eventTouch, &eventSwipeLeft, &eventSwipeRight, &eventSwipeUp, &eventSwipeDown,
                                &eventTap, &eventTouchBegan, &eventTouchStationary, &eventTouchMoved, &eventTouchEnded})
    *d = nullptr;
  if (EventTouch* i = _instance.get()) tc::destroy(&i->gameObject());
}
