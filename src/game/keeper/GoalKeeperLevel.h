#pragma once
// The keeper's difficulty: levels 0 to 12 for the computer keeper, 13 while the
// player keeps goal. Setting a level retunes the reaction window, the dive
// reach and the state-machine definitions of the keeper and its clone.
#include <array>
#include <memory>
#include <vector>

#include "game/core/GameEvent.h"
#include "platform/scene/Scene.h"

namespace tc {
class Animator;
class AnimatorController;
}  // namespace tc

struct LevelGK {
  float _responsive = 0;   // a rating carried with the level; no behaviour reads it
  float _moveSpeed = 0;    // side-step speed factor
  float _flyDistance = 0;  // extra reach of the lateral dive, metres
  LevelGK() = default;
  LevelGK(float responsive, float flyDistance, float moveSpeed)
      : _responsive(responsive), _moveSpeed(moveSpeed), _flyDistance(flyDistance) {}
};

// Event traces show a level by its three values.
void appendJson(std::string& out, const LevelGK& level);

class GoalKeeperLevel : public tc::Component {
 public:
  static tc::Ref<GoalKeeperLevel> share;
  static tc::StaticEvent<LevelGK, int> EventChangeLevel;

  std::array<LevelGK, 14> _levels = defaultLevels();
  std::vector<std::shared_ptr<const tc::AnimatorController>> _animatorControllers;       // per level; scene value
  std::vector<std::shared_ptr<const tc::AnimatorController>> _animatorControllerClones;  // per level; scene value
  tc::Ref<tc::Animator> _animator;                                                       // the keeper's; scene value
  tc::Ref<tc::Animator> _animatorClone;
  int _level = 0;
  int _previousLevel = 0;

  void setLevel(int level);
  int getMaxLevel() const { return int(_levels.size()) - 1; }
  void setGKControlByHuman() { setLevel(13); }
  void setGKPreviousLevel() { setLevel(_previousLevel); }
  static std::array<LevelGK, 14> defaultLevels();

 protected:
  void awake() override;
  void start() override;

 private:
  const LevelGK* getLevelGK(int level) const;
};

// Turns the level's move speed and the "move" command into the keeper's side steps.
class GoalKeeperRootMotion : public tc::Component {
 public:
  static tc::Ref<GoalKeeperRootMotion> share;

  float baseSpeed = 0.4f;  // metres per second at move speed 1
  bool _shouldMove = true;

  void OnChangeLevel(LevelGK newLevel, int level);
  bool hasLevel() const { return _hasLevel; }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void onAnimatorMove();
  LevelGK _levelGK;
  bool _hasLevel = false;
  tc::Ref<tc::Animator> _animator;
};
