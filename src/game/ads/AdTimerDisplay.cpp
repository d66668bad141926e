/*
 * Copies the flag onto the panel, skipped while either reference is missing.
 */
#include "game/ads/AdTimerDisplay.h"

#include "platform/anim/Animator.h"

void AdTimerDisplay::lateUpdate() {
  if (timer && panel) panel->setActive(timer->getBool("show"));
}
