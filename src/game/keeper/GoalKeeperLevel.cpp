/*
 * Applies a numbered difficulty row to the keeper and moves him at that row's speed. setLevel
 * hands the row's values to the dive timing, the fly distance and both animators, then raises
 * EventChangeLevel. GoalKeeperRootMotion keeps the row it receives and uses it each time the
 * animator reports root motion; until a first level arrives it does not move him.
 */
#include "game/keeper/GoalKeeperLevel.h"

#include <string>

#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"

tc::Ref<GoalKeeperLevel> GoalKeeperLevel::share;
tc::Ref<GoalKeeperRootMotion> GoalKeeperRootMotion::share;
tc::StaticEvent<LevelGK, int> GoalKeeperLevel::EventChangeLevel =
    eventWithDefault<LevelGK, int>("GoalKeeperLevel.EventChangeLevel");

void appendJson(std::string& out, const LevelGK& l) {
  out += "{\"responsive\": ";
  tc::appendJson(out, l._responsive);
  out += ", \"moveSpeed\": ";
  tc::appendJson(out, l._moveSpeed);
  out += ", \"flyDistance\": ";
  tc::appendJson(out, l._flyDistance);
  out += "}";
}

// A row's index is its level number. From row 0 to 12 no value ever drops, so a higher level is at
// least as strong in each.
std::array<LevelGK, 14> GoalKeeperLevel::defaultLevels() {
  // (responsive, flyDistance, moveSpeed); the last row is the player's keeper.
  return {LevelGK(1.2f, 0.5f, 0.2f), LevelGK(1.5f, 0.9f, 0.5f), LevelGK(1.8f, 1.1f, 0.8f), LevelGK(2.1f, 1.2f, 1.1f),
          LevelGK(2.4f, 1.3f, 1.4f), LevelGK(2.7f, 1.4f, 1.7f), LevelGK(3.0f, 1.5f, 2.0f), LevelGK(3.0f, 1.6f, 2.3f),
          LevelGK(3.2f, 1.7f, 2.6f), LevelGK(3.4f, 1.8f, 2.9f), LevelGK(3.6f, 1.9f, 3.0f), LevelGK(3.8f, 2.0f, 3.0f),
          LevelGK(4.0f, 2.1f, 3.0f), LevelGK(3.0f, 1.1f, 2.6f)};
}

void GoalKeeperLevel::awake() {
  share = this;
  _level = 0;
  _previousLevel = 0;
}

void GoalKeeperLevel::start() {
  if (GoalKeeperClone::share) _animatorClone = GoalKeeperClone::share->animator();
}

// Returns a pointer into _levels, or null with a warning for a negative or too large level.
const LevelGK* GoalKeeperLevel::getLevelGK(int level) const {
  if (level >= 0 && level < int(_levels.size())) return &_levels[size_t(level)];
  tc::log::warning("Level " + std::to_string(level) + " excceed tha max level : " + std::to_string(_levels.size()));
  return nullptr;
}

void GoalKeeperLevel::setLevel(int level) {
  const LevelGK* row = getLevelGK(level);
  if (!row) return;
  // Remembers the last level that was not the top one: if that is 13, going from 5 to 13 and back
  // leaves 5 here.
  if (_level != getMaxLevel()) _previousLevel = _level;
  _level = level;
  // Scales the window in checkJump: for a state of 1 s, level 0 dives at 0.3 s before the ball
  // arrives and level 1 at 0.7 s.
  if (GoalKeeper::share) GoalKeeper::share->_delayFactor = level == 0 ? 0.3f : level == 1 ? 0.7f : 1.0f;
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setFlyDistance(row->_flyDistance);
  if (_animator && size_t(level) < _animatorControllers.size())
    _animator->setController(_animatorControllers[size_t(level)]);
  // Looked up again because a level may be set before start has found the clone.
  if (!_animatorClone && GoalKeeperClone::share) _animatorClone = GoalKeeperClone::share->animator();
  if (_animatorClone && size_t(level) < _animatorControllerClones.size())
    _animatorClone->setController(_animatorControllerClones[size_t(level)]);
  EventChangeLevel.raise(*row, level);
}

void GoalKeeperRootMotion::awake() {
  share = this;
  // Subscribed in awake so that a level set from another component's start is not missed.
  GoalKeeperLevel::EventChangeLevel.add(this, &GoalKeeperRootMotion::OnChangeLevel);
}

void GoalKeeperRootMotion::start() {
  _animator = getComponent<tc::Animator>();
  // The motion stored in the clip is ignored; only the callback's timing is used.
  if (_animator) _animator->onRootMotion = [this](glm::vec3, glm::quat) { onAnimatorMove(); };
}

void GoalKeeperRootMotion::onDestroy() {
  GoalKeeperLevel::EventChangeLevel.remove(this, &GoalKeeperRootMotion::OnChangeLevel);
}

void GoalKeeperRootMotion::OnChangeLevel(LevelGK newLevel, int) {
  _levelGK = newLevel;
  _hasLevel = true;
}

void GoalKeeperRootMotion::onAnimatorMove() {
  if (!_animator || !_hasLevel || !_shouldMove) return;
  const int move = _animator->getInteger("move");
  glm::vec3 p = transform().position();
  // The minus sign makes "move" 1 go toward -x and -1 toward +x; 0 stands still.
  p.x += _levelGK._moveSpeed * baseSpeed * tc::Time::deltaTime() * float(-move);
  transform().setPosition(p);
}
