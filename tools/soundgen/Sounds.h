#pragma once
// Every clip the game loads, and the function that makes each one.
#include <span>

#include "Dsp.h"

namespace tc::soundgen {

// Effects are mono and end on silence; loops are stereo and periodic over their whole length.
Buffer makeKick();
Buffer makeKeeperCatch();
Buffer makeWhistle();
Buffer makeButton();
Buffer makeSwoosh();
Buffer makePostRing();
Buffer makeNetSwish();
Buffer makeBodyThud();
Buffer makeGoalJingle();
Buffer makeGoalFanfare();

Buffer makeCrowdCheer();
Buffer makeCrowdGroan();
Stereo makeCrowdAmbience();

Stereo makeMenuMusic();
Stereo makeFastMusic();

struct ClipDef {
  const char* name;  // the game's name for the sound
  const char* path;  // below the assets dir
  double peakDb;     // the clip is scaled so its peak sits here
  Buffer (*effect)();
  Stereo (*loop)();
  bool isLoop() const { return loop != nullptr; }
};

std::span<const ClipDef> clips();

}  // namespace tc::soundgen
