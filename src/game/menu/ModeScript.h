#pragma once
// The stadium panel's companion: each time the panel opens, a loading overlay
// covers it for four seconds while an interstitial may show.
#include "platform/scene/Scene.h"

class ModeScript : public tc::Component {
 public:
  tc::Ref<tc::GameObject> LoadingPanle;  // scene value: the overlay

 protected:
  void onEnable() override;

 private:
  tc::Routine cover();
  uint64_t _routine = 0;
};
