/*
 * Measures each physics step how far the two reach points stand from this object along x alone;
 * GoalKeeperHorizontalFly plans the body's travel from these distances.
 */
#include "game/keeper/GoalKeeperClone.h"

#include <cmath>

#include "platform/anim/Animator.h"

tc::Ref<GoalKeeperClone> GoalKeeperClone::share;

void GoalKeeperClone::awake() {
  share = this;
  cacheTrans = &transform();
}

tc::Animator* GoalKeeperClone::animator() const { return getComponent<tc::Animator>(); }

void GoalKeeperClone::fixedUpdate() {
  const float x = cacheTrans->position().x;
  if (_pointLeft) nearDistanceLeft = std::abs(_pointLeft->transform().position().x - x);
  if (_pointRight) nearDistanceRight = std::abs(_pointRight->transform().position().x - x);
}
