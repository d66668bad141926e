/*
 * Plays a duel of alternating kicks, driven by the verdict event and delayed tasks. nextTurn sets
 * up a kick and, on the computer's turn, schedules its shot; onVerdict scores the result, advances
 * _count and schedules nextTurn again until all pairs are played. _count alone tells whose kick it
 * is and which pair is running.
 */
#include "game/match/SimpleMatchLogic.h"

#include <algorithm>
#include <string>

#include "game/camera/CameraManager.h"
#include "game/core/RunAfter.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/ShootAI.h"
#include "game/kick/TurnReset.h"
#include "platform/ui/Ui.h"

namespace {

void setText(const tc::Ref<tc::ui::Text>& t, const std::string& s) {
  if (t) t->text = s;
}

}  // namespace

void SimpleMatchLogic::setCountGoalMe(int v) {
  _countGoalMe = v;
  setText(textCountGoalMe, std::to_string(v));
}

void SimpleMatchLogic::setCountGoalAi(int v) {
  _countGoalAI = v;
  setText(textCountGoalAI, std::to_string(v));
}

// The listener and the skill levels must be in place before the restart, which sets up the first
// kick at once.
void SimpleMatchLogic::start() {
  _curveLevel = _curveLevels[0];
  _difficultyShootLevel = _difficultyShootLevels[0];
  GoalDetermine::EventFinishShoot.add(this, &SimpleMatchLogic::onVerdict);
  if (GoalKeeperLevel::share) GoalKeeperLevel::share->setLevel(0);
  OnChange_ShootAILevel(0);
  OnClick_RestartGame();
}

// The event is static and outlives this component, so the listener has to be taken off here.
void SimpleMatchLogic::onDestroy() { GoalDetermine::EventFinishShoot.remove(this, &SimpleMatchLogic::onVerdict); }

void SimpleMatchLogic::OnChange_ShootAILevel(float val) {
  // Truncates to steps 0 to 3: 0.5 gives 1.5 and so step 1, and step 3 needs the full value. The
  // clamp keeps the index inside the four-entry tables.
  const int step = int(3.0f * std::clamp(val, 0.0f, 1.0f));
  setText(textLevelShootAI, std::to_string(step));
  _curveLevel = _curveLevels[size_t(step)];
  _difficultyShootLevel = _difficultyShootLevels[size_t(step)];
}

void SimpleMatchLogic::OnClick_RestartGame() {
  _count = 0;
  setCountGoalMe(0);
  setCountGoalAi(0);
  if (panelResult) panelResult->setActive(false);
  // Drops a shot or next turn still waiting from the old match, which would otherwise break into
  // the new one.
  RunAfter::removeTasks(&gameObject());
  nextTurn();
}

void SimpleMatchLogic::nextTurn() {
  // With maxTurn 5 the kicks are numbered 0 to 9; at _count 10 the pair number is 5 and the match
  // ends.
  if (_count / 2 >= maxTurn) {
    finish();
    return;
  }
  setText(textCountTurn, std::to_string(_count / 2 + 1));
  const bool players = _count % 2 == 0;
  resetTurn(players, (_count / 2) % 2 == 1);  // the wall stands on pairs 1, 3, ...
  // The computer keeps goal exactly when the player kicks.
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setIsAIControl(players);
  if (SwitchCamera::share) SwitchCamera::share->setIsFront(players);
  if (!players)
    RunAfter::runAfter(
        &gameObject(),
        [self = tc::Ref<SimpleMatchLogic>(this)] {
          if (self) self->shootAI();
        },
        2.0f);
}

void SimpleMatchLogic::shootAI() {
  if (ShootAI::shareAI) ShootAI::shareAI->shoot(Direction::Both, _curveLevel, _difficultyShootLevel);
}

void SimpleMatchLogic::onVerdict(bool isGoal, Area) {
  // A verdict arriving after the last pair changes no score and schedules nothing.
  if (_count / 2 >= maxTurn) return;
  if (isGoal) {
    if (_count % 2 == 1)
      setCountGoalAi(_countGoalAI + 1);
    else
      setCountGoalMe(_countGoalMe + 1);
  }
  // Must follow the scoring, which reads the kicker from the old count's parity.
  ++_count;
  RunAfter::runAfter(
      &gameObject(),
      [self = tc::Ref<SimpleMatchLogic>(this)] {
        if (self) self->nextTurn();
      },
      2.0f);
}

void SimpleMatchLogic::finish() {
  std::string result = "You Won";
  if (_countGoalMe < _countGoalAI)
    result = "You Lose";
  else if (_countGoalMe == _countGoalAI)
    result = "Duel";
  setText(textResult, result);
  if (panelResult) panelResult->setActive(true);
  if (textResult) textResult->setEnabled(true);
}
