/*
 * Connects the panel's controls to the shared GoalKeeperHorizontalFly in both directions. Slider,
 * toggle and button handlers write to it or call it, while its two static events come back to
 * refresh the widgets. The subscriptions made in awake are undone in onDestroy, so no event
 * reaches a panel that is gone. Widgets and the dive object are checked before use.
 */
#include "game/tuning/GKHorizontalFlyDebug.h"

#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/tuning/NumberFormat.h"

tc::Ref<GKHorizontalFlyDebug> GKHorizontalFlyDebug::share;

namespace {
// A button left unset in the scene is skipped.
void show(const tc::Ref<tc::ui::Button>& b, bool on) {
  if (b) b->gameObject().setActive(on);
}
}  // namespace

void GKHorizontalFlyDebug::awake() {
  share = this;
  GoalKeeperHorizontalFly::EventChangeFlyDistance.add(this, &GKHorizontalFlyDebug::OnChangeFlyDistance);
  GoalKeeperHorizontalFly::EventChangeIsAIControl.add(this, &GKHorizontalFlyDebug::OnChangeIsAIControl);
}

void GKHorizontalFlyDebug::onDestroy() {
  GoalKeeperHorizontalFly::EventChangeFlyDistance.remove(this, &GKHorizontalFlyDebug::OnChangeFlyDistance);
  GoalKeeperHorizontalFly::EventChangeIsAIControl.remove(this, &GKHorizontalFlyDebug::OnChangeIsAIControl);
}

void GKHorizontalFlyDebug::OnChangeIsAIControl(bool aiControl) {
  show(_buttonGKLeft, !aiControl);
  show(_buttonGKRight, !aiControl);
  show(_buttonShoot, aiControl);
}

void GKHorizontalFlyDebug::OnChangeFlyDistance(float d) {
  if (_sliderGKDeltaDistance) _sliderGKDeltaDistance->setValueWithoutNotify(d);
  if (_labelGKDeltaDistance && GoalKeeperHorizontalFly::share)
    _labelGKDeltaDistance->text = formatPlain(GoalKeeperHorizontalFly::share->_deltaDistance);
}

// The switch is the inverse of AI control: on hands the keeper to the player. The buttons are
// swapped in OnChangeIsAIControl, not here.
void GKHorizontalFlyDebug::OnToggle_BeGoalKeeper(bool on) {
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setIsAIControl(!on);
}

// Stretches the slider's 0..1 to a reach of 0..4, so 0.25 stores 1 and the label shows "1".
void GKHorizontalFlyDebug::onValueChange_GKDeltaDistance(float v) {
  GoalKeeperHorizontalFly* fly = GoalKeeperHorizontalFly::share.get();
  if (!fly) return;
  fly->_deltaDistance = 4 * v;
  if (_labelGKDeltaDistance) _labelGKDeltaDistance->text = formatPlain(fly->_deltaDistance);
}

void GKHorizontalFlyDebug::OnClick_GKMoveLeft() {
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->MoveGKToLeft();
}

void GKHorizontalFlyDebug::OnClick_GKMoveRight() {
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->MoveGKToRight();
}
