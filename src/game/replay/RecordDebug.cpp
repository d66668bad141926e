#include "game/replay/RecordDebug.h"

#include "game/camera/CameraManager.h"
#include "game/camera/KickFraming.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/kick/SlowMotion.h"
#include "game/replay/GoalKeeperRecord.h"
#include "game/replay/ReplaySound.h"
#include "game/replay/ShootRecord.h"
#include "platform/log/Log.h"

tc::Ref<RecordDebug> RecordDebug::share;

void RecordDebug::start() {
  Shoot::EventShoot.add(this, &RecordDebug::OnShoot);
  Shoot::EventDidPrepareNewTurn.add(this, &RecordDebug::OnPreparedNextTurn);
}

void RecordDebug::onDestroy() {
  Shoot::EventShoot.remove(this, &RecordDebug::OnShoot);
  Shoot::EventDidPrepareNewTurn.remove(this, &RecordDebug::OnPreparedNextTurn);
}

bool RecordDebug::canReplay() {
  const ShootRecord* shot = ShootRecord::share.get();
  if (!shot || !shot->hasRecording() || shot->shouldCapture || !Shoot::share) return false;
  // A kick still waiting for its verdict is not over: replaying it now would
  // take its verdict away (the new placement disarms the judge).
  return !GoalDetermine::share || !GoalDetermine::share->_goalCheck;
}

void RecordDebug::Replay() {
  // The practice loop re-places the ball; a scene without it has no replay.
  // Before any kick the recorded spot is nothing (the origin, on the goal line).
  DemoShoot* demo = DemoShoot::share.get();
  Shoot* kick = Shoot::share.get();
  if (!demo || !canReplay()) return;
  if (!_replaying) {
    _returnX = kick->BallPositionX();
    _returnZ = kick->BallPositionZ();
  }
  const glm::vec3 spot = ShootRecord::share->posBallReplay;
  kick->setBallPositionX(spot.x);
  kick->setBallPositionZ(spot.z);
  _placing = true;
  demo->Reset(false);  // the turn-prepared event ends any earlier playback
  _placing = false;
  kick->_isShooting = false;  // the replayed ball is not the player's to kick
  _replaying = true;
  _playing = false;
  stopRoutine(_pending);
  _pending = startRoutine(startAfterDelay());
}

tc::Routine RecordDebug::startAfterDelay() {
  co_await tc::WaitForSeconds{replayDelay};
  // The camera flies and frames the goal as it did for the kick.
  if (CameraManager* cameras = CameraManager::share.get()) {
    cameras->MoveCameraWhenShoot();
    if (KickFraming* framing = cameras->getComponent<KickFraming>()) framing->eventShoot();
  }
  if (ShootRecord* shot = ShootRecord::share.get()) {
    shot->shouldReplay = true;
    // Slow motion starts where it did: the replayed ball reaches its range on the same frame.
    if (SlowMotion::share && shot->slowMotionAtKick()) SlowMotion::share->_slowMotion = true;
  }
  if (GoalKeeperRecord::share) GoalKeeperRecord::share->Replay();
  if (ReplaySound::share) ReplaySound::share->Replay();
  _playing = true;
  _tail = 0;
  tc::log::info("Replay of the last kick");
}

void RecordDebug::StopReplay() {
  if (ShootRecord::share) ShootRecord::share->shouldReplay = false;
  if (GoalKeeperRecord::share) GoalKeeperRecord::share->StopReplay();
  if (_replaying) end(true);
}

void RecordDebug::lateUpdate() {
  if (!_playing) return;
  const bool ball = ShootRecord::share && ShootRecord::share->shouldReplay;
  const bool keeper = GoalKeeperRecord::share && GoalKeeperRecord::share->shouldReplay;
  if (ball || keeper) return;
  _tail += tc::Time::unscaledDeltaTime();
  if (_tail >= replayTail) end(true);
}

void RecordDebug::end(bool giveTurnBack) {
  if (_playing) tc::log::info("Replay over");
  stopRoutine(_pending);
  _pending = 0;
  _replaying = false;
  _playing = false;
  if (ReplaySound::share) ReplaySound::share->StopReplay();
  Shoot* kick = Shoot::share.get();
  DemoShoot* demo = DemoShoot::share.get();
  if (!giveTurnBack || !kick || !demo) return;
  kick->setBallPositionX(_returnX);
  kick->setBallPositionZ(_returnZ);
  _placing = true;
  demo->Reset(false);
  _placing = false;
}

void RecordDebug::OnShoot() {
  if (_replaying) end(false);  // a kick (a driver's) ends the replay; it is the next one recorded
}

void RecordDebug::OnPreparedNextTurn() {
  if (_replaying && !_placing) end(false);  // someone else started a turn: that one stands
}
