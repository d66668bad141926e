/*
 * Looks up its keeper once on waking, and drops contacts when there is none.
 */
#include "game/keeper/GoalKeeperBodyPart.h"

#include "game/keeper/GoalKeeper.h"

void GoalKeeperBodyPart::awake() {
  if (!keeper) keeper = gameObject().getComponentInParent<GoalKeeper>();
}

void GoalKeeperBodyPart::onCollisionEnter(const tc::Collision& collision) {
  if (keeper) keeper->onBodyCollision(collision);
}
