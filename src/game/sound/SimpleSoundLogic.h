#pragma once
// Turns the match events into sound effects.
#include "game/core/Area.h"
#include "platform/scene/Scene.h"

class SimpleSoundLogic : public tc::Component {
 public:
  void OnShoot();
  void OnBallHitGK();
  void OnGoal(bool isGoal, Area area);

  // The sounds of each moment, also played again by the replay of a kick.
  static void playKick();
  static void playKeeperTouch();
  static void playVerdict(bool isGoal, Area area);

 protected:
  void start() override;
  void onDestroy() override;
};
