#pragma once
// The shared match set: pitch, goal, net, markers and zones, the ball under its
// frame, the judge, the ball target, slow motion, cameras, light and sound.
// Dimensions in metres, from game/core/Pitch.h: goal line z = 0, posts' inner
// faces at x = +-3.66, bar underside at y = 2.44, back of the net at z = 2.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/Country.h"
#include "platform/scene/Scene.h"

class Shoot;
namespace tc {
class Light;
class Material;
class MeshRenderer;
}  // namespace tc

namespace scenes {

struct Stadium;

// What a match scene asks of the set. A scene builder fills it from its own
// source (Practice: the command line; a match: the menu's choices).
struct MatchSetDef {
  const Stadium* stadium = nullptr;  // from the stadium registry; null: the bare pitch
  int ball = 0;                      // ball skin
  bool keeper = true;
  bool wall = true;  // a wall pool in the scene (shown only when a turn asks)
  // The square the shadow map covers: the play area in front of the goal, metres.
  glm::vec3 shadowCenter{0, 0, -12};
  float shadowSize = 60;
};

struct MatchSet {
  tc::GameObject* ball = nullptr;  // carries the kick controller
  tc::GameObject* ballFrame = nullptr;
  tc::GameObject* mainCamera = nullptr;
  tc::GameObject* backCamera = nullptr;
  tc::GameObject* keeper = nullptr;  // null without a keeper
  Shoot* shoot = nullptr;

  // What the stadium dresses (buildStadium runs before the keeper and the wall).
  tc::Light* sun = nullptr;
  tc::MeshRenderer* pitch = nullptr;  // the playing surface: grass, asphalt or sand
  tc::MeshRenderer* pitchMarkings = nullptr;
  tc::MeshRenderer* ballRenderer = nullptr;  // material 0 is the ball skin
  // Ball materials the stadium dresses over the skin (what its pitch leaves on a ball).
  std::vector<std::shared_ptr<tc::Material>> footBallMaterial;
  tc::GameObject* stadium = nullptr;  // the dressing around the pitch
  Country wallKit = Country::Spain;   // the wall's kit on this stadium
};

// The grass pitch with its lines (stadiums redress both): every match set, and
// the ground the menu's stadium stands on.
void buildPitch(MatchSet& set);

// Builds the set; `shoot` is the kick controller (a Shoot or a ShootAI) added to
// the ball before anything else is wired.
MatchSet buildMatchSet(const MatchSetDef& def, Shoot* (*addKickController)(tc::GameObject& ball));
// The kick controller of every scene: the swipe kick that the computer can take too.
Shoot* addShootAI(tc::GameObject& ball);

}  // namespace scenes
