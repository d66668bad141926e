#include "platform/store/Store.h"

namespace tc {

void SettingsCommit::endOfFrame() {
  if (Settings* s = Settings::current(); s && s->dirty()) s->commit();
}

void SettingsCommit::applicationPause(bool) {
  if (Settings* s = Settings::current()) s->commit();
}

void SettingsCommit::applicationQuit() {
  if (Settings* s = Settings::current()) s->commit();
}

}  // namespace tc
