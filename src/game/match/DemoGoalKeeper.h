#pragma once
// Practice driver: the player keeps goal (back camera) and the computer kicks a
// fixed time after every new turn. DemoGoalKeeperTouch maps a held finger to the
// keeper's side steps.
#include "game/match/DemoAutoKick.h"
#include "platform/scene/Scene.h"

class DemoGoalKeeper : public DemoAutoKick {
 public:
  bool forceGKAtInit = true;

 protected:
  bool autoShootAtStart() const override { return forceGKAtInit; }
  void takeSides() override;
};

// While a finger is held under player control: the left half of the screen
// steps the keeper to its left (+x, screen left in the back view), the right
// half to its right. Presses on the interface are left to it.
class DemoGoalKeeperTouch : public tc::Component {
 protected:
  void update() override;
};
