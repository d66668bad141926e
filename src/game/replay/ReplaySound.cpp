/*
 * Logs the sound cues of a live kick by frame number, then plays them back against a fresh count.
 * The match events fill _entries while _recording is set; Replay rewinds _frame and _next, and
 * lateUpdate sends each due cue to SimpleSoundLogic's static players. Both phases share _frame, so
 * starting one ends the other.
 */
#include "game/replay/ReplaySound.h"

#include "game/keeper/GoalKeeper.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/sound/SimpleSoundLogic.h"

tc::Ref<ReplaySound> ReplaySound::share;

void ReplaySound::start() {
  Shoot::EventShoot.add(this, &ReplaySound::OnShoot);
  Shoot::EventDidPrepareNewTurn.add(this, &ReplaySound::OnPreparedNextTurn);
  GoalKeeper::EventBallHitGK.add(this, &ReplaySound::OnBallHitGK);
  GoalDetermine::EventFinishShoot.add(this, &ReplaySound::OnFinishShoot);
}

void ReplaySound::onDestroy() {
  Shoot::EventShoot.remove(this, &ReplaySound::OnShoot);
  Shoot::EventDidPrepareNewTurn.remove(this, &ReplaySound::OnPreparedNextTurn);
  GoalKeeper::EventBallHitGK.remove(this, &ReplaySound::OnBallHitGK);
  GoalDetermine::EventFinishShoot.remove(this, &ReplaySound::OnFinishShoot);
}

void ReplaySound::OnShoot() {
  _playing = false;
  _entries.clear();
  _recording = true;
  _frame = 0;
  add({0, Cue::Kick});
}

void ReplaySound::OnBallHitGK() { add({_frame, Cue::KeeperTouch}); }

void ReplaySound::OnFinishShoot(bool isGoal, Area area) {
  add({_frame, Cue::Verdict, isGoal, area});
  _recording = false;  // nothing after the verdict belongs to the kick
}

void ReplaySound::OnPreparedNextTurn() {
  _recording = false;
  _playing = false;
}

void ReplaySound::add(Entry e) {
  // Touches and verdicts that come while a replay runs are dropped here, so playback never adds to
  // the list it reads.
  if (_recording && int(_entries.size()) < kMaxEntries) _entries.push_back(e);
}

void ReplaySound::Replay() {
  _recording = false;
  _playing = true;
  _frame = 0;
  _next = 0;
}

void ReplaySound::lateUpdate() {
  if (_playing) {
    // Entries were appended in frame order, so the walk can stop at the first later one; cues of
    // the same frame sound together.
    for (; _next < _entries.size() && _entries[_next].frame <= _frame; ++_next) {
      const Entry& e = _entries[_next];
      switch (e.cue) {
        case Cue::Kick:
          SimpleSoundLogic::playKick();
          break;
        case Cue::KeeperTouch:
          SimpleSoundLogic::playKeeperTouch();
          break;
        case Cue::Verdict:
          SimpleSoundLogic::playVerdict(e.isGoal, e.area);
          break;
      }
    }
    if (_next >= _entries.size()) _playing = false;
  }
  // Counted after playback, so the first update of a replay still sees frame 0 and sounds the
  // kick.
  if (_recording || _playing) ++_frame;
}
