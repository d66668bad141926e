#include "game/camera/KickFraming.h"

#include <algorithm>
#include <cmath>

#include "game/camera/CameraManager.h"
#include "game/core/Pitch.h"
#include "game/kick/Shoot.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"

void KickFraming::start() {
  Shoot::EventShoot.add(this, &KickFraming::eventShoot);
  CameraManager::EventReset.add(this, &KickFraming::eventReset);
}

void KickFraming::onDestroy() {
  Shoot::EventShoot.remove(this, &KickFraming::eventShoot);
  CameraManager::EventReset.remove(this, &KickFraming::eventReset);
}

void KickFraming::eventShoot() {
  if (!Shoot::share || _startDistance > 0) return;
  _startDistance = std::max(1.0f, -Shoot::share->transform().position().z);
  _progress = 0;
}

void KickFraming::eventReset() { _startDistance = 0; }

void KickFraming::lateUpdate() {
  CameraManager* cameras = CameraManager::share.get();
  if (_startDistance <= 0 || !cameras || !Shoot::share) return;
  tc::Camera* cam = cameras->_cameraMainComponent.get();
  if (!cam || cam->orthographic) return;
  const glm::vec3 ball = Shoot::share->transform().position();
  _progress = std::max(_progress, std::clamp(1 + ball.z / _startDistance, 0.0f, 1.0f));

  // The narrowest vertical view that holds the mouth's corners and the ball.
  const glm::mat4 view = cam->viewMatrix();
  const float a = cam->aspect();
  // The aspect whose width the view keeps: the screen's, or a wider one on an upright phone.
  const float widthAspect = std::max(a, cam->keepWidthBelowAspect);
  float tanHalf = 0;  // of the vertical view as set in fieldOfView
  const glm::vec3 points[] = {{-pitch::kPostInnerX, 0, 0},
                              {pitch::kPostInnerX, 0, 0},
                              {-pitch::kPostInnerX, pitch::kBarHeight, 0},
                              {pitch::kPostInnerX, pitch::kBarHeight, 0},
                              ball};
  glm::vec2 mouth[2];  // the posts' feet, in tangents of the view
  for (int i = 0; i < 5; ++i) {
    const glm::vec3 v(view * glm::vec4(points[i], 1));
    if (v.z <= 0.5f) return;  // behind or beside the camera: leave the view alone
    if (i < 2) mouth[i] = {v.x / v.z, v.y / v.z};
    // Horizontal room comes from the width the camera keeps; vertical from the view as drawn.
    const float needH = std::abs(v.x / v.z) / _margin / widthAspect;
    const float needV = std::abs(v.y / v.z) / _margin * (a / widthAspect);
    tanHalf = std::max({tanHalf, needH, needV});
  }
  tanHalf = std::max(tanHalf, glm::distance(mouth[0], mouth[1]) / (2 * _fill) / widthAspect);
  const float base = cameras->_currentFOV;
  const float framed = std::clamp(glm::degrees(2 * std::atan(tanHalf)), _minFOV, base);
  cam->fieldOfView = base + (framed - base) * tc::ease01(tc::Ease::EaseInOutQuad, _progress);
}
