#pragma once
// Ties a slider to the listener's master volume and to the stored "Volume".
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

class VolumeController : public tc::Component {
 public:
  tc::Ref<tc::ui::Slider> volumeSlider;  // scene value; its range is the volume's, 0..1

  void PlusBtn();   // +0.1, stored
  void MinusBtn();  // -0.1, stored

 protected:
  void start() override;
  void update() override;

 private:
  void store();
};
