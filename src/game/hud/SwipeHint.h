#pragma once
// The first-kick hint: on the first turn of a fresh install an animated finger
// swipes from the ball up through the goal, then drags aside to show after-touch.
// It goes away with the first kick, and comes back whenever a swipe ends without
// a kick (released below the goal on screen), so a player never stays stuck.
#include "platform/scene/Scene.h"

namespace tc::ui {
class Image;
class RectTransform;
class Text;
}  // namespace tc::ui

class SwipeHint : public tc::Component {
 public:
  // Scene values.
  tc::Ref<tc::ui::RectTransform> _root;    // stretched over the canvas; hidden with the hint
  tc::Ref<tc::ui::RectTransform> _finger;  // its pivot is the fingertip
  tc::Ref<tc::ui::Image> _fingerImage;
  tc::Ref<tc::ui::Text> _label;
  float _swipeTime = 0.75f;  // real seconds from the ball to the goal
  float _dragTime = 0.6f;    // real seconds of the after-touch drag
  float _restTime = 0.5f;    // real seconds between two showings
  float _drag = 110;         // canvas units the after-touch drag moves aside

  // Wanted on screen: it shows while the player is the one to kick.
  bool showing() const { return _showing; }
  void showHint();
  void hideHint();

  void eventDidPrepareNewTurn();
  void eventShoot();

 protected:
  void start() override;
  void onDestroy() override;
  void update() override;

 private:
  bool playerKicksNow() const;
  bool _showing = false;
  bool _kickedThisTurn = false;
  bool _pressed = false;  // a press began while the player could kick
  glm::vec2 _pressAt{0};  // pixels
  float _age = 0;         // real seconds into the current showing
};
