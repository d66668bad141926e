#include "game/match/DemoGoalKeeper.h"

#include "game/camera/CameraManager.h"
#include "game/core/RunAfter.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/kick/ShootAI.h"
#include "game/replay/RecordDebug.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

void DemoGoalKeeper::awake() {
  _autoShoot = forceGKAtInit;
  Shoot::EventDidPrepareNewTurn.add(this, &DemoGoalKeeper::OnNewTurn);
}

void DemoGoalKeeper::onDestroy() { Shoot::EventDidPrepareNewTurn.remove(this, &DemoGoalKeeper::OnNewTurn); }

tc::Routine DemoGoalKeeper::startRoutineBody() {
  co_await tc::WaitForEndOfFrame{};
  // Through the keeper tuning panel when the scene has one; without it, what its toggle does.
  if (GKHorizontalFlyDebug::share)
    GKHorizontalFlyDebug::share->OnToggle_BeGoalKeeper(forceGKAtInit);
  else if (GoalKeeperHorizontalFly::share)
    GoalKeeperHorizontalFly::share->setIsAIControl(!forceGKAtInit);
  if (SwitchCamera::share) SwitchCamera::share->OnToggle_BeGoalKeeper(forceGKAtInit);
}

void DemoGoalKeeper::OnNewTurn() {
  // A turn started by button within shootAfter must not get the earlier turn's kick too.
  RunAfter::removeTasks(&gameObject());
  if (!_autoShoot) return;
  RunAfter::runAfter(
      &gameObject(),
      [] {
        // The computer does not kick into a replay of the last kick.
        const bool replaying = RecordDebug::share && RecordDebug::share->isReplaying();
        if (ShootAI::shareAI && !replaying) ShootAI::shareAI->shoot();
      },
      shootAfter);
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
