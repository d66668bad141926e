#include "platform/store/Persist.h"
#include "platform/store/Store.h"

namespace tc {

void SettingsCommit::endOfFrame() {
  if (Settings* s = Settings::current(); s && s->dirty()) s->commit();
}

// There may be no later frame to retry on: these wait out another process's lock.
void SettingsCommit::applicationPause(bool paused) {
  if (Settings* s = Settings::current()) s->commit(true);
  // The whole folder, the services' files with it: a hidden page may be closed.
  if (paused) detail::persistDataFolder();
}

void SettingsCommit::applicationQuit() {
  if (Settings* s = Settings::current()) s->commit(true);
}

}  // namespace tc
