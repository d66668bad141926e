#include "game/hud/SwipeHint.h"

#include <algorithm>
#include <cmath>

#include "game/camera/CameraManager.h"
#include "game/core/Pitch.h"
#include "game/kick/Shoot.h"
#include "game/kick/ShootAI.h"
#include "game/progress/Progress.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"

void SwipeHint::start() {
  Shoot::EventDidPrepareNewTurn.add(this, &SwipeHint::eventDidPrepareNewTurn);
  Shoot::EventShoot.add(this, &SwipeHint::eventShoot);
  hideHint();
  eventDidPrepareNewTurn();  // the first turn may have been placed before this started
}

void SwipeHint::onDestroy() {
  Shoot::EventDidPrepareNewTurn.remove(this, &SwipeHint::eventDidPrepareNewTurn);
  Shoot::EventShoot.remove(this, &SwipeHint::eventShoot);
}

bool SwipeHint::playerKicksNow() const {
  if (!Shoot::share || Shoot::share->_isShoot) return false;
  if (ShootAI::shareAI && !ShootAI::shareAI->willBeShootByUser) return false;
  // In goal the player watches the computer kick from behind the goal.
  return !SwitchCamera::share || SwitchCamera::share->IsFront();
}

void SwipeHint::eventDidPrepareNewTurn() {
  _kickedThisTurn = false;
  _pressed = false;
  if (!progress::swipeHintLearned())
    showHint();
  else
    hideHint();
}

void SwipeHint::eventShoot() {
  _kickedThisTurn = true;
  // Only a finger kicks after a press this component saw; the computer's kicks do not teach.
  if (_pressed) progress::learnSwipeHint();
  hideHint();
}

void SwipeHint::showHint() {
  _showing = true;
  _age = 0;
}

void SwipeHint::hideHint() {
  _showing = false;
  if (_root) _root->gameObject().setActive(false);
}

void SwipeHint::update() {
  // A swipe let go without a kick: show the way again.
  if (tc::Input::pointerDown() && playerKicksNow()) {
    _pressed = true;
    _pressAt = tc::Input::pointerPosition();
  }
  if (tc::Input::pointerUp() && _pressed) {
    _pressed = false;
    const bool swiped = glm::distance(tc::Input::pointerPosition(), _pressAt) > 20;
    if (swiped && !_kickedThisTurn && playerKicksNow()) showHint();
  }

  // Wanted, but only while the player is the one to kick (not in goal, not the computer's turn).
  const bool visible = _showing && playerKicksNow();
  if (_root && _root->gameObject().activeSelf() != visible) _root->gameObject().setActive(visible);
  if (!visible || !_finger) return;
  const tc::Camera* cam = tc::Camera::main();
  const tc::ui::Canvas* canvas = _finger->canvas();
  if (!cam || !canvas) return;
  const float ppu = std::max(0.01f, _finger->pixelsPerUnit());
  // The path in canvas units, from the screen points of the ball and the goal's middle.
  auto toCanvas = [&](glm::vec3 world) {
    const glm::vec3 s = cam->worldToScreenPoint(world);
    return glm::vec2(s.x, s.y) / ppu;
  };
  const glm::vec2 ball = toCanvas(Shoot::share->transform().position());
  const glm::vec2 goal = toCanvas({0, pitch::kBarHeight * 0.6f, 0});
  const float cycle = _swipeTime + _dragTime + _restTime;
  const float t = std::fmod(_age, cycle);
  glm::vec2 at = ball;
  float alpha = 1;
  const char* label = "SWIPE UP TO SHOOT";
  if (t < _swipeTime) {
    at = glm::mix(ball, goal, tc::ease01(tc::Ease::EaseInOutSine, t / _swipeTime));
  } else if (t < _swipeTime + _dragTime) {
    at = goal + glm::vec2(_drag * tc::ease01(tc::Ease::EaseInOutSine, (t - _swipeTime) / _dragTime), 0);
    label = "KEEP DRAGGING TO BEND IT";
  } else {
    at = goal + glm::vec2(_drag, 0);
    alpha = 1 - (t - _swipeTime - _dragTime) / _restTime;
    label = "KEEP DRAGGING TO BEND IT";
  }
  _finger->anchorMin = _finger->anchorMax = glm::vec2(0);
  _finger->anchoredPosition = at;
  if (_fingerImage) _fingerImage->color.a = alpha;
  if (_label) _label->text = label;
  _age += tc::Time::unscaledDeltaTime();
}
