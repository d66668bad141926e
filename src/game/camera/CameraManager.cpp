/*
 * Places both cameras on the line through the ball and the goal centre, and moves the main one for
 * the kick and the intro. The shoot event starts one flight, and _isCameraMoving blocks another
 * until reset() stops the tween, detaches the follower and places the cameras again. Views and
 * listeners such as KickFraming depend on the events raised here and on _currentFOV. SwitchCamera
 * separately chooses which of its two views is active.
 */
#include "game/camera/CameraManager.h"

#include <cmath>

#include "game/core/Pitch.h"
#include "game/kick/Shoot.h"
#include "game/wall/Wall.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"

tc::Ref<CameraManager> CameraManager::share;
tc::Ref<SwitchCamera> SwitchCamera::share;
tc::StaticEvent<> CameraManager::EventReset = eventWithDefault<>("CameraManager.EventReset");
tc::StaticEvent<> CameraManager::EventBeginIntroMovement = eventWithDefault<>("CameraManager.EventBeginIntroMovement");
tc::StaticEvent<> CameraManager::EventEndIntroMovement = eventWithDefault<>("CameraManager.EventEndIntroMovement");

void CameraManager::awake() {
  share = this;
  if (_cameraMain) _cameraMainComponent = _cameraMain->getComponent<tc::Camera>();
}

void CameraManager::start() {
  updateCameraFOV();
  Shoot::EventShoot.add(this, &CameraManager::MoveCameraWhenShoot);
}

void CameraManager::onDestroy() { Shoot::EventShoot.remove(this, &CameraManager::MoveCameraWhenShoot); }

glm::vec3 CameraManager::ballPosition() const {
  // Without a ball the cameras are placed as for one 20 m straight in front of the goal.
  return Shoot::share ? Shoot::share->transform().position() : glm::vec3(0, pitch::kBallRadius, -20);
}

void CameraManager::reset() {
  // The tween and the follower are stopped before the cameras are placed; otherwise they could go
  // on moving or turning the main camera. EventReset comes last, so listeners find it in place.
  _tweenCamera.kill();
  if (_cameraMain)
    if (auto* follow = _cameraMain->getComponent<tc::LookAtFollower>()) follow->target = nullptr;
  _isCameraMoving = false;
  updateCameraFOV();
  placeCameras();
  EventReset.raise();
}

void CameraManager::placeCameras() {
  const glm::vec3 p = ballPosition();
  const glm::vec3 v = glm::normalize(-p);
  // The goal centre is the origin, so -p points from the ball to it. A ball at x 0, z -20 gives
  // yaw 0, which puts the main camera at z -25 and the back camera at z 10.
  const float yaw = std::atan2(v.x, v.z);
  const float yawDeg = glm::degrees(yaw);
  if (_cameraMain) {
    tc::Transform& t = _cameraMain->transform();
    t.setPosition(
        {p.x + cameraMainDistanceToBall * std::sin(yaw), cameraMainY, p.z + cameraMainDistanceToBall * std::cos(yaw)});
    t.setEulerAngles({6, yawDeg, 0});
  }
  if (_cameraBack) {
    tc::Transform& t = _cameraBack->transform();
    t.setPosition({10 * std::sin(yaw), yBackCamera, 10 * std::cos(yaw)});
    t.lookAt(p);
  }
}

void CameraManager::updateCameraFOV() {
  // Equal width and height count as landscape.
  isPortrait = tc::Input::screenWidth() < tc::Input::screenHeight();
  const int fov = isPortrait ? _FOVportrait : _FOVlandscape;
  for (auto& cam : _camerasMain)
    if (cam && !cam->orthographic) cam->fieldOfView = float(fov);
  _currentFOV = float(fov);
}

void CameraManager::MoveCameraWhenShoot() {
  if (_isCameraMoving || !_cameraMain) return;
  _isCameraMoving = true;
  if (auto* follow = _cameraMain->getComponent<tc::LookAtFollower>())
    follow->target = Shoot::share ? &Shoot::share->gameObject() : nullptr;
  // The end point is fixed from where the ball is now: from x 5, z -20 the camera goes to x 4, z
  // -16 at height 5.
  const glm::vec3 p = ballPosition();
  _tweenCamera =
      tc::Tween::move(_cameraMain->transform(), {p.x * testXZ, testY, p.z * testXZ}, 3).setEase(tc::Ease::Linear);
  _currentFOV = float(_FOVportrait);
}

void CameraManager::introMovement(std::function<void()> callback, tc::GameObject* target) {
  EventBeginIntroMovement.raise();
  // With nothing to fly or no place to fly to, the callback and the end event still come, so
  // whoever waits for the intro can go on.
  if (!_cameraMain || !target) {
    if (callback) callback();
    EventEndIntroMovement.raise();
    return;
  }
  const glm::vec3 tp = target->transform().position();
  // The middle point lies halfway between start and target on the ground, raised to 6 m: a target
  // at z -20 puts it at z -40.
  std::vector<glm::vec3> path = {{0, 1.5f, -60}, {tp.x * 0.5f, 6, (tp.z - 60) * 0.5f}, tp};
  tc::Transform& cam = _cameraMain->transform();
  cam.setLocalRotation(glm::quat(1, 0, 0, 0));
  cam.setPosition(path[0]);
  tc::Tween::movePath(cam, std::move(path), 6)
      .setEase(tc::Ease::EaseInOutQuad)
      .rotateTo(target->transform().rotation())
      .setOnComplete([callback] {
        if (callback) callback();
        EventEndIntroMovement.raise();
      });
}

void CameraManager::turnOn() {
  if (_cameraMain) _cameraMain->setActive(true);
  if (_cameraBack) _cameraBack->setActive(false);
}

void CameraManager::turnOff() {
  if (_cameraMain) _cameraMain->setActive(false);
  if (_cameraBack) _cameraBack->setActive(false);
}

void SwitchCamera::setIsFront(bool value) {
  _isFront = value;
  if (_cameraFront) _cameraFront->setActive(value);
  if (_cameraBack) _cameraBack->setActive(!value);
  if (Wall::share) Wall::share->setWallAlpha(value);
}
