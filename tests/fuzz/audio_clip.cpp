// Sound clips from WAV bytes: measured, decoded or refused; a clip's samples fill
// the frames it told at load.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"

namespace {
std::string gFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tc::log::setQuiet(true);
  char dir[] = "/tmp/tc-fuzz-audio-XXXXXX";
  // mkdtemp fills in the X's in place, so dir must be a writable array and not a literal.
  if (!mkdtemp(dir)) return 1;
  tc::assets::setRoot(dir);
  std::filesystem::create_directories(std::string(dir) + "/Sound");
  gFile = std::string(dir) + "/Sound/clip.wav";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The temporary stream closes here, so the bytes are on disk before load reads them.
  std::ofstream(gFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  // Every input uses the same clip name; without this, a cached clip could hide the new bytes.
  tc::AudioClip::clearCache();
  auto clip = tc::AudioClip::load("Sound/clip");
  // Samples are counted across channels: 100 stereo frames must give 200.
  if (clip && clip->samples().size() != clip->frames() * size_t(clip->channels())) __builtin_trap();
  return 0;
}
