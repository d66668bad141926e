#pragma once
// Tuning panel of the computer kick: the curve it chose, the path heights, the
// kick's direction, curve level and difficulty, and a button that kicks.
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

class ShootAIDebug : public tc::Component {
 public:
  tc::Ref<tc::ui::Text> _labelCurve;
  tc::Ref<tc::ui::Text> _labelYMiddle;
  tc::Ref<tc::ui::Text> _labelYEnd;
  tc::Ref<tc::ui::Slider> _sliderCurveRange;

  void onChange_CurveRange(float offset);              // event of the computer kick
  void onValueChanged_PopupShootDirection(int index);  // drop-down: 0 left, 1 right, else both
  void onChange_CurveLevel(float v);
  void onChange_Difficulty(float v);
  void onChange_TestForceGKAI(bool on);
  void onChange_yMiddle(float v);
  void onChange_yEnd(float v);
  void OnClick_Shoot();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  bool _listening = false;
};
