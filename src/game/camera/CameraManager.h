#pragma once
// The two match cameras: the main camera behind the ball, flying toward the goal
// after the kick with its look-at follower on the ball, and the back camera
// behind the goal looking at the ball.
#include <functional>
#include <vector>

#include "game/core/GameEvent.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

namespace tc {
class Camera;
}

class CameraManager : public tc::Component {
 public:
  static tc::Ref<CameraManager> share;
  static tc::StaticEvent<> EventReset;
  static tc::StaticEvent<> EventBeginIntroMovement;
  static tc::StaticEvent<> EventEndIntroMovement;

  tc::Ref<tc::GameObject> _cameraMain;
  tc::Ref<tc::GameObject> _cameraBack;  // may be absent
  std::vector<tc::Ref<tc::Camera>> _camerasMain;
  int _FOVportrait = 40;
  int _FOVlandscape = 40;
  bool isPortrait = true;
  tc::Ref<tc::Camera> _cameraMainComponent;
  float cameraMainDistanceToBall = -5.0f;  // along the ball-to-goal line; negative is behind the ball
  float cameraMainY = 1.7f;
  float yBackCamera = 1.0f;
  float testXZ = 0.8f;  // kick flight end: ball x and z times this
  float testY = 5.0f;   // kick flight end height
  bool _isCameraMoving = false;
  tc::TweenHandle _tweenCamera;
  float _currentFOV = 0;

  void reset();
  void updateCameraFOV();
  void MoveCameraWhenShoot();
  void introMovement(std::function<void()> callback, tc::GameObject* target);
  void turnOn();
  void turnOff();

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void placeCameras();
  glm::vec3 ballPosition() const;
};

// Chooses the front (main) or the back view; the back view makes the wall see-through.
class SwitchCamera : public tc::Component {
 public:
  static tc::Ref<SwitchCamera> share;

  tc::Ref<tc::GameObject> _cameraFront;
  tc::Ref<tc::GameObject> _cameraBack;
  bool _isFront = true;

  bool IsFront() const { return _isFront; }
  void setIsFront(bool value);
  void OnToggle_BeGoalKeeper(bool val) { setIsFront(!val); }
  void onValueChange_FrontCamera(bool val) { setIsFront(val); }

 protected:
  void awake() override { share = this; }
};
