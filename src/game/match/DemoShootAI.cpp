#include "game/match/DemoShootAI.h"

#include "game/camera/CameraManager.h"
#include "game/core/RunAfter.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/kick/ShootAI.h"
#include "game/replay/RecordDebug.h"

void DemoShootAI::awake() {
  _autoShoot = forceShootByAI;
  Shoot::EventDidPrepareNewTurn.add(this, &DemoShootAI::OnNewTurn);
}

void DemoShootAI::onDestroy() { Shoot::EventDidPrepareNewTurn.remove(this, &DemoShootAI::OnNewTurn); }

tc::Routine DemoShootAI::startRoutineBody() {
  co_await tc::WaitForEndOfFrame{};
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setIsAIControl(true);
  if (ShootAI::shareAI) ShootAI::shareAI->willBeShootByUser = false;  // swipes no longer kick
  if (SwitchCamera::share) SwitchCamera::share->OnToggle_BeGoalKeeper(false);
}

void DemoShootAI::OnNewTurn() {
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
