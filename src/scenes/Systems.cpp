#include "scenes/Systems.h"

#include "platform/ads/Ads.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/net/Net.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"

namespace scenes {

std::vector<tc::System*> gameSystems(const SystemsDef& def) {
  static tc::InputSystem input;
  static tc::SettingsCommit settingsCommit;
  std::vector<tc::System*> list;
  // First and last of every phase's beats: the watchdog sees where a stalled frame stopped.
  list.push_back(&tc::services::WatchdogSystem::instance());
  if (def.pointerScript) list.push_back(def.pointerScript);
  list.push_back(&input);
  // Network replies and the services' completions arrive here, before any component runs.
  list.push_back(&tc::net::NetSystem::instance());
  list.push_back(&tc::services::ServicesSystem::instance());
  // Animators that drive colliders step before the physics world does.
  list.push_back(&tc::AnimatorSystem::instance());
  list.push_back(&tc::PhysicsSystem::instance());
  list.push_back(&tc::TweenSystem::instance());
  list.push_back(&tc::AudioSystem::instance());
  // The render settings go back to their defaults on every scene load, drawn or not.
  list.push_back(&tc::SceneRenderSettings::instance());
  list.insert(list.end(), def.draw.begin(), def.draw.end());
  list.push_back(&settingsCommit);
  // After the input latch: lays out, hit-tests and clicks; draws over the scene.
  list.push_back(&tc::ui::UiSystem::instance());
  // Ad loads, countdowns and the app-state notifier, after the clicks on ads.
  list.push_back(&tc::ads::AdNetwork::instance());
  return list;
}

void addSystems(const std::vector<tc::System*>& systems) {
  for (tc::System* s : systems) tc::Engine::get().addSystem(s);
}

void removeSystems(const std::vector<tc::System*>& systems) {
  for (tc::System* s : systems) tc::Engine::get().removeSystem(s);
}

}  // namespace scenes
