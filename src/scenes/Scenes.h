#pragma once
// Scene authoring: every scene of the game, registered by name.
#include <string>

namespace scenes {

// Command-line choices that shape the scenes (set by the app before the first load).
struct SceneOptions {
  std::string firstScene = "Practice";
};

void registerAll(const SceneOptions& options);

}  // namespace scenes
