#pragma once
// Practice driver: the player keeps goal (back camera) and the computer kicks a
// fixed time after every new turn. DemoGoalKeeperTouch maps a held finger to the
// keeper's side steps.
#include "platform/scene/Scene.h"

class DemoGoalKeeper : public tc::Component {
 public:
  bool forceGKAtInit = true;
  float shootAfter = 1.5f;  // game seconds from the new turn to the kick

  bool AutoShoot() const { return _autoShoot; }
  void setAutoShoot(bool value) { _autoShoot = value; }
  void OnNewTurn();

 protected:
  void awake() override;
  void start() override { startRoutine(startRoutineBody()); }
  void onDestroy() override;

 private:
  tc::Routine startRoutineBody();
  bool _autoShoot = false;
};

// While a finger is held under player control: the left half of the screen
// steps the keeper to its left (+x, screen left in the back view), the right
// half to its right. Presses on the interface are left to it.
class DemoGoalKeeperTouch : public tc::Component {
 protected:
  void update() override;
};
