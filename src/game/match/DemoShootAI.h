#pragma once
// Practice driver: the computer kicks by itself a fixed time after every new
// turn, against the computer keeper, seen from the front camera.
#include "game/match/DemoAutoKick.h"

class DemoShootAI : public DemoAutoKick {
 public:
  bool forceShootByAI = true;

 protected:
  bool autoShootAtStart() const override { return forceShootByAI; }
  void takeSides() override;
};
