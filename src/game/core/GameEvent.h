#pragma once
// Static events of the game's classes start with one do-nothing callback, so a
// raise never needs an emptiness check (the verdict event is the one exception).
#include "platform/events/Events.h"

template <class... Args>
tc::StaticEvent<Args...> eventWithDefault(const char* name) {
  tc::StaticEvent<Args...> e(name);
  static const char tag = 0;
  e.add(&tag, [](Args...) {});
  return e;
}
