/*
 * Each update adds the frame's time to an idle clock; past the threshold a countdown runs too, and
 * its end passes through ResetIdleState, so the cycle begins again. Held input takes the same
 * reset, while an open full-screen ad leaves both clocks where they stand.
 */
#include "game/ads/IdleDetector.h"

#include "game/ads/AdsManagerNEW.h"
#include "game/services/AdsManager.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"

tc::Ref<IdleDetector> IdleDetector::Instance;

void IdleDetector::start() { Instance = this; }

void IdleDetector::onDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void IdleDetector::ResetIdleState() {
  _isIdle = false;
  _idleTime = 0;
  AdTime = kCountdown;
  _adDue = false;
  if (AdTimer) AdTimer->setBool("show", false);
}

void IdleDetector::update() {
  // A full-screen ad on screen is not the player being idle.
  if (AdsManagerNEW::Instance && AdsManagerNEW::Instance->fullScreenAdOpen()) return;
  if (tc::Input::anyHeld()) {
    ResetIdleState();
    return;
  }
  const float dt = tc::Time::deltaTime();
  _idleTime += dt;
  if (_idleTime >= kIdleThreshold && !_isIdle) {
    // One condition decides both: the countdown shows exactly when it ends in an ad.
    _adDue = AdsManager::RemoteGate("idle_ad");
    if (_adDue && AdTimer) AdTimer->setBool("show", true);
    _isIdle = true;
  }
  if (!_isIdle) return;
  // From 5.75 the text starts at 5, as the fraction is cut off, and the end comes about 5.25 s
  // later.
  AdTime -= dt;
  if (AdTxt) AdTxt->text = std::to_string(int(AdTime));
  if (AdTime < kFireBelow) {
    // The reset clears _adDue, so it is copied first.
    const bool request = _adDue;
    ResetIdleState();
    if (request && AdsManagerNEW::Instance) AdsManagerNEW::Instance->ShowInterstitialAd();
  }
}
