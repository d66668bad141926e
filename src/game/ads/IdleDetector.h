#pragma once
// After 5 s of game time without input, a countdown runs and ends in an
// interstitial; any input starts the idle time over.
#include "platform/scene/Scene.h"

namespace tc {
class Animator;
namespace ui {
class Text;
}
}  // namespace tc

class IdleDetector : public tc::Component {
 public:
  static tc::Ref<IdleDetector> Instance;

  static constexpr float kIdleThreshold = 5.0f;
  static constexpr float kCountdown = 5.75f;
  static constexpr float kFireBelow = 0.5f;

  tc::Ref<tc::Animator> AdTimer;  // its bool "show" shows the countdown display
  tc::Ref<tc::ui::Text> AdTxt;
  float AdTime = kCountdown;

  void ResetIdleState();
  bool isIdle() const { return _isIdle; }
  float idleTime() const { return _idleTime; }

 protected:
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  float _idleTime = 0;
  bool _isIdle = false;
  bool _adDue = false;  // this countdown ends in an interstitial (and so is shown)
};
