/*
 * Keeps a source's playing flag and position, and reports its starts and stops to AudioSystem,
 * which lists the source and tells the backend.
 */
#include <algorithm>

#include "platform/audio/Audio.h"

namespace tc {

AudioSource::~AudioSource() {
  // Destruction normally stops us in onDisable; a source never woken still may be playing.
  if (_playing) stop();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == _clip) return;
  // Stops before the swap, so a source in AudioSystem's list keeps the clip it was started with.
  stop();
  _clip = std::move(clip);
}

void AudioSource::play() {
  if (!isActiveAndEnabled() || destroyRequested()) return;
  if (!_clip || _clip->frames() == 0) {
    stop();
    return;
  }
  _position = 0;
  _playing = true;
  AudioSystem::instance().started(*this);
}

void AudioSource::stop() {
  _position = 0;
  if (!_playing) return;
  _playing = false;
  AudioSystem::instance().stopped(*this);
}

float AudioSource::outputVolume() const {
  // The negated test also turns a NaN volume into silence.
  if (mute || !(volume > 0)) return 0;
  return std::min(volume, 1.0f) * AudioListener::volume();
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace tc
