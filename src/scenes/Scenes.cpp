#include "scenes/Scenes.h"

#include "game/core/Country.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "game/match/DemoGoalKeeper.h"
#include "game/match/DemoShootAI.h"
#include "game/replay/RecordDebug.h"
#include "game/wall/Wall.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "scenes/MatchSet.h"
#include "scenes/TuningPanel.h"

namespace scenes {
namespace {

Shoot* addShootAI(tc::GameObject& ball) {
  ball.addComponent<MyMultiSelection>();
  auto* ai = ball.addComponent<ShootAI>();
  // Room to bend outward past the aimed-at post, as a share of 3.5 m, by distance
  // from 16.5 m (0) to 32 m (1). Wider room swings kicks at the post into it:
  // at difficulty and curve level 1, 0.35..1 put 53 % of the computer's kicks in,
  // 0.2..0.5 puts 78 % in and still bends the path's middle 2.2 m on average.
  ai->_animationCurve = tc::AnimationCurve::linear(0, 0.2f, 1, 0.5f);
  return ai;
}

void buildPractice(const SceneOptions& o) {
  // Practice opens straight from the command line, so it does what the menu
  // does when it starts: the master volume begins at full.
  if (tc::Settings* settings = tc::Settings::current()) settings->setFloat("Volume", 1.0f);
  MatchSetDef def;
  def.stadium = o.stadium;
  def.ball = o.ball;
  def.keeper = o.withKeeper;
  MatchSet set = buildMatchSet(def, addShootAI);
  buildTuningPanel(set, o.tuning);
  for (tc::GameObject* go : tc::Engine::get().objects())
    if (Wall* wall = go->getComponent<Wall>())
      dressWall(*wall, o.kit.empty() ? set.wallKit : kitCountry(o.kit).value_or(Country::None));

  tc::GameObject* driver = tc::GameObject::create("Practice");
  auto* demo = driver->addComponent<DemoShoot>();
  demo->_isWallKick = o.wall;
  demo->initialGKLevel = o.keeperLevel;
  driver->addComponent<AutoResetAfterShootFinish>();
  driver->addComponent<RecordDebug>();
  // Each driver on its own object: RunAfter cancels by owner object, and the
  // automatic reset's new-turn cancel must not take the pending kick with it.
  if (o.aiKicks) tc::GameObject::create("DemoShootAI")->addComponent<DemoShootAI>();
  if (o.playerKeeps) {
    tc::GameObject* keeperDriver = tc::GameObject::create("DemoGoalKeeper");
    keeperDriver->addComponent<DemoGoalKeeper>();
    keeperDriver->addComponent<DemoGoalKeeperTouch>();
  }
}

}  // namespace

std::optional<Country> kitCountry(std::string_view name) {
  for (int i = 0; i <= int(Country::None); ++i)
    if (countryName(Country(i)) == name) return Country(i);
  return std::nullopt;
}

void dressWall(Wall& wall, Country country) {
  const auto draws = tc::Random::engine();
  wall.setWallUniform(country);
  tc::Random::engine() = draws;
}

void registerAll(const SceneOptions& options) {
  tc::Engine::get().registerScene("Practice", [options] { buildPractice(options); });
}

}  // namespace scenes
