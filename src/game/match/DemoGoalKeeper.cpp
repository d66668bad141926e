#include "game/match/DemoGoalKeeper.h"

#include "game/camera/CameraManager.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

void DemoGoalKeeper::takeSides() {
  // Through the keeper tuning panel when the scene has one; without it, what its toggle does.
  if (GKHorizontalFlyDebug::share)
    GKHorizontalFlyDebug::share->OnToggle_BeGoalKeeper(forceGKAtInit);
  else if (GoalKeeperHorizontalFly::share)
    GoalKeeperHorizontalFly::share->setIsAIControl(!forceGKAtInit);
  if (SwitchCamera::share) SwitchCamera::share->OnToggle_BeGoalKeeper(forceGKAtInit);
}

void DemoGoalKeeperTouch::update() {
  GoalKeeperHorizontalFly* fly = GoalKeeperHorizontalFly::share.get();
  // A press on the interface (the panel's own step buttons among it) is the interface's.
  if (!fly || fly->IsAIControl() || !tc::Input::pointerHeld() || tc::ui::pointerConsumed()) return;
  if (tc::Input::pointerPosition().x < float(tc::Input::screenWidth()) * 0.5f)
    fly->MoveGKToLeft();
  else
    fly->MoveGKToRight();
}
