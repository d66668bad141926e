#pragma once
// What both practice drivers share: the computer kicks a fixed time after every
// new turn, and a new turn (a button's included) drops the earlier turn's
// pending kick. DemoShootAI and DemoGoalKeeper differ only in who keeps goal.
#include "platform/scene/Scene.h"

class DemoAutoKick : public tc::Component {
 public:
  float shootAfter = 1.5f;  // game seconds from the new turn to the kick

  bool AutoShoot() const { return _autoShoot; }
  void setAutoShoot(bool value) { _autoShoot = value; }
  void OnNewTurn();

 protected:
  void awake() override;
  void start() override { startRoutine(startRoutineBody()); }
  void onDestroy() override;
  // Whether the computer kicks from the first turn on (a scene value of each driver).
  virtual bool autoShootAtStart() const = 0;
  // After the end of the first frame: who keeps goal, and from which camera.
  virtual void takeSides() = 0;

 private:
  tc::Routine startRoutineBody();
  bool _autoShoot = false;
};
