/*
 * Each enable replaces any countdown still running, so a notice shown again stays its full time.
 */
#include "game/ads/AdNotice.h"

void AdNotice::onEnable() {
  if (_routine) stopRoutine(_routine);
  _routine = startRoutine(hideLater());
}

tc::Routine AdNotice::hideLater() {
  co_await tc::WaitForSecondsRealtime{seconds};
  _routine = 0;
  gameObject().setActive(false);
}
