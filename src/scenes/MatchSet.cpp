#include "scenes/MatchSet.h"

#include "game/camera/CameraManager.h"
#include "game/camera/KickFraming.h"
#include "game/core/Pitch.h"
#include "game/kick/BallTarget.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/kick/ShootAI.h"
#include "game/kick/SlowMotion.h"
#include "game/replay/GoalKeeperRecord.h"
#include "game/replay/ReplaySound.h"
#include "game/replay/ShootRecord.h"
#include "game/sound/AmbienceTrack.h"
#include "game/sound/SimpleSoundLogic.h"
#include "game/sound/SoundManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/Hud.h"
#include "scenes/Layers.h"
#include "scenes/MatchPhysics.h"
#include "scenes/Rigs.h"

namespace scenes {

void layers::configure() {
  tc::Physics::setLayerCollision(Ball, AimSurface, false);
  for (int l = 0; l < 32; ++l) tc::Physics::setLayerCollision(KeeperClone, l, false);
}

namespace {

using tc::GameObject;

using pitch::kBallRadius;
using pitch::kNetDepth;
using pitch::kPoleRadius;
using pitch::kPostInnerX;
constexpr float kBarY = pitch::kBarHeight;

std::shared_ptr<tc::Material> material(const char* shader, glm::vec4 color, const char* texture = nullptr) {
  auto m = tc::Material::create(shader, color);
  if (texture) m->mainTexture = tc::Texture::load(texture);
  return m;
}

GameObject* object(const char* name, glm::vec3 position, GameObject* parent = nullptr) {
  GameObject* go = GameObject::create(name, parent);
  go->transform().setPosition(position);
  return go;
}

tc::MeshRenderer* draw(GameObject* go, std::shared_ptr<tc::Mesh> mesh, std::shared_ptr<tc::Material> m) {
  return go->addComponent<tc::MeshRenderer>(std::move(mesh), std::move(m));
}

}  // namespace

void buildPitch(MatchSet& set) {
  GameObject* ground = object("Ground", {0, 0, -15});
  ground->setTag("Ground");
  auto grass = material("Diffuse", glm::vec4(1), "Textures/grass");
  grass->mainTextureScale = {12, 16};
  set.pitch = draw(ground, tc::Mesh::plane({120, 160}, {12, 16}), grass);
  set.pitch->receiveShadows = true;
  auto* plane = ground->addComponent<tc::PlaneCollider>();
  plane->setMaterial(matchPhysics().grass);

  // Pitch lines in front of the goal: 60 m wide, 40 m deep, goal line at the top edge.
  GameObject* lines = object("PitchMarkings", {0, 0.005f, -20});
  set.pitchMarkings =
      draw(lines, tc::Mesh::plane({60, 40}), material("Unlit/Transparent", glm::vec4(1), "Textures/pitch_markings"));
}

namespace {

void buildGoal(GoalDetermine& judge) {
  GameObject* goal = object("Goal", {0, 0, 0});
  auto white = material("Diffuse", glm::vec4(1), "Textures/goal_post");
  auto addPole = [&](const char* name, glm::vec3 at, int axis, float length, Area area) {
    GameObject* pole = object(name, at, goal);
    pole->setTag("Obstacle");
    auto* c = pole->addComponent<tc::CylinderCollider>(kPoleRadius, length, axis);
    c->setMaterial(matchPhysics().goalFrame);
    auto mesh = tc::Mesh::cylinder(kPoleRadius, length, 16);
    GameObject* visual = object("Visual", at, pole);
    if (axis == 0) visual->transform().setEulerAngles({0, 0, 90});
    auto* r = draw(visual, mesh, white);
    r->castShadows = true;
    pole->addComponent<Pole>()->_myPole = area;
  };
  const float postX = kPostInnerX + kPoleRadius, barY = kBarY + kPoleRadius;
  addPole("PostLeft", {-postX, barY / 2, 0}, 1, barY + kPoleRadius, Area::Left);
  addPole("PostRight", {postX, barY / 2, 0}, 1, barY + kPoleRadius, Area::Right);
  addPole("Bar", {0, barY, 0}, 0, 2 * postX + 2 * kPoleRadius, Area::Top);

  // The net: thin boxes behind the mouth, tagged "Net", drawn with the net texture.
  auto net = material("Unlit/Transparent", glm::vec4(1), "Textures/net");
  net->doubleSided = true;
  auto addNet = [&](const char* name, glm::vec3 at, glm::vec3 size, glm::vec2 tiles) {
    GameObject* n = object(name, at, goal);
    n->setTag("Net");
    auto* c = n->addComponent<tc::BoxCollider>();
    c->setSize(size);
    c->setMaterial(matchPhysics().net);
    auto m = std::make_shared<tc::Material>(*net);
    m->mainTextureScale = tiles;
    draw(n, tc::Mesh::box(size), m);
  };
  const float w = 2 * postX, d = kNetDepth;
  addNet("NetBack", {0, barY / 2, d + 0.05f}, {w, barY, 0.1f}, {w / 0.9f, barY / 0.9f});
  addNet("NetTop", {0, barY + 0.05f, d / 2}, {w, 0.1f, d}, {w / 0.9f, d / 0.9f});
  addNet("NetLeft", {-postX - 0.05f, barY / 2, d / 2}, {0.1f, barY, d}, {d / 0.9f, barY / 0.9f});
  addNet("NetRight", {postX + 0.05f, barY / 2, d / 2}, {0.1f, barY, d}, {d / 0.9f, barY / 0.9f});

  // Goal box markers of the judge.
  judge._pointLeft = object("PointLeft", {-kPostInnerX, 0, 0}, goal);
  judge._pointRight = object("PointRight", {kPostInnerX, 0, 0}, goal);
  judge._pointUp = object("PointUp", {0, kBarY, 0}, goal);
  judge._pointDown = object("PointDown", {0, 0, 0}, goal);
  judge._pointBack = object("PointBack", {0, 0, kNetDepth}, goal);

  // Target zones (their renderers' boxes are what the judge tests) and the
  // overlays that flash on a goal. Zones reach from just before the line to
  // the net so a fast ball is inside on the frame it crosses.
  auto zoneMat = material("Unlit/Transparent", glm::vec4(1, 1, 1, 0));
  struct Zone {
    const char* name;
    glm::vec2 x, y;
    tc::Ref<tc::MeshRenderer>* area;
    tc::Ref<tc::MeshRenderer>* effect;
  };
  const float cornerX = 2.6f, sideX = 3.0f, topY = 1.9f, cornerY = 1.6f;
  const Zone zones[] = {
      {"Top", {-cornerX, cornerX}, {topY, kBarY}, &judge._areaTop, &judge._effectTop},
      {"Left", {-kPostInnerX, -sideX}, {0, cornerY}, &judge._areaLeft, &judge._effectLeft},
      {"Right", {sideX, kPostInnerX}, {0, cornerY}, &judge._areaRight, &judge._effectRight},
      {"CornerLeft", {-kPostInnerX, -cornerX}, {cornerY, kBarY}, &judge._areaCornerLeft, &judge._effectCornerLeft},
      {"CornerRight", {cornerX, kPostInnerX}, {cornerY, kBarY}, &judge._areaCornerRight, &judge._effectCornerRight},
  };
  // Two overlay materials: the top one and the corner-left one, which the other three share.
  auto topGlow = material("Transparent/Diffuse", glm::vec4(1, 0.85f, 0.2f, 1), "Textures/zone_overlay");
  topGlow->setColor("_TintColor", {1, 1, 1, pitch::kZoneFlashAlpha});
  auto cornerGlow = std::make_shared<tc::Material>(*topGlow);
  for (const Zone& z : zones) {
    const glm::vec3 size(z.x.y - z.x.x, z.y.y - z.y.x, kNetDepth + 0.6f);
    const glm::vec3 centre((z.x.x + z.x.y) / 2, (z.y.x + z.y.y) / 2, kNetDepth / 2 - 0.3f);
    GameObject* zone = object((std::string("Zone") + z.name).c_str(), centre, goal);
    auto* r = draw(zone, tc::Mesh::box(size), zoneMat);
    r->setEnabled(false);  // judged by its box, never drawn
    *z.area = r;
    GameObject* glow = object((std::string("Glow") + z.name).c_str(), {centre.x, centre.y, 0.02f}, goal);
    auto* g = draw(glow, tc::Mesh::quad({size.x, size.y}), z.effect == &judge._effectTop ? topGlow : cornerGlow);
    g->setEnabled(false);
    *z.effect = g;
  }

  // The goal icon shown at the point of entry.
  GameObject* icon = object("GoalIcon", {0, 1.2f, -0.05f});
  auto iconMat = material("Unlit/Transparent", glm::vec4(1), "Textures/goal_center_normal");
  iconMat->setColor("_TintColor", {1, 1, 1, 1});
  draw(icon, tc::Mesh::quad({1, 1}), iconMat);
  GameObject* ring = object("Ring", {0, 1.2f, -0.04f}, icon);
  ring->transform().setLocalScale({1.4f, 1.4f, 1});
  draw(ring, tc::Mesh::quad({1, 1}), material("Particles/Additive", glm::vec4(1), "Textures/goal_icon_ring"));
  judge._goalSuccessIcon = icon;
  judge._matCenter = iconMat;
  judge._centerNormal = tc::Texture::load("Textures/goal_center_normal");
  judge._centerCritical = tc::Texture::load("Textures/goal_center_critical");

  // The aim surface: swipe rays find where the finger crosses the goal line.
  GameObject* aim = object("AimSurface", {0, 12.5f, 0});
  auto* c = aim->addComponent<tc::BoxCollider>();
  c->setSize({80, 25, 0.1f});
  c->setLayer(layers::AimSurface);
}

GameObject* buildBall(MatchSet& set, const MatchSetDef& def) {
  GameObject* frame = object("BallFrame", {0, 0, 0});
  GameObject* ball = object("Ball", {0, kBallRadius, -22}, frame);
  ball->setTag("Ball");
  const BallBodyDef& feel = matchPhysics().ball;
  auto* body = ball->addComponent<tc::Rigidbody>();
  body->setMass(feel.mass);
  body->setDrag(feel.drag);
  body->setAngularDrag(feel.angularDrag);
  body->setContinuousCollision(true);
  auto* collider = ball->addComponent<tc::SphereCollider>();
  collider->setRadius(feel.radius);
  collider->setLayer(layers::Ball);
  collider->setMaterial(matchPhysics().football);
  GameObject* visual = object("BallMesh", ball->transform().position(), ball);
  auto skin = material("Diffuse", glm::vec4(1), ("Textures/Ball/football" + std::to_string(def.ball)).c_str());
  auto* r = draw(visual, tc::Mesh::sphere(kBallRadius, 20, 14), skin);
  r->castShadows = true;
  set.ballRenderer = r;
  auto* trail = ball->addComponent<tc::TrailRenderer>();
  trail->time = 0;
  trail->startWidth = 0.22f;
  trail->startColor = {1, 1, 1, 0.55f};
  trail->material = material("Unlit/Transparent", glm::vec4(1), "Textures/trail");
  return ball;
}

}  // namespace

Shoot* addShootAI(tc::GameObject& ball) {
  auto* ai = ball.addComponent<ShootAI>();
  // Room to bend outward past the aimed-at post, as a share of 3.5 m, by distance
  // from 16.5 m (0) to 32 m (1). Wider room swings kicks at the post into it:
  // at difficulty and curve level 1, 0.35..1 put 53 % of the computer's kicks in,
  // 0.2..0.5 puts 78 % in and still bends the path's middle 2.2 m on average.
  ai->_animationCurve = tc::AnimationCurve::linear(0, 0.2f, 1, 0.5f);
  return ai;
}

MatchSet buildMatchSet(const MatchSetDef& def, Shoot* (*addKickController)(tc::GameObject& ball)) {
  layers::configure();
  tc::RenderSettings::shadowCenter = def.shadowCenter;
  tc::RenderSettings::shadowSize = def.shadowSize;
  MatchSet set;

  GameObject* sun = object("Sun", {0, 30, -30});
  sun->transform().setEulerAngles({50, -30, 0});
  set.sun = sun->addComponent<tc::Light>();

  buildPitch(set);
  auto* judge = object("GoalDetermine", {0, 0, 0})->addComponent<GoalDetermine>();
  buildGoal(*judge);

  set.ball = buildBall(set, def);
  set.ballFrame = &set.ball->transform().parent()->gameObject();
  Shoot* shoot = addKickController(*set.ball);
  set.shoot = shoot;
  shoot->_ball = set.ball->getComponent<tc::Rigidbody>();
  shoot->_effect = set.ball->getComponent<tc::TrailRenderer>();
  shoot->_ballControlLimit = 3;
  shoot->_enableTouch = true;
  shoot->_swipeRayMask = layers::swipeRays;

  GameObject* shadow = object("BallShadow", {0, pitch::kShadowHeight, -22});
  shadow->transform().setEulerAngles({0, 0, 0});
  draw(shadow, tc::Mesh::plane({0.5f, 0.5f}), material("Unlit/Transparent", {0, 0, 0, 0.55f}, "Textures/ball_shadow"));
  shoot->_ballShadow = shadow;

  // The last kick's recorders. Made before the cameras: a replayed ball is placed
  // in the late update, ahead of the camera that looks at it.
  GameObject* replay = object("Replay Recorders", {0, 0, 0});
  replay->addComponent<ShootRecord>();
  replay->addComponent<GoalKeeperRecord>();
  replay->addComponent<ReplaySound>();

  GameObject* target = object("BallTarget", {0, 0, -0.5f});
  GameObject* targetPrev = object("BallTargetPrevious", {0, 0, -0.5f});
  GameObject* endPoint = object("EndPoint", {0, 0, -0.5f});
  endPoint->transform().setEulerAngles({90, 0, 0});  // up axis along +z: the keeper's plane
  shoot->_ballTarget = target;
  auto* ballTarget = object("BallTargetTracker", {0, 0, 0})->addComponent<BallTarget>();
  ballTarget->_ball = set.ball;
  ballTarget->_ballTarget = target;
  ballTarget->_ballTargetPrevious = targetPrev;
  ballTarget->_endPoint = endPoint;

  // Slow motion starts while the ball still has most of the penalty area to cross
  // and lasts about two real seconds at a pace the eye can follow.
  auto* slow = object("SlowMotion", {0, 0, 0})->addComponent<SlowMotion>();
  slow->_slowMotionRange = 10;
  slow->_slowMotionTimeScale = 0.3f;
  slow->_slowMotionTime = 2;

  // Cameras: the main one behind the ball, the back one behind the goal.
  set.mainCamera = object("Main Camera", {0, 1.7f, -27});
  set.mainCamera->setTag("MainCamera");
  auto* cam = set.mainCamera->addComponent<tc::Camera>();
  cam->fieldOfView = 40;
  cam->keepWidthBelowAspect = 16.0f / 9;  // an upright phone sees the goal as wide as a landscape one
  set.mainCamera->addComponent<tc::LookAtFollower>();
  set.backCamera = object("Back Camera", {0, 1, 10});
  auto* back = set.backCamera->addComponent<tc::Camera>();
  back->fieldOfView = 40;
  back->keepWidthBelowAspect = 16.0f / 9;
  back->depth = 1;
  set.backCamera->setActive(false);
  auto* cameras = object("CameraManager", {0, 0, 0})->addComponent<CameraManager>();
  cameras->_cameraMain = set.mainCamera;
  cameras->_cameraBack = set.backCamera;
  cameras->_camerasMain = {cam, back};
  // Above the keeper's head on the line to the ball, below the bar: the player in
  // goal sees the kicker's ball over the keeper's shoulders before the kick.
  cameras->yBackCamera = 3.4f;
  cameras->gameObject().addComponent<KickFraming>();
  auto* switcher = cameras->gameObject().addComponent<SwitchCamera>();
  switcher->_cameraFront = set.mainCamera;
  switcher->_cameraBack = set.backCamera;

  buildStadium(set, def);
  if (def.keeper) buildKeeper(set, def);
  if (def.wall) buildWall(set, def);

  GameObject* sound = object("SoundManager", {0, 0, 0});
  sound->addComponent<SoundManager>();
  sound->addComponent<SimpleSoundLogic>();
  sound->addComponent<AmbienceTrack>();
  buildHud();
  return set;
}

}  // namespace scenes
