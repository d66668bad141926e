#pragma once
// Starts a background track through the scene's sound manager, so the music
// switch governs it like every other track (the crowd of a practice pitch).
#include "game/sound/SoundManager.h"

class AmbienceTrack : public tc::Component {
 public:
  SOUND_NAME track = SOUND_NAME::BG_Crowd;  // scene value

 protected:
  void start() override {
    if (SoundManager::share) SoundManager::share->playSoundBackGround(track);
  }
};
