#pragma once
// A message that pops up when its object is shown and hides itself after a
// while of real time (so it also goes while the game is frozen). Showing it
// again starts it over.
#include "platform/scene/Scene.h"

class TimedNotice : public tc::Component {
 public:
  float seconds = 1.5f;  // real time on screen
  float popSeconds = 0.15f;

 protected:
  void onEnable() override;
  void update() override;

 private:
  tc::Routine hideLater();
  uint64_t _routine = 0;
  float _shown = 0;  // real seconds since shown
};
