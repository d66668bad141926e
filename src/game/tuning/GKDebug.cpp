#include "game/tuning/GKDebug.h"

#include <cmath>
#include <string>

#include "game/keeper/GoalKeeper.h"
#include "game/tuning/NumberFormat.h"

tc::Routine GKDebug::startAfterFirstFrame() {
  // The level table and the keeper are set up during the first frame.
  co_await tc::WaitForEndOfFrame{};
  GoalKeeperLevel::EventChangeLevel.add(this, &GKDebug::OnChangeGKLevel);
  _listening = true;
  // Showing a value never changes the keeper: the sliders are set without their handlers.
  if (_sliderPredictFactor && GoalKeeper::share)
    _sliderPredictFactor->setValueWithoutNotify((GoalKeeper::share->_predictFactor - 1) / 19);
  if (_sliderLevelGK && GoalKeeperLevel::share)
    _sliderLevelGK->setValueWithoutNotify(2.0f / float(GoalKeeperLevel::share->getMaxLevel()));
}

void GKDebug::onDestroy() {
  if (_listening) GoalKeeperLevel::EventChangeLevel.remove(this, &GKDebug::OnChangeGKLevel);
}

void GKDebug::OnChangeGKLevel(LevelGK, int level) {
  if (_sliderLevelGK && GoalKeeperLevel::share)
    _sliderLevelGK->setValueWithoutNotify(float(level) / float(GoalKeeperLevel::share->_levels.size() - 1));
  if (_labelLevelGK) _labelLevelGK->text = std::to_string(level);
}

void GKDebug::onValueChange_PredictFactor(float v) {
  GoalKeeper* gk = GoalKeeper::share.get();
  if (!gk) return;
  gk->_predictFactor = std::trunc(1 + 19 * v);
  if (_labelPredictFactor) _labelPredictFactor->text = formatPlain(gk->_predictFactor);
}
