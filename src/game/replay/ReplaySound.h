#pragma once
// The sounds of the last kick that the replay cannot make again by itself: the
// kick, the keeper's touch and the verdict (the replayed ball is not judged).
// Each is kept with the frame of the kick it came in and played at that frame
// of the replay, which shows one recorded frame per displayed frame.
#include <vector>

#include "game/core/Area.h"
#include "platform/scene/Scene.h"

class ReplaySound : public tc::Component {
 public:
  enum class Cue { Kick, KeeperTouch, Verdict };
  struct Entry {
    int frame = 0;  // frames after the kick's
    Cue cue = Cue::Kick;
    bool isGoal = false;
    Area area = Area::None;
  };

  static tc::Ref<ReplaySound> share;
  static constexpr int kMaxEntries = 16;

  void OnShoot();
  void OnBallHitGK();
  void OnFinishShoot(bool isGoal, Area area);
  void OnPreparedNextTurn();
  void Replay();
  void StopReplay() { _playing = false; }

  const std::vector<Entry>& entries() const { return _entries; }
  bool playing() const { return _playing; }

 protected:
  void awake() override { share = this; }
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void add(Entry e);

  std::vector<Entry> _entries;
  bool _recording = false;
  bool _playing = false;
  int _frame = 0;  // frames since the kick, or since the replay started
  size_t _next = 0;
};
