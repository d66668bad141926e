#include "game/replay/GoalKeeperRecord.h"

#include <algorithm>

#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/Shoot.h"
#include "game/replay/ShootRecord.h"
#include "game/tuning/NumberFormat.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"

tc::Ref<GoalKeeperRecord> GoalKeeperRecord::share;

namespace {
PositionRotationData local(const tc::GameObject* bone) {
  if (!bone) return {};
  return {bone->transform().localPosition(), bone->transform().localRotation()};
}
}  // namespace

BoneData::BoneData(const tc::GameObject* boneTr1, const tc::GameObject* boneTr2, const tc::GameObject* boneTr3)
    : bone1(local(boneTr1)), bone2(local(boneTr2)), bone3(local(boneTr3)) {}

void GoalKeeperRecord::start() {
  if (GoalKeeper* keeper = GoalKeeper::share.get()) {
    _animatorGK = keeper->animator();
    _transGK = &keeper->transform();
    armLeft = keeper->armLeft;
    armRight = keeper->armRight;
  }
  Shoot::EventDidPrepareNewTurn.add(this, &GoalKeeperRecord::OnPreparedNextTurn);
  Shoot::EventShoot.add(this, &GoalKeeperRecord::OnShoot);
}

void GoalKeeperRecord::onDestroy() {
  Shoot::EventDidPrepareNewTurn.remove(this, &GoalKeeperRecord::OnPreparedNextTurn);
  Shoot::EventShoot.remove(this, &GoalKeeperRecord::OnShoot);
}

int GoalKeeperRecord::recorderFrameCount() const {
  return _animatorGK ? _animatorGK->runtime().recorder().frameCount() : 0;
}

void GoalKeeperRecord::OnPreparedNextTurn() {
  shouldCapture = false;
  if (tc::Animator* a = _animatorGK.get()) {
    a->runtime().stopRecording();
    tc::log::info("End Record time : " + formatPlain(a->runtime().recorderStopTime()));
  }
  StopReplay();
}

void GoalKeeperRecord::OnShoot() {
  if (!_animatorGK || !_transGK) return;
  if (shouldReplay) StopReplay();  // a kick during a replay is recorded, not replayed over
  shouldCapture = true;
  positionGK.clear();
  boneLeftRecord.clear();
  boneRightRecord.clear();
  _deltaTimeRecord.clear();
  _afterBall = 0;
  _animatorGK->runtime().startRecording();
  tc::log::info("Start Record time : " + formatPlain(_animatorGK->runtime().recorderStartTime()));
}

void GoalKeeperRecord::lateUpdate() {
  if (shouldCapture) capture();
  if (shouldReplay) DoReplay();
}

void GoalKeeperRecord::capture() {
  const float dt = tc::Time::deltaTime();
  positionGK.push_back(_transGK->position());
  boneLeftRecord.emplace_back(armLeft.bone1.get(), armLeft.bone2.get(), armLeft.bone3.get());
  boneRightRecord.emplace_back(armRight.bone1.get(), armRight.bone2.get(), armRight.bone3.get());
  _deltaTimeRecord.push_back(dt);
  if (!ShootRecord::share || !ShootRecord::share->shouldCapture) _afterBall += dt;
  if (_afterBall >= kRecordAfterBall || frameCount() >= kMaxFrames || recorderFrameCount() >= kMaxRecorderFrames) {
    shouldCapture = false;
    if (_animatorGK) _animatorGK->runtime().stopRecording();
  }
}

void GoalKeeperRecord::Replay() {
  if (GoalKeeper::share) GoalKeeper::share->setEnabled(false);
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setEnabled(false);
  if (GoalKeeperRootMotion::share) GoalKeeperRootMotion::share->_shouldMove = false;
  shouldCapture = false;
  stopRoutine(_restart);  // a restart still pending from an earlier playback would cut this one
  if (tc::Animator* a = _animatorGK.get(); a && a->runtime().recorder().frameCount() > 0) {
    a->setEnabled(true);
    a->runtime().setPlaybackMode(true);
  }
  shouldReplay = true;
  _timer = 0;
  _index = 0;
}

void GoalKeeperRecord::DoReplay() {
  tc::Animator* a = _animatorGK.get();
  if (a) a->runtime().setPlaybackTime(_timer);
  const size_t i = size_t(_index);
  if (i < positionGK.size() && _transGK) _transGK->setPosition(positionGK[i]);
  if (i < boneLeftRecord.size()) apply(armLeft, boneLeftRecord[i]);
  if (i < boneRightRecord.size()) apply(armRight, boneRightRecord[i]);
  if (i < _deltaTimeRecord.size()) _timer += _deltaTimeRecord[i];
  ++_index;
  // The frame times add up to the recorder's clock only to within a physics
  // step: the last recorded frame ends the playback too.
  const float stop = a ? a->runtime().recorderStopTime() : -1.0f;
  if (_timer >= stop || _index >= frameCount()) {
    _timer = std::min(_timer, std::max(stop, 0.0f));
    StopReplay();
  }
}

void GoalKeeperRecord::apply(const ArmSystem& arm, const BoneData& data) {
  // Only the rotations: the bones' offsets are the rig's and never animate.
  if (tc::GameObject* b = arm.bone1.get()) b->transform().setLocalRotation(data.bone1.rot);
  if (tc::GameObject* b = arm.bone2.get()) b->transform().setLocalRotation(data.bone2.rot);
  if (tc::GameObject* b = arm.bone3.get()) b->transform().setLocalRotation(data.bone3.rot);
}

void GoalKeeperRecord::StopReplay() {
  tc::Animator* a = _animatorGK.get();
  const bool wasPlaying = a && a->runtime().playbackMode();
  if (a) a->runtime().setPlaybackMode(false);
  shouldReplay = false;
  if (GoalKeeper::share) GoalKeeper::share->setEnabled(true);
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setEnabled(true);
  if (GoalKeeperRootMotion::share) GoalKeeperRootMotion::share->_shouldMove = true;
  // Only a state machine that played back has a state to leave; restarting it
  // at every turn would freeze the keeper's colliders for a frame each time.
  if (wasPlaying) {
    stopRoutine(_restart);
    _restart = startRoutine(restartStateMachine());
  }
}

tc::Routine GoalKeeperRecord::restartStateMachine() {
  // Off for a frame and on again: the state machine starts over in its initial state.
  co_await tc::WaitForEndOfFrame{};
  if (_animatorGK) _animatorGK->setEnabled(false);
  co_await tc::WaitForEndOfFrame{};
  if (_animatorGK) _animatorGK->setEnabled(true);
}
