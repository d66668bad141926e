#pragma once
// The computer goalkeeper: stands on the bisector of the posts before each kick,
// reads the predicted crossing point every physics step of a shot, feeds the
// save blend values to its state machine, times the dive from its reaction
// window, pulls both hands toward the ball with IK, and announces touches.
#include <string_view>

#include "game/core/Area.h"
#include "game/core/Country.h"
#include "game/core/GameEvent.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Scene.h"

// The keeper's base-layer states that read the shot, and the two dives.
inline bool isStepState(std::string_view s) { return s == "idle" || s == "move left" || s == "move right"; }
inline bool isSaveState(std::string_view s) { return s == "save" || s == "save center"; }

// The three bone objects of one keeper arm.
struct ArmSystem {
  tc::Ref<tc::GameObject> bone1, bone2, bone3;
};

class GoalKeeper : public tc::Component {
 public:
  static tc::Ref<GoalKeeper> share;
  static tc::StaticEvent<> EventBallHitGK;

  tc::Ref<tc::GameObject> _ball;
  tc::Ref<tc::GameObject> _ballTarget;
  tc::Ref<tc::Animator> _animatorSave;  // the clone's
  tc::Transform* _cachedTrans = nullptr;
  float _weight = 1.0f;
  tc::AnimationCurve freeHitWeight;   // hand weight by the save's normalised time; scene value
  tc::AnimationCurve distanceWeight;  // hand weight by the ball's remaining z distance; scene value
  ArmSystem armLeft, armRight;
  bool isEvaluateTarget = true;
  bool updateParams = true;
  bool _updateDirection = false;
  float _direction = 0;  // 0 far toward -x, 0.5 straight at the keeper, 1 far toward +x
  float _distance = 0;
  float _height = 0;
  float _minDistance = 0.4f;
  float _maxDistance = 2.4f;
  float _minHeight = 0.3f;
  float _maxHeight = 1.8f;
  float _predictFactor = 2.0f;
  float _delayFactor = 1.0f;
  float _goalKeeperZ = -0.5f;
  float _jumpDuration = 1.0f;  // seconds
  float _speedBall = 0;
  float _timeLeftForBallToReachEndPoint = 0;
  float hitWeight = 0;
  bool _isJumped = false;
  bool _isShootEnd = false;
  int _isTouchedTheBall = 1;

  void reset();
  void evaluateTarget();
  void onAnimEnd_Idle() { reset(); }
  void eventShootBegin();
  void eventShootFinish(bool isGoal, Area area);
  // A contact of any part of the keeper's body (algorithm K); its colliders sit on
  // bones below this object and hand their contacts on through GoalKeeperBodyPart.
  void onBodyCollision(const tc::Collision& collision);

  tc::Animator* animator() const { return _animator.get(); }

 protected:
  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(const tc::Collision& collision) override;
  void onDestroy() override;

 private:
  void place();
  void feedParameters();
  void checkJump();
  void dive();
  float handWeight() const;
  void onIK(tc::IKGoals& goals);

  tc::Ref<tc::Animator> _animator;
  float _startTime = 0;
};
