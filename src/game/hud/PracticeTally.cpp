/*
 * Each verdict updates the counts and then rewrites the text, which names saves or goals by the
 * side the player is on.
 */
#include "game/hud/PracticeTally.h"

#include <algorithm>
#include <string>

#include "game/camera/CameraManager.h"
#include "game/kick/GoalDetermine.h"
#include "platform/ui/Ui.h"

void PracticeTally::start() {
  GoalDetermine::EventFinishShoot.add(this, &PracticeTally::eventFinishShoot);
  show();
}

void PracticeTally::onDestroy() { GoalDetermine::EventFinishShoot.remove(this, &PracticeTally::eventFinishShoot); }

void PracticeTally::eventFinishShoot(bool isGoal, Area) {
  // Taking the other side starts a new count.
  const bool inGoal = SwitchCamera::share && !SwitchCamera::share->IsFront();
  // Cleared before this shot is counted, so it becomes shot 1 of the new side.
  if (inGoal != _inGoal) _goals = _shots = _streak = _best = 0;
  _inGoal = inGoal;
  ++_shots;
  // Success is a goal when shooting and a miss when in goal, so the two flags must differ.
  if (isGoal != _inGoal) {
    ++_goals;
    _best = std::max(_best, ++_streak);
  } else {
    _streak = 0;
  }
  show();
}

void PracticeTally::show() {
  if (!_text) return;
  std::string s = (_inGoal ? "SAVES " : "GOALS ") + std::to_string(_goals) + " / " + std::to_string(_shots);
  s += "    STREAK " + std::to_string(_streak);
  if (_best > _streak) s += " (BEST " + std::to_string(_best) + ")";
  _text->text = s;
}
