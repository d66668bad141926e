#include "game/match/DemoAutoKick.h"

#include "game/core/RunAfter.h"
#include "game/kick/ShootAI.h"
#include "game/replay/RecordDebug.h"

void DemoAutoKick::awake() {
  _autoShoot = autoShootAtStart();
  Shoot::EventDidPrepareNewTurn.add(this, &DemoAutoKick::OnNewTurn);
}

void DemoAutoKick::onDestroy() { Shoot::EventDidPrepareNewTurn.remove(this, &DemoAutoKick::OnNewTurn); }

tc::Routine DemoAutoKick::startRoutineBody() {
  co_await tc::WaitForEndOfFrame{};
  takeSides();
}

void DemoAutoKick::OnNewTurn() {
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
