#pragma once
// Tuning panel of the kick controller: kick speed, the stored ball spot and the
// after-touch limit on sliders with labels. It also plays the net and wall hit
// sounds. Every control is optional.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

class ShootDebug : public tc::Component {
 public:
  tc::Ref<tc::ui::Slider> _sliderVelocityZ;
  tc::Ref<tc::ui::Text> _labelSpeedZ;
  tc::Ref<tc::ui::Slider> _sliderBallZ;
  tc::Ref<tc::ui::Text> _labelBallZ;
  tc::Ref<tc::ui::Slider> _sliderBallX;
  tc::Ref<tc::ui::Text> _labelBallX;
  tc::Ref<tc::ui::Slider> _sliderBallControlLimit;
  tc::Ref<tc::ui::Text> _labelBallControlLimit;

  // Events of the kick controller.
  void OnChangeSpeedZ(float speed);
  void OnChangeBallControlLimit(float limit);
  void OnBallCollisionEnter(const tc::Collision& collision);
  // Slider handlers; v is the slider value, 0..1.
  void OnChange_SlideSpeedZ(float v);
  void OnChange_SliderBallZ(float v);
  void OnChange_SliderBallX(float v);
  void OnChange_SliderBallControlLimit(float v);

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void showSpeed();
  void showLimit();
  bool _listening = false;
};
