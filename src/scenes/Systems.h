#pragma once
// The game's systems in the order the game runs them (phases run in add order):
// watchdog beats, pointer script, input, network replies, services, animator,
// physics, tweens, audio, drawing, settings commit, UI, ad network. The app, the scene tests and the benchmarks all add
// this list, so they run the same frame.
#include <vector>

#include "platform/scene/Scene.h"

namespace scenes {

struct SystemsDef {
  tc::System* pointerScript = nullptr;  // feeds what the input latch reads; null: none
  // What draws, in order (the renderer, in a window; a benchmark may wrap it in
  // marks). Empty headless.
  std::vector<tc::System*> draw;
};

std::vector<tc::System*> gameSystems(const SystemsDef& def = {});

// Adds the list to the engine; removeSystems takes the same list out again.
void addSystems(const std::vector<tc::System*>& systems);
void removeSystems(const std::vector<tc::System*>& systems);

}  // namespace scenes
