#pragma once
// Keeps a marker where the ball's straight-line course crosses the keeper's
// plane, so the keeper can move toward where the ball is heading.
#include "game/core/Area.h"
#include "platform/scene/Scene.h"

namespace tc {
class Rigidbody;
}

class BallTarget : public tc::Component {
 public:
  static tc::Ref<BallTarget> share;

  // Scene values.
  tc::Ref<tc::GameObject> _ball;
  tc::Ref<tc::GameObject> _ballTarget;
  tc::Ref<tc::GameObject> _ballTargetPrevious;
  tc::Ref<tc::GameObject> _endPoint;  // the target plane: through it, its up axis as normal

  glm::vec3 _previousPos{0};
  tc::Ref<tc::Rigidbody> _ballRigidBody;
  bool _isShoot = false;

  void event_shoot();
  void shootFinish(bool isGoal, Area area);

 protected:
  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onDestroy() override;
};
