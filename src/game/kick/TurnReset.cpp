/*
 * Resets the kick controller, slow motion, keepers, judge, wall and cameras through their shared
 * instances, skipping those that are not set, so a scene without a wall or keeper can use it too.
 */
#include "game/kick/TurnReset.h"

#include "game/camera/CameraManager.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/ShootAI.h"
#include "game/kick/SlowMotion.h"
#include "game/wall/Wall.h"

void resetTurn(bool newSpot, bool wall) {
  if (Shoot* s = Shoot::share.get()) {
    if (newSpot)
      s->reset();
    else
      s->reset(s->BallPositionX(), s->BallPositionZ());
  }
  // Also puts the time scale back to 1 and enables SlowMotion again, so a turn started from a
  // pause runs at normal speed.
  if (SlowMotion::share) SlowMotion::share->reset();
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->reset();
  if (GoalKeeper::share) GoalKeeper::share->reset();
  if (GoalDetermine::share) GoalDetermine::share->reset();  // an unfinished kick gets no verdict
  if (Wall::share) {
    Wall::share->setIsWall(wall);
    if (wall && Shoot::share && Shoot::share->_ball) Wall::share->setWall(Shoot::share->_ball->transform().position());
  }
  if (CameraManager::share) CameraManager::share->reset();
}
