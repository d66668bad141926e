#pragma once
// Starts the platform's not-responding watchdog once per launch.
#include "platform/scene/Scene.h"

class PreemptANRs : public tc::Component {
 public:
  // The test button: restarts the watchdog, then freezes the main thread (debug builds).
  void OnTestButtonClicked();

 protected:
  void start() override;
};
