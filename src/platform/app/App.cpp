/*
 * Keeps the application's global settings in one State object and passes the screen settings on to
 * SDL. Quitting is just a flag: quit() raises it, and it stays up until clearQuit().
 */
#include "platform/app/App.h"

#include <SDL2/SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <utility>

namespace tc::app {
namespace {
struct State {
  std::string id = "com.topcorner.freekick";
  bool quit = false;
  Orientation orientation = Orientation::Any;
  bool neverSleep = false;
};
State& st() {
  // Built on first use, so it is ready even for calls made during static initialisation.
  static State s;
  return s;
}

const char* hint(Orientation o) {
  switch (o) {
    case Orientation::LandscapeLeft:
      return "LandscapeLeft";
    case Orientation::LandscapeRight:
      return "LandscapeRight";
    case Orientation::Portrait:
      return "Portrait";
    // Leaves the switch for the full list, which SDL takes as names separated by spaces.
    case Orientation::Any:
      break;
  }
  return "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown";
}
}  // namespace

const std::string& applicationId() { return st().id; }
void setApplicationId(std::string id) { st().id = std::move(id); }

void quit() { st().quit = true; }
bool quitRequested() { return st().quit; }
void clearQuit() { st().quit = false; }

void setOrientation(Orientation o) {
  st().orientation = o;
  SDL_SetHint(SDL_HINT_ORIENTATIONS, hint(o));  // read by SDL on phones; harmless elsewhere
}
Orientation orientation() { return st().orientation; }

void setNeverSleep() {
  st().neverSleep = true;
  // Without the video subsystem only the flag is stored, and the screen saver is left as it was.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}
bool neverSleeps() { return st().neverSleep; }

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  // Blocks from 256 KiB up then generally get their own mapping, which free() hands straight back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // fixed, so glibc stops moving it
#endif
}

}  // namespace tc::app
