/*
 * Each late update compares the keeper's screen rectangle with that of every active wall player
 * and makes the overlapping ones see-through. _revealing remembers the result, so materials are
 * touched only when a player enters or leaves that set. It relies on Wall::_bodies for the current
 * lineup.
 */
#include "game/wall/WallKeeperReveal.h"

#include <algorithm>

#include "game/camera/CameraManager.h"
#include "game/keeper/GoalKeeper.h"
#include "game/wall/Wall.h"
#include "platform/render/Render.h"

namespace {

struct ScreenBox {
  glm::vec2 min{0}, max{0};
  bool inFront = false;
};

// Where an upright body standing at `foot` covers the screen: `halfWidth` across
// and `height` up, metres.
ScreenBox boxOf(const tc::Camera& cam, glm::vec3 foot, float halfWidth, float height) {
  // The limits start inverted so that the first corner replaces them. One corner behind the camera
  // is enough to rule the box out, since its screen position would mean nothing.
  ScreenBox b{glm::vec2(1e9f), glm::vec2(-1e9f), true};
  for (float dx : {-halfWidth, halfWidth})
    for (float y : {0.0f, height}) {
      const glm::vec3 s = cam.worldToScreenPoint(foot + glm::vec3(dx, y, 0));
      if (s.z <= 0) b.inFront = false;
      b.min = glm::min(b.min, glm::vec2(s));
      b.max = glm::max(b.max, glm::vec2(s));
    }
  return b;
}

// Strict comparisons: boxes that merely share an edge do not overlap.
bool overlap(const ScreenBox& a, const ScreenBox& b) {
  return a.inFront && b.inFront && a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void setSeeThrough(tc::MeshRenderer& r, bool on, float alpha) {
  if (r.sharedMaterials().size() < 3) return;
  const auto mats = r.materials();
  mats[2]->setShader(on ? "Transparent/Diffuse" : "Diffuse");
  for (int i = 0; i < 3; ++i) mats[size_t(i)]->color.a = on ? alpha : 1.0f;
}

}  // namespace

bool WallKeeperReveal::revealing(const tc::GameObject& player) const {
  return std::any_of(_revealing.begin(), _revealing.end(), [&](const auto& p) { return p.get() == &player; });
}

void WallKeeperReveal::lateUpdate() {
  Wall* wall = Wall::share.get();
  // The back view has its own see-through wall.
  if (!wall || (SwitchCamera::share && !SwitchCamera::share->IsFront())) {
    // Only the memory is dropped, not the materials. On return to the front view each covering
    // player counts as new and is written again.
    _revealing.clear();
    return;
  }
  const tc::Camera* cam = CameraManager::share ? CameraManager::share->_cameraMainComponent.get() : nullptr;
  const GoalKeeper* keeper = GoalKeeper::share.get();
  // Stays empty without a camera or keeper, so the first loop below turns every remembered player
  // solid again.
  std::vector<tc::Ref<tc::GameObject>> now;
  if (cam && keeper) {
    const ScreenBox keeperBox = boxOf(*cam, keeper->transform().position(), 0.45f, 1.9f);
    for (const auto& player : wall->_bodies)
      if (player && player->activeInHierarchy() &&
          overlap(keeperBox, boxOf(*cam, player->transform().position(), 0.3f, 1.85f)))
        now.push_back(player);
  }
  auto contains = [](const std::vector<tc::Ref<tc::GameObject>>& list, const tc::GameObject* go) {
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == go; });
  };
  // A player drawn out of the wall is missing from the new list too, so it also becomes solid
  // here.
  for (const auto& p : _revealing)
    if (p && !contains(now, p.get()))
      if (auto* r = p->getComponent<tc::MeshRenderer>()) setSeeThrough(*r, false, _alpha);
  for (const auto& p : now)
    if (!contains(_revealing, p.get()))
      if (auto* r = p->getComponent<tc::MeshRenderer>()) setSeeThrough(*r, true, _alpha);
  _revealing = std::move(now);
}
