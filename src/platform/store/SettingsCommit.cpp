#include "platform/store/Persist.h"
#include "platform/store/Store.h"

namespace tc {

void SettingsCommit::endOfFrame() {
  if (Settings* s = Settings::current(); s && s->dirty()) s->commit();
}

void SettingsCommit::applicationPause(bool paused) {
  if (Settings* s = Settings::current()) s->commit();
  // The whole folder, the services' files with it: a hidden page may be closed.
  if (paused) detail::persistDataFolder();
}

void SettingsCommit::applicationQuit() {
  if (Settings* s = Settings::current()) s->commit();
}

}  // namespace tc
