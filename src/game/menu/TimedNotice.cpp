/*
 * Scales a notice up as it appears and deactivates it after a real-time delay.
 */
#include "game/menu/TimedNotice.h"

#include <algorithm>

#include "platform/ui/Ui.h"

void TimedNotice::onEnable() {
  if (_routine) stopRoutine(_routine);
  _routine = startRoutine(hideLater());
  _shown = 0;
}

void TimedNotice::update() {
  _shown += tc::Time::unscaledDeltaTime();
  if (auto* rt = getComponent<tc::ui::RectTransform>()) {
    // A quick grow from 85 % with a slight overshoot.
    const float t = std::clamp(_shown / std::max(popSeconds, 1e-3f), 0.0f, 1.0f);
    // Gives 0.85 at t = 0, 0.97 at 0.5, about 1.01 at 0.8 and 1 at the end.
    const float k = 0.85f + 0.15f * (1 + 0.6f * std::sin(t * 3.14159f)) * t;
    rt->scale = glm::vec2(std::min(k, 1.08f));
  }
}

tc::Routine TimedNotice::hideLater() {
  co_await tc::WaitForSecondsRealtime{seconds};
  // Cleared first, so the next onEnable does not stop a finished routine.
  _routine = 0;
  gameObject().setActive(false);
}
