#include "scenes/Scenes.h"

#include "platform/scene/Scene.h"

namespace scenes {

void registerAll(const SceneOptions& /*options*/) {
  tc::Engine& e = tc::Engine::get();
  e.registerScene("Practice", [] { tc::GameObject::create("Main Camera"); });
}

}  // namespace scenes
