#pragma once
// The kick controller on the ball: places the ball for each turn, turns a swipe
// into the launch velocity, lets the player bend the ball in flight
// (after-touch), holds its forward speed during the flight, and ends its control
// at a tagged contact or the verdict.
//
// World: y up, the goal mouth around the origin, kicks from -z toward +z.
// Lengths in metres, speeds in metres per second, screen values in pixels.
#include <cstdint>

#include <glm/glm.hpp>

#include "game/core/Area.h"
#include "game/core/GameEvent.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace tc {
class Camera;
class TrailRenderer;
// Event traces show a contact by the other object's tag.
void appendJson(std::string& out, const Collision& c);
}  // namespace tc

class Shoot : public tc::Component {
 public:
  static tc::Ref<Shoot> share;
  static tc::StaticEvent<> EventShoot;
  static tc::StaticEvent<float> EventChangeSpeedZ;
  static tc::StaticEvent<float> EventChangeBallZ;
  static tc::StaticEvent<float> EventChangeBallX;
  static tc::StaticEvent<float> EventChangeBallLimit;
  static tc::StaticEvent<const tc::Collision&> EventOnCollisionEnter;
  static tc::StaticEvent<> EventDidPrepareNewTurn;

  float _ballControlLimit = 0;  // after-touch ends once the ball's z reaches -this; scene value
  tc::Ref<tc::GameObject> _ballTarget;
  glm::vec3 beginPos{0};
  bool _isShoot = false;
  float minDistance = 100;
  tc::Ref<tc::Rigidbody> _ball;
  float factorUp = 0.012f;
  float factorDown = 0.003f;
  float factorLeftRight = 0.025f;
  float factorLeftRightMultiply = 0.8f;
  float _zVelocity = 24;
  tc::Ref<tc::Camera> _mainCam;
  static constexpr float factorUpConstant = 16.32f;
  static constexpr float factorDownConstant = 5.76f;
  static constexpr float factorLeftRightConstant = 15.04f;
  tc::Ref<tc::GameObject> _ballShadow;
  float _speedMin = 18;
  float _speedMax = 30;
  float _distanceMinZ = 16.5f;
  float _distanceMaxZ = 35;
  float _distanceMinX = -25;
  float _distanceMaxX = 25;
  bool _isShooting = false;
  bool _canControlBall = false;
  tc::Transform* _cachedTrans = nullptr;
  bool _enableTouch = false;
  float screenWidth = 0;
  float screenHeight = 0;
  glm::vec3 _prePos{0};
  glm::vec3 _curPos{0};
  tc::Transform* _ballParent = nullptr;
  tc::RaycastHit _hit;
  bool _isInTutorial = false;
  float _ballPostitionZ = -22;
  float _ballPostitionX = 0;
  tc::Ref<tc::TrailRenderer> _effect;
  // What swipe rays may hit: the ball and the aim surface (scene value).
  uint32_t _swipeRayMask = ~0u;

  float BallPositionX() const { return _ballPostitionX; }
  void setBallPositionX(float x) { _ballPostitionX = x; }
  float BallPositionZ() const { return _ballPostitionZ; }
  void setBallPositionZ(float z) { _ballPostitionZ = z; }

  virtual void goalEvent(bool isGoal, Area area);
  virtual void reset();
  virtual void reset(float x, float z);
  void enableTouch() { _enableTouch = true; }
  void disableTouch();
  void enableEffect();
  void calculateFactors();
  void mouseBegin(glm::vec3 pos);
  void mouseMove(glm::vec3 pos);
  // The flight's forward-speed hold: the ball's velocity along the ball frame's
  // forward axis set to `speed` (m/s), the other two components kept.
  void holdForwardSpeed(float speed);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void onCollisionEnter(const tc::Collision& collision) override;
  void onDestroy() override;

  // The ball's velocity expressed in, and written back from, the ball frame.
  glm::vec3 velocityInFrame() const;
  void setVelocityInFrame(const glm::vec3& v);

 private:
  tc::Routine disableTouchAtEndOfFrame();
};
