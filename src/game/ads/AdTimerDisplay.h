#pragma once
// The idle timer's countdown display: its panel shows while the timer's
// animator has "show" set.
#include "platform/scene/Scene.h"

namespace tc {
class Animator;
}

class AdTimerDisplay : public tc::Component {
 public:
  tc::Ref<tc::Animator> timer;
  tc::Ref<tc::GameObject> panel;

 protected:
  void lateUpdate() override;
};
