#pragma once
// A second keeper rig that is not drawn and takes no part in physics. It takes
// the keeper's blend values, so its hands show the reach of the save pose for
// the current ball; the keeper times its dive from the length of its state.
#include "platform/scene/Scene.h"

namespace tc {
class Animator;
}

class GoalKeeperClone : public tc::Component {
 public:
  static tc::Ref<GoalKeeperClone> share;

  tc::Ref<tc::GameObject> _pointLeft, _pointRight;  // reach points on the animated hands
  float nearDistanceLeft = 0;
  float nearDistanceRight = 0;

  tc::Animator* animator() const;

 protected:
  void awake() override;
  void fixedUpdate() override;

 private:
  tc::Transform* cacheTrans = nullptr;
};
