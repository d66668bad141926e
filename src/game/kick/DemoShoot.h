#pragma once
// The practice arrangement: turns follow each other without match rules. The
// turn reset routine lives here; AutoResetAfterShootFinish calls it a fixed time
// after every verdict, and two buttons start a turn at once.
#include "game/core/Area.h"
#include "platform/scene/Scene.h"

class DemoShoot : public tc::Component {
 public:
  static tc::Ref<DemoShoot> share;

  bool _isWallKick = false;
  int initialGKLevel = 0;  // scene value

  void Reset(bool shouldRandomNewPos);
  void OnClick_NewTurnRandomPosition() { Reset(true); }
  void OnClick_NewTurnSamePosition() { Reset(false); }
  bool IsWallKick() const { return _isWallKick; }
  void setIsWallKick(bool value);

 protected:
  void awake() override { share = this; }
  void start() override;

 private:
  tc::Routine applyInitialLevel();
};

class AutoResetAfterShootFinish : public tc::Component {
 public:
  float resetAfter = 1.5f;  // game seconds between the verdict and the next turn

  bool RandomNewPos() const { return _randomNewPos; }
  void setRandomNewPos(bool v) { _randomNewPos = v; }
  void OnShootFinished(bool isGoal, Area area);
  void OnNewTurn();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  bool _randomNewPos = false;
};
