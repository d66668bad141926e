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
  _timeRecord.clear();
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
  _timeRecord.push_back(_animatorGK->runtime().recorderStopTime());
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
  // A restart still pending from an earlier playback would cut this one; its
  // state machine may be off half-way through it.
  stopRoutine(_restart);
  if (tc::Animator* a = _animatorGK.get(); a && a->runtime().recorder().frameCount() > 0) {
    a->setEnabled(true);
    a->runtime().setPlaybackMode(true);
  }
  shouldReplay = true;
  _timer = 0;
  _index = 0;
}

// While the ball is put down frame by frame, the keeper shows the same
// recorded frames; from the ball's release on, the physics steps drive its
// clock by the amounts and in the order the recorder's own clock took them.
bool GoalKeeperRecord::ballReleased() const {
  const ShootRecord* shot = ShootRecord::share.get();
  return !shot || _index >= shot->frameCount();
}

void GoalKeeperRecord::fixedUpdate() {
  if (!shouldReplay || !ballReleased()) return;
  _timer += tc::Time::fixedDeltaTime();
  if (tc::Animator* a = _animatorGK.get()) a->runtime().setPlaybackTime(_timer);
  if (_transGK && !positionGK.empty()) _transGK->setPosition(positionAt(_timer));
}

// The place of the last frame at or before `time`: the keeper's travel is made
// in frame updates, after the steps, so a step sees the frame before's place.
glm::vec3 GoalKeeperRecord::positionAt(float time) const {
  const auto next = std::upper_bound(_timeRecord.begin(), _timeRecord.end(), time);
  return next == _timeRecord.begin() ? positionGK.front() : positionGK[size_t(next - _timeRecord.begin()) - 1];
}

void GoalKeeperRecord::DoReplay() {
  tc::Animator* a = _animatorGK.get();
  if (!ballReleased()) {
    const size_t i = size_t(_index++);
    if (i < _timeRecord.size()) _timer = _timeRecord[i];
    if (a) a->runtime().setPlaybackTime(_timer);
    if (i < positionGK.size() && _transGK) _transGK->setPosition(positionGK[i]);
  } else {
    while (_index < frameCount() && _timeRecord[size_t(_index)] <= _timer) ++_index;
  }
  // The arms of the frame on show.
  const size_t shown = size_t(std::max(_index - 1, 0));
  if (shown < boneLeftRecord.size()) apply(armLeft, boneLeftRecord[shown]);
  if (shown < boneRightRecord.size()) apply(armRight, boneRightRecord[shown]);
  const float stop = a ? a->runtime().recorderStopTime() : -1.0f;
  if (_timer >= stop || frameCount() == 0) {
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
