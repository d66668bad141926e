#pragma once
// Frames the goal mouth during a kick: as the ball closes on the goal, the main
// camera narrows its view until the mouth fills a good share of the screen, with
// the posts, the bar and the ball still inside a margin, so the verdict (a glove
// on the ball, the ball in the net) is readable on a phone.
// Under slow motion the ball closes slowly, and so the camera pushes in gently.
// The view stays framed until the next turn's reset puts it back.
#include "platform/scene/Scene.h"

class KickFraming : public tc::Component {
 public:
  float _margin = 0.85f;  // share of the half-view the framed points may use; scene value
  float _fill = 0.4f;     // share of the screen's width the goal mouth fills at most; scene value
  float _minFOV = 14;     // degrees, vertical: the closest the camera frames; scene value

  void eventShoot();
  void eventReset();

 protected:
  void start() override;
  void onDestroy() override;
  void lateUpdate() override;

 private:
  float _startDistance = 0;  // metres from the ball to the goal line at the kick; 0: no kick framed
  float _progress = 0;       // 0 at the kick, 1 with the ball on the line; never falls back
};
