/*
 * Keeps the list of playing sources, advances their positions each frame and mirrors them to an
 * exchangeable backend. Sources report through started and stopped; beginFrame moves them on,
 * stops those that have ended and syncs the backend. The position kept here decides when a sound
 * ends, so sources finish with the silent backend too. AudioListener changes the shared volume and
 * pause, while Audio swaps the silent backend for the mixer and back.
 */
#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/audio/Audio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

// Browsers let a page make sound only once the player has touched it.
bool soundAllowed() {
#ifdef __EMSCRIPTEN__
  // A browser without navigator.userActivation cannot be asked, so it counts as allowed.
  return EM_ASM_INT({ return !navigator.userActivation || navigator.userActivation.hasBeenActive ? 1 : 0; }) != 0;
#else
  return true;
#endif
}

}  // namespace

AudioSystem& AudioSystem::instance() {
  // Never freed: sources still stop themselves during static destruction at exit.
  static auto* s = new AudioSystem;
  return *s;
}

AudioSystem::AudioSystem() : _backend(detail::makeSilentBackend()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::beginFrame() {
  if (_deviceWaiting && soundAllowed()) Audio::startDevice();
  if (!_paused) {
    const double dt = std::max(0.0f, Time::unscaledDeltaTime());
    std::vector<AudioSource*> ended;
    for (const Ref<AudioSource>& ref : _playing) {
      AudioSource* s = ref.get();
      if (!s) continue;
      s->_position += dt;
      // The clip is there to read: play() refuses a missing or empty one, and setClip() stops the
      // source before changing it.
      const double length = s->_clip->lengthSeconds();
      if (s->_position < length) continue;
      // Keeps the overshoot, so a loop does not drift: a 2 s clip at 2.15 s goes on at 0.15 s.
      if (s->loop)
        s->_position = std::fmod(s->_position, length);
      else
        ended.push_back(s);
    }
    // Stopped after the walk: stopping edits the list.
    for (AudioSource* s : ended) s->stop();
  }
  // Runs while paused too, so references to destroyed sources do not pile up.
  std::erase_if(_playing, [](const Ref<AudioSource>& r) { return !r; });
  _backend->sync(playingList(), _paused);
}

void AudioSystem::applicationQuit() { Audio::stopDevice(); }

std::vector<AudioSource*> AudioSystem::playingSources() const {
  std::vector<AudioSource*> out;
  for (const Ref<AudioSource>& ref : _playing)
    if (AudioSource* s = ref.get(); s && s->_playing) out.push_back(s);
  return out;
}

std::vector<const AudioSource*> AudioSystem::playingList() const {
  std::vector<const AudioSource*> out;
  for (AudioSource* s : playingSources()) out.push_back(s);
  return out;
}

void AudioSystem::clear() {
  setBackend(detail::makeSilentBackend(), false);
  // Resets the fields directly, because stop() would erase from _playing during this walk.
  for (const Ref<AudioSource>& ref : _playing)
    if (AudioSource* s = ref.get()) {
      s->_playing = false;
      s->_position = 0;
    }
  _playing.clear();
  _volume = 1;
  _paused = false;
  AudioClip::clearCache();
}

void AudioSystem::started(AudioSource& source) {
  const Ref<AudioSource> ref(&source);
  // Playing a source again restarts it on the backend but must not list it twice, or its position
  // would advance twice a frame.
  if (std::find(_playing.begin(), _playing.end(), ref) == _playing.end()) _playing.push_back(ref);
  _backend->start(source, _paused);
}

void AudioSystem::stopped(AudioSource& source) {
  std::erase(_playing, Ref<AudioSource>(&source));
  _backend->stop(source);
}

void AudioSystem::setBackend(std::unique_ptr<detail::AudioBackend> backend, bool device) {
  // The old backend goes first, so a device is closed before another opens.
  _backend.reset();
  _backend = std::move(backend);
  _device = device;
  // Sources already playing carry over to the new backend, so a device opened late picks them up.
  const auto playing = playingList();
  for (const AudioSource* s : playing) _backend->start(*s, _paused);
  if (_paused) _backend->setPaused(true);
  _backend->sync(playing, _paused);
}

// ---- AudioListener ----------------------------------------------------------

float AudioListener::volume() { return AudioSystem::instance()._volume; }

void AudioListener::setVolume(float volume) {
  AudioSystem& a = AudioSystem::instance();
  a._volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN fails the test too
  a._backend->sync(a.playingList(), a._paused);
}

bool AudioListener::paused() { return AudioSystem::instance()._paused; }

void AudioListener::setPaused(bool paused) {
  AudioSystem& a = AudioSystem::instance();
  if (a._paused == paused) return;
  a._paused = paused;
  a._backend->setPaused(paused);
}

// ---- Audio ------------------------------------------------------------------

bool Audio::startDevice() {
  AudioSystem& a = AudioSystem::instance();
  if (a._device) return true;
  if (!soundAllowed()) {
    if (!a._deviceWaiting) log::info("Audio: the sound starts at the first touch");
    // beginFrame tries again each frame while this is set, and the log line above appears once per
    // wait.
    a._deviceWaiting = true;
    return false;
  }
  // Cleared before opening, so a device that fails to open is not retried every frame.
  a._deviceWaiting = false;
  auto mixer = detail::openMixerBackend();
  if (!mixer) return false;
  a.setBackend(std::move(mixer), true);
  AudioClip::decodeAhead();
  return true;
}

void Audio::stopDevice() {
  AudioSystem& a = AudioSystem::instance();
  a._deviceWaiting = false;
  if (a._device) a.setBackend(detail::makeSilentBackend(), false);
}

bool Audio::deviceActive() { return AudioSystem::instance()._device; }

}  // namespace tc
