#pragma once
// Tuning panel of the keeper's lateral dive and of player keeping: the dive's
// extra reach, a "be the keeper" switch, and the keeper's side-step buttons,
// shown only while the player keeps goal.
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

class GKHorizontalFlyDebug : public tc::Component {
 public:
  static tc::Ref<GKHorizontalFlyDebug> share;

  tc::Ref<tc::ui::Slider> _sliderGKDeltaDistance;
  tc::Ref<tc::ui::Text> _labelGKDeltaDistance;
  tc::Ref<tc::ui::Button> _buttonGKLeft;
  tc::Ref<tc::ui::Button> _buttonGKRight;
  tc::Ref<tc::ui::Button> _buttonShoot;

  void OnChangeIsAIControl(bool aiControl);  // events of the dive
  void OnChangeFlyDistance(float d);
  void OnToggle_BeGoalKeeper(bool on);          // toggle
  void onValueChange_GKDeltaDistance(float v);  // slider, 0..1
  void OnClick_GKMoveLeft();
  void OnClick_GKMoveRight();

 protected:
  void awake() override;
  void onDestroy() override;
};
