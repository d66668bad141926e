#pragma once
// Slows game time for a few real seconds when the ball nears the goal, on every
// n-th kick. While enabled it owns the time scale: every physics step sets it
// back to 1 unless a slow motion is running.
#include <string>

#include "platform/scene/Scene.h"

class SlowMotion : public tc::Component {
 public:
  static tc::Ref<SlowMotion> share;

  bool _slowMotion = false;
  float _slowMotionRange = 3;  // metres from the origin; scene value
  float _slowMotionTimeScale = 0.1f;
  tc::Transform* _cachedTrans = nullptr;
  float _slowMotionTime = 6;  // real seconds; scene value
  float _slowMotionTimeCount = 0;
  bool _slowMotionActive = false;
  int _count = 0;
  std::string _mode = "Sometimes";  // "Sometimes": every n-th kick; "Always": every kick; else never
  int _slowMotionAfterCount = 4;    // n; 0 means every kick in any mode
  float _currentTimeScale = 0;

  void eventShootStart();
  void reset();
  void pause();
  void unPause();

 protected:
  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onDestroy() override;
};
