#include "scenes/Scenes.h"

#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "platform/scene/Scene.h"
#include "scenes/MatchSet.h"
#include "scenes/TuningPanel.h"

namespace scenes {
namespace {

Shoot* addShootAI(tc::GameObject& ball) {
  ball.addComponent<MyMultiSelection>();
  auto* ai = ball.addComponent<ShootAI>();
  ai->_animationCurve = tc::AnimationCurve::easeInOut(0, 0.35f, 1, 1);
  return ai;
}

void buildPractice(const SceneOptions& o) {
  MatchSetDef def;
  def.stadium = o.stadium;
  def.ball = o.ball;
  def.keeper = o.withKeeper;
  MatchSet set = buildMatchSet(def, addShootAI);
  buildTuningPanel(set, o.tuning);
  tc::GameObject* driver = tc::GameObject::create("Practice");
  auto* demo = driver->addComponent<DemoShoot>();
  demo->_isWallKick = o.wall;
  demo->initialGKLevel = o.keeperLevel;
  driver->addComponent<AutoResetAfterShootFinish>();
}

}  // namespace

void registerAll(const SceneOptions& options) {
  tc::Engine::get().registerScene("Practice", [options] { buildPractice(options); });
}

}  // namespace scenes
