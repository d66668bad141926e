/*
 * Builds the wall for a kick by drawing random players from a pool and standing them across the
 * line from the ball to a post. Players move between two lists, _bodiesEditor and _bodies, so each
 * setWall first returns the last wall to the pool. _isWall decides whether setWall builds
 * anything. The uniform and alpha methods work on the renderers alone and do not depend on the
 * lineup.
 */
#include "game/wall/Wall.h"

#include <cmath>
#include <string>

#include "game/kick/LineIntersection.h"
#include "platform/render/Render.h"

tc::Ref<Wall> Wall::share;

void Wall::awake() {
  share = this;
  _bodies.clear();
  _isWall = false;
  SetActiveWall(false);
}

void Wall::setIsWall(bool value) {
  _isWall = value;
  SetActiveWall(value);
}

void Wall::SetActiveWall(bool active) {
  for (auto* list : {&_bodies, &_bodiesEditor})
    for (auto& p : *list)
      if (p && p->activeSelf() != active) p->setActive(active);
}

int Wall::wallSize(float angle) {
  const float a = std::abs(angle);
  if (a < 10) return 6;
  if (a < 20) return 5;
  if (a < 30) return 4;
  if (a < 40) return 3;
  return 2;
}

void Wall::setWall(glm::vec3 ballPosition) {
  if (!_isWall) {
    SetActiveWall(false);
    return;
  }
  // Zero means straight on and the sign tells the side: a ball at (10, 0, -20) gives about -26.6
  // degrees, hence four players and the right post.
  const glm::vec3 v = glm::normalize(-ballPosition);
  const float angle = 90.0f - glm::degrees(std::atan2(v.z, v.x));
  const int size = wallSize(angle);
  for (auto& p : _bodies) _bodiesEditor.push_back(p);
  _bodies.clear();
  for (auto& p : _bodiesEditor)
    if (p) p->setActive(false);
  // Erasing each drawn player from the pool keeps anyone from being picked twice. A pool smaller
  // than the wanted size just gives a shorter wall.
  for (int i = 0; i < size && !_bodiesEditor.empty(); ++i) {
    const int k = tc::Random::range(0, int(_bodiesEditor.size()));
    _bodies.push_back(_bodiesEditor[size_t(k)]);
    _bodiesEditor.erase(_bodiesEditor.begin() + k);
  }
  tc::GameObject* nearPost = angle > 0 ? _poleLeft.get() : _poleRight.get();
  if (!nearPost) return;
  const glm::vec3 d = glm::normalize(nearPost->transform().position() - ballPosition);
  glm::vec3 p;
  // The wall stands where the line from ball to post crosses the plane nine units further along z
  // than the ball.
  linePlaneIntersection(p, ballPosition, d, {0, 0, 1}, {0, 0, ballPosition.z + 9});
  p.y = 0;
  const float s = 0.5f * (angle >= 0 ? 1.0f : -1.0f);
  for (size_t j = 0; j < _bodies.size(); ++j) {
    if (!_bodies[j]) continue;
    tc::GameObject& player = *_bodies[j];
    player.transform().setPosition({p.x - s + float(j) * s, 0, p.z});
    player.setActive(true);
  }
}

void Wall::setWallAlpha(bool isFront) {
  for (auto& r : _renderers) {
    if (!r || r->sharedMaterials().size() < 3) continue;
    const auto mats = r->materials();
    mats[2]->setShader(isFront ? "Diffuse" : "Transparent/Diffuse");
    for (int i = 0; i < 3; ++i) mats[size_t(i)]->color.a = isFront ? 1.0f : 0.4f;
  }
}

void Wall::setWallUniform(Country country) {
  for (auto& r : _renderers) {
    if (!r || r->sharedMaterials().size() < 3) continue;
    const auto mats = r->materials();
    mats[2]->mainTexture = tc::Texture::load("Uniform/UniformFootball_" + std::string(countryName(country)));
    mats[0]->mainTexture = tc::Texture::load("Numbers/number" + std::to_string(tc::Random::range(2, 22)));
    mats[1]->mainTexture = tc::Texture::load("Numbers/number" + std::to_string(tc::Random::range(2, 22)));
  }
}
