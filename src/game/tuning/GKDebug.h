#pragma once
// Tuning panel of the keeper: its level and how far ahead it predicts the ball.
#include "game/keeper/GoalKeeperLevel.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

class GKDebug : public tc::Component {
 public:
  tc::Ref<tc::ui::Text> _labelPredictFactor;
  tc::Ref<tc::ui::Slider> _sliderPredictFactor;
  tc::Ref<tc::ui::Text> _labelLevelGK;
  tc::Ref<tc::ui::Slider> _sliderLevelGK;

  void OnChangeGKLevel(LevelGK levelData, int level);  // event of the level table
  void onValueChange_PredictFactor(float v);           // slider, 0..1

 protected:
  void start() override { startRoutine(startAfterFirstFrame()); }
  void onDestroy() override;

 private:
  tc::Routine startAfterFirstFrame();
  bool _listening = false;
};
