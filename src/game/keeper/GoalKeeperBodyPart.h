#pragma once
// Sits on each collider of the keeper's body. Contacts are reported to the
// collider's own object, a bone deep below the keeper; this hands them on.
#include "platform/scene/Scene.h"

class GoalKeeper;

class GoalKeeperBodyPart : public tc::Component {
 public:
  tc::Ref<GoalKeeper> keeper;  // scene value; when unset, the GoalKeeper above this object

 protected:
  void awake() override;
  void onCollisionEnter(const tc::Collision& collision) override;
};
