/*
 * Gives the goal to the computer keeper, turns off the player's swipes and sets the camera, each
 * only where its shared instance exists.
 */
#include "game/match/DemoShootAI.h"

#include "game/camera/CameraManager.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/kick/ShootAI.h"

void DemoShootAI::takeSides() {
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setIsAIControl(true);
  if (ShootAI::shareAI) ShootAI::shareAI->willBeShootByUser = false;  // swipes no longer kick
  if (SwitchCamera::share) SwitchCamera::share->OnToggle_BeGoalKeeper(false);
}
