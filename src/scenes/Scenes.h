#pragma once
// Scene authoring: every scene of the game, registered by name.
#include <string>

namespace scenes {

// Command-line choices that shape the scenes (set by the app before the first load).
struct SceneOptions {
  std::string stadium = "ground";  // ground, street or beach
  int ball = 0;                    // ball skin 0..3
  bool wall = false;               // practice against the wall
  int keeperLevel = 6;             // practice keeper level
  bool withKeeper = true;          // tests of the kick alone leave the keeper out
  bool tuning = false;             // the tuning panel open at start
};

void registerAll(const SceneOptions& options);

}  // namespace scenes
