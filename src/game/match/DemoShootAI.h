#pragma once
// Practice driver: the computer kicks by itself a fixed time after every new
// turn, against the computer keeper, seen from the front camera.
#include "platform/scene/Scene.h"

class DemoShootAI : public tc::Component {
 public:
  bool forceShootByAI = true;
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
