#pragma once
// Scrolls the main texture of its renderer's shared material (every object
// drawn with that material moves with it): the offset is the fractional part
// of game time since the game started times the speed, so it repeats exactly.
#include "platform/scene/Scene.h"

class UVScroll : public tc::Component {
 public:
  float scrollSpeedX = 0.1f;  // texture tiles per second; scene values
  float scrollSpeedY = 0.1f;

 protected:
  void start() override;
  void update() override;
};
