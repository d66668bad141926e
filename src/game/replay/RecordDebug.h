#pragma once
// The replay of the last kick as the practice loop plays it: the ball goes back
// to the recorded spot, and a second later the camera flies, the ball and the
// keeper move as they did and the kick's sounds come again. While it plays the
// ball cannot be kicked; when it has played out, the turn that was waiting
// comes back. Replay and StopReplay are the two buttons' handlers.
#include "game/core/Area.h"
#include "platform/scene/Scene.h"

class RecordDebug : public tc::Component {
 public:
  static tc::Ref<RecordDebug> share;

  float replayDelay = 1.0f;  // game seconds from the ball's return to the spot to the replay
  float replayTail = 1.0f;   // real seconds the picture holds after both playbacks end

  void Replay();
  void StopReplay();
  // From Replay until the replay has played out or was stopped.
  bool isReplaying() const { return _replaying; }
  // Whether there is a kick to replay: recorded and judged.
  static bool canReplay();

  void OnShoot();
  void OnPreparedNextTurn();

 protected:
  void awake() override { share = this; }
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  tc::Routine startAfterDelay();
  void end(bool giveTurnBack);

  bool _replaying = false;
  bool _playing = false;  // past the delay: the playbacks run
  bool _placing = false;  // our own turn placement is under way
  float _tail = 0;
  float _returnX = 0, _returnZ = 0;  // the spot of the turn the replay interrupted
  uint64_t _pending = 0;
};
