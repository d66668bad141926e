#pragma once
// Whole scenes, headless: the app's systems, a scene loaded by name, frames run
// at a fixed step, the pointer driven like a player's finger.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Area.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"
#include "scenes/Scenes.h"
#include "scenes/Systems.h"

namespace scenes::test {

struct Verdict {
  bool isGoal;
  Area area;
  double time;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tc::log::setQuiet(true);
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
    tc::Engine& e = tc::Engine::get();
    e.reset();
    tc::PhysicsSystem::instance().reset();
    tc::TweenSystem::instance().clear();
    tc::AudioSystem::instance().clear();
    tc::Input::reset();
    tc::Input::setScreenSize(1280, 720);
    tc::Random::seed(7);
    addSystems(systems());
    GoalDetermine::EventFinishShoot.add(this, &SceneTest::onVerdict);
  }
  void TearDown() override {
    GoalDetermine::EventFinishShoot.remove(this, &SceneTest::onVerdict);
    tc::Engine::get().reset();
    removeSystems(systems());
  }
  // The app's systems, headless.
  static const std::vector<tc::System*>& systems() {
    static const std::vector<tc::System*> list = gameSystems();
    return list;
  }

  void load(const std::string& scene, PracticeDef options = {}) {
    registerAll(options);
    tc::Engine::get().loadSceneNow(scene);
    frames(2);  // starts and end-of-first-frame routines
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) tc::Engine::get().frame(kDt);
  }
  // Runs until a verdict or `seconds` of game time; true when one came.
  bool untilVerdict(double seconds) {
    const size_t before = verdicts.size();
    const double end = tc::Time::time() + seconds;
    while (verdicts.size() == before && tc::Time::time() < end) tc::Engine::get().frame(kDt);
    return verdicts.size() > before;
  }

  // Where the ball is on screen, pixels from the bottom-left.
  glm::vec2 ballOnScreen() const {
    return glm::vec2(tc::Camera::main()->worldToScreenPoint(Shoot::share->transform().position()));
  }
  // A finger swipe from `from` to `to` over `seconds`, one move a frame.
  void swipe(glm::vec2 from, glm::vec2 to, float seconds) {
    tc::Input::press(from);
    frames(1);
    const int steps = std::max(1, int(seconds / kDt));
    for (int i = 1; i <= steps; ++i) {
      tc::Input::move(from + (to - from) * (float(i) / float(steps)));
      frames(1);
    }
    tc::Input::release(to);
    frames(1);
  }

  void onVerdict(bool isGoal, Area area) { verdicts.push_back({isGoal, area, tc::Time::time()}); }

  static constexpr float kDt = 1.0f / 60.0f;
  std::vector<Verdict> verdicts;
};

}  // namespace scenes::test
