#include "game/services/PreemptANRs.h"

#include "platform/log/Log.h"
#include "platform/services/Services.h"

namespace {
// A missing class or method is the bridge's error; logged, so the game goes on.
void call(const char* method) {
  try {
    tc::services::NativeBridge::callStatic("ANRSupervisor", method);
  } catch (const tc::services::BridgeError& e) {
    tc::log::error(e.what());
  }
}
}  // namespace

void PreemptANRs::start() {
  tc::dontDestroyOnLoad(&transform().root()->gameObject());
  call("create");
  call("start");
}

void PreemptANRs::OnTestButtonClicked() {
  call("start");
  call("generateANROnMainThreadTEST");
}
