#pragma once
// Seen from the kicker's side, a wall player standing in front of the keeper
// turns see-through (lighter than the back view's see-through), so the player
// can read where the keeper stands. Players clear of the keeper stay solid.
#include <vector>

#include "platform/scene/Scene.h"

class WallKeeperReveal : public tc::Component {
 public:
  float _alpha = 0.6f;  // of a player in front of the keeper; scene value

  // Whether this wall player is see-through now.
  bool revealing(const tc::GameObject& player) const;

 protected:
  void lateUpdate() override;

 private:
  std::vector<tc::Ref<tc::GameObject>> _revealing;
};
