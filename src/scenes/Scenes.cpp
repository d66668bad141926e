#include "scenes/Scenes.h"

#include "game/camera/CameraManager.h"
#include "game/core/Country.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "game/match/DemoGoalKeeper.h"
#include "game/match/DemoShootAI.h"
#include "game/progress/Progress.h"
#include "game/replay/RecordDebug.h"
#include "game/wall/Wall.h"
#include "platform/scene/Scene.h"
#include "scenes/FrontEnd.h"
#include "scenes/Hud.h"
#include "scenes/MatchScenes.h"
#include "scenes/MatchSet.h"
#include "scenes/TuningPanel.h"

namespace scenes {
namespace {

void buildPractice(const PracticeDef& o) {
  // Practice opens straight from the command line, so it does what the menu
  // does when it starts: the master volume begins at full.
  progress::setVolume(1.0f);
  MatchSetDef def;
  def.stadium = o.stadium;
  def.ball = o.ball;
  def.keeper = o.withKeeper;
  MatchSet set = buildMatchSet(def, addShootAI);
  buildTuningPanel(set, o.tuning);
  buildPracticeTally();
  for (tc::GameObject* go : tc::Engine::get().objects())
    if (Wall* wall = go->getComponent<Wall>()) dressWall(*wall, o.kit.value_or(set.wallKit));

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
    // In goal from the first picture: the driver takes sides only after the first frame.
    for (tc::GameObject* go : tc::Engine::get().objects())
      if (auto* switcher = go->getComponent<SwitchCamera>()) switcher->setIsFront(false);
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

void registerAll(const PracticeDef& practice) {
  tc::Engine::get().registerScene("Practice", [practice] { buildPractice(practice); });
  registerMatchScenes();
  registerFrontEnd();
}

}  // namespace scenes
