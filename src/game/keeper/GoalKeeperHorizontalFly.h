#pragma once
// Carries the keeper's body sideways during the save so a hand meets the ball,
// lets it slide on after the save, and switches between computer and player
// control (the player side-steps; the dive stays automatic).
#include "game/core/Area.h"
#include "game/core/GameEvent.h"
#include "platform/anim/Anim.h"
#include "platform/scene/Scene.h"

namespace tc {
class Animator;
}
class GoalKeeper;

class GoalKeeperHorizontalFly : public tc::Component {
 public:
  static tc::Ref<GoalKeeperHorizontalFly> share;
  static tc::StaticEvent<float> EventChangeFlyDistance;
  static tc::StaticEvent<bool> EventChangeIsAIControl;

  float _deltaDistance = 1.0f;  // extra reach the body may travel, metres
  tc::AnimationCurve _curve;    // body travel fraction by the save's normalised time; scene value
  bool _isAIControl = false;
  float deltaX = 0;
  float beginX = 0, endX = 0;
  float _postSaveMoveSpeed = 1.0f;     // metres per second
  float _postSaveMoveDuration = 1.0f;  // seconds
  float _postSaveMoveDurationDeltaTime = 0;
  bool previousIsSaving = false, isSaving = false, justFinishSaving = false;
  bool _isShoot = false;

  bool IsAIControl() const { return _isAIControl; }
  void setIsAIControl(bool value);
  void MoveGKToLeft();
  void MoveGKToRight();
  void setFlyDistance(float distance);
  void reset();
  void moveAfterSave();
  void calculateFlyingDistance();
  void eventShoot();
  void finishShoot(bool, Area) { _isShoot = false; }

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  tc::Routine startRoutineBody();
  tc::Ref<GoalKeeper> _goalKeeper;
  tc::Ref<tc::Animator> _animator;
  tc::Transform* _cachedTrans = nullptr;
  float _sign = 0;
};
