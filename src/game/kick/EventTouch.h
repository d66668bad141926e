#pragma once
// A general gesture source on the primary pointer: touch begin, move,
// stationary, end, tap, four swipe directions and multi-touch begin and end,
// reported through callbacks. Created on demand as one shared instance; the kick
// does not use it. Positions in screen pixels, times in game seconds.
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/scene/Scene.h"

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

class EventTouch;
using EventTouchDelegate = std::function<void(EventTouch& source)>;

class EventTouch : public tc::Component {
 public:
  // The shared instance; made on an object "EventTouchSingleTon" when there is none.
  static EventTouch* share();
  static tc::Ref<EventTouch> _instance;

  glm::vec2 _previousPos{0};
  glm::vec2 _currentPos{0};
  glm::vec2 _deltaPos{0};
  float _deltaTime = 0;
  float _currentTime = 0;
  TouchPhase _phase = TouchPhase::Began;
  EventTouchDelegate eventTouch, eventSwipeLeft, eventSwipeRight, eventSwipeUp, eventSwipeDown, eventTap,
      eventTouchBegan, eventTouchStationary, eventTouchMoved, eventTouchEnded, eventTouchMultiTouchBegan,
      eventTouchMultiTouchEnded;
  float _touchThresHold = 50;  // pixels per second a swipe must reach
  bool _isMoved = false;
  bool _isMultiTouchBegan = false;

 protected:
  void update() override;
  void onApplicationQuit() override;

 private:
  void call(const EventTouchDelegate& d) {
    if (d) d(*this);
  }
  void swipeTest();
};
