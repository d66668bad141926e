#pragma once
// The level grid of one mode's level panel: entries 0 to the highest unlocked
// level are playable, the next one offers a video unlock, the rest stay locked.
// Each entry carries a button; its child 2 is the video marker, child 3 the lock.
#include <vector>

#include "game/progress/Progress.h"
#include "platform/scene/Scene.h"

class ModeLevels : public tc::Component {
 public:
  std::vector<tc::Ref<tc::GameObject>> Levels;  // scene value, in level order

  void UpdateLevels();
  // The video marker's action: asks for a rewarded video that unlocks the next level.
  void WatchVideo();

 protected:
  explicit ModeLevels(progress::Mode mode) : _mode(mode) {}
  void onEnable() override;
  virtual void registerInstance() = 0;

 private:
  progress::Mode _mode;
};

class SingleModeLevels : public ModeLevels {
 public:
  static inline tc::Ref<SingleModeLevels> Instance;  // the grid shown last
  SingleModeLevels() : ModeLevels(progress::Mode::Single) {}

 protected:
  void registerInstance() override { Instance = this; }
};

class AIModeLevels : public ModeLevels {
 public:
  static inline tc::Ref<AIModeLevels> Instance;
  AIModeLevels() : ModeLevels(progress::Mode::Versus) {}

 protected:
  void registerInstance() override { Instance = this; }
};
