#include "game/kick/DemoShoot.h"

#include "game/core/RunAfter.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/ShootAI.h"
#include "game/kick/TurnReset.h"
#include "game/wall/Wall.h"

tc::Ref<DemoShoot> DemoShoot::share;

tc::Routine DemoShoot::applyInitialLevel() {
  co_await tc::WaitForEndOfFrame{};
  if (GoalKeeperLevel::share) GoalKeeperLevel::share->setLevel(initialGKLevel);
  // The first turn was placed by the kick controller's own start, not by Reset:
  // an authored wall kick stands from that turn on.
  if (_isWallKick) setIsWallKick(true);
}

void DemoShoot::start() {
  // The kick controller's start has placed the first turn: a wall kick shows its
  // wall from the first picture on, not from the second.
  if (_isWallKick) setIsWallKick(true);
  startRoutine(applyInitialLevel());
}

void DemoShoot::Reset(bool shouldRandomNewPos) { resetTurn(shouldRandomNewPos, _isWallKick); }

void DemoShoot::setIsWallKick(bool value) {
  _isWallKick = value;
  if (!Wall::share) return;
  Wall::share->setIsWall(value);
  if (value && Shoot::share && Shoot::share->_ball) Wall::share->setWall(Shoot::share->_ball->transform().position());
}

void AutoResetAfterShootFinish::start() {
  _randomNewPos = true;
  GoalDetermine::EventFinishShoot.add(this, &AutoResetAfterShootFinish::OnShootFinished);
  Shoot::EventDidPrepareNewTurn.add(this, &AutoResetAfterShootFinish::OnNewTurn);
}

void AutoResetAfterShootFinish::onDestroy() {
  GoalDetermine::EventFinishShoot.remove(this, &AutoResetAfterShootFinish::OnShootFinished);
  Shoot::EventDidPrepareNewTurn.remove(this, &AutoResetAfterShootFinish::OnNewTurn);
}

void AutoResetAfterShootFinish::OnShootFinished(bool, Area) {
  RunAfter::runAfter(
      &gameObject(),
      [self = tc::Ref<AutoResetAfterShootFinish>(this)] {
        if (self && DemoShoot::share) DemoShoot::share->Reset(self->_randomNewPos);
      },
      resetAfter);
}

void AutoResetAfterShootFinish::OnNewTurn() { RunAfter::removeTasks(&gameObject()); }
