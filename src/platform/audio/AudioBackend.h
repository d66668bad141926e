#pragma once
// What a backend does with the sources' state. The state itself lives in the
// sources and the AudioSystem; a backend only follows it, so every backend
// reports the same positions and ends.
#include <memory>
#include <vector>

namespace tc {
class AudioSource;
}

namespace tc::detail {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // `source` (re)started at its current position, maybe while the listener is paused.
  virtual void start(const AudioSource& source, bool paused) = 0;
  virtual void stop(const AudioSource& source) = 0;
  virtual void setPaused(bool paused) = 0;
  // Once a frame after positions advanced: picks up volume, mute and loop changes.
  virtual void sync(const std::vector<const AudioSource*>& playing, bool paused) = 0;
};

std::unique_ptr<AudioBackend> makeSilentBackend();
// SDL2_mixer on the default device; null (with one info line) when none opens.
std::unique_ptr<AudioBackend> openMixerBackend();

}  // namespace tc::detail
