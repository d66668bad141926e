#pragma once
// A short notice (no video ready, reward granted): each time its object is
// shown it stays for `seconds` of real time, then hides itself.
#include "platform/scene/Scene.h"

class AdNotice : public tc::Component {
 public:
  float seconds = 2;

 protected:
  void onEnable() override;

 private:
  tc::Routine hideLater();
  uint64_t _routine = 0;
};
