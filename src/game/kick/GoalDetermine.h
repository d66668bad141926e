#pragma once
// The goal judge: armed by the kick, it watches the ball every frame and gives
// exactly one verdict per armed kick, a goal with its area or a miss. A goal
// also shows the goal icon at the point of entry and flashes the critical areas.
#include <memory>

#include "game/core/Area.h"
#include "platform/events/Events.h"
#include "platform/scene/Scene.h"

namespace tc {
class MeshRenderer;
class Material;
class Texture;
}  // namespace tc

class GoalDetermine : public tc::Component {
 public:
  static tc::Ref<GoalDetermine> share;
  // Starts without listeners; raised only when it has one.
  static tc::StaticEvent<bool, Area> EventFinishShoot;

  tc::Ref<tc::GameObject> _goalSuccessIcon;
  bool _goalCheck = false;
  tc::Ref<tc::GameObject> _ball;
  // Goal box markers: left and right x, top y, goal-line z, back-of-net z.
  tc::Ref<tc::GameObject> _pointLeft, _pointRight, _pointUp, _pointDown, _pointBack;
  tc::Ref<tc::MeshRenderer> _areaTop, _areaCornerLeft, _areaCornerRight, _areaLeft, _areaRight;
  tc::Ref<tc::MeshRenderer> _effectTop, _effectLeft, _effectCornerLeft, _effectCornerRight, _effectRight;
  std::shared_ptr<tc::Material> _matCenter;
  std::shared_ptr<tc::Texture> _centerNormal, _centerCritical;
  Area _poleArea = Area::None;
  glm::vec3 _contactPointWithPole{0};
  glm::vec3 _posPrev{0}, _posCur{0};
  float _count1 = 0, _count2 = 0, _count3 = 0;  // the miss timers, game seconds
  // The ball is moving forward while it gets this much nearer the goal (metres)
  // within the miss timer's second; `_progressZ` is where it last did. Slower
  // than this, a ball short of the line never gets there.
  static constexpr float kForwardProgress = 0.2f;
  float _progressZ = 0;
  float _distance = 0;

  void eventShoot();
  void hitPole(Area poleArea, glm::vec3 contactPoint);
  void reset() { _goalCheck = false; }
  void flashingHighScoreAreas();
  void setGoalSuccesIcon(Area area, glm::vec3 position);
  void onUpdateFlashing(float v);
  void completeFlashing();
  void onUpdateColor(float v);
  void complete1();
  void animationFinished();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void finish(bool isGoal, Area area);
  void setTintAlpha(tc::MeshRenderer* renderer, float alpha);
  void setOverlaysEnabled(bool enabled);
};

// Sits on each post and on the bar: reports the ball's touches to the judge.
class Pole : public tc::Component {
 public:
  Area _myPole = Area::None;  // scene value

 protected:
  void onCollisionEnter(const tc::Collision& collision) override;
};
