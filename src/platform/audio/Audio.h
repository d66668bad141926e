#pragma once
// Sound: clips loaded from Ogg Vorbis or WAV resources, sources that play them, the listener's
// master volume and pause, and the system that runs every source on real time.
//
// Each source keeps its own state (playing, position in its clip) and the
// AudioSystem advances it by unscaled time at the start of every frame, so a
// headless run or a test sees exactly what a window run would play. The sound
// device (SDL2_mixer) is optional and only mirrors that state; without it the
// silent backend keeps the same state and makes no sound.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Scene.h"

namespace tc {

namespace detail {
class AudioBackend;
}

// Decoded sound: interleaved 16-bit PCM at its own rate and channel count.
// Shared by every source that plays it; immutable once made.
class AudioClip {
 public:
  // "Sound/whistle" reads <assets root>/Sound/whistle.ogg (Ogg Vorbis) when there
  // is one, else Sound/whistle.wav (any WAV encoding SDL reads, converted to 16 bits).
  // Cached per file. Null when the path is empty, the file is missing or
  // unreadable; each failing file is logged once. Never throws. An Ogg file or a
  // plain PCM WAV is checked and measured at once and decoded later (see
  // decodeAhead): its length is known straight away, its samples when first asked for.
  static std::shared_ptr<AudioClip> load(std::string_view resourcePath);
  // A clip from interleaved samples (generated sounds, tests). Null unless
  // sampleRate > 0, channels is 1..8 and the samples fill whole frames.
  static std::shared_ptr<AudioClip> create(std::string name, std::vector<int16_t> samples, int sampleRate,
                                           int channels);
  // Forgets cached clips and which failures were logged (tests, asset reloads).
  static void clearCache();
  // Starts decoding every loaded clip not yet decoded on a worker: a sound device
  // opened. Until one does, clips are measured only and decode when first played.
  static void decodeAhead();
  ~AudioClip();

  // Last part of the resource path ("whistle"), or the name given to create().
  const std::string& name() const { return _name; }
  float length() const { return float(lengthSeconds()); }  // seconds
  double lengthSeconds() const { return _sampleRate > 0 ? double(frames()) / _sampleRate : 0.0; }
  int sampleRate() const { return _sampleRate; }  // frames per second
  int channels() const { return _channels; }
  size_t frames() const { return _frames; }
  // Interleaved; waits for a clip still being decoded (main thread only).
  const std::vector<int16_t>& samples() const;

 private:
  struct Decoding;
  AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels);
  // A clip whose layout is known and whose samples come from `decode`, later.
  static std::shared_ptr<AudioClip> measured(std::string name, int sampleRate, int channels, size_t frames,
                                             std::function<std::vector<int16_t>()> decode);

  std::string _name;
  mutable std::vector<int16_t> _samples;
  mutable std::unique_ptr<Decoding> _decoding;  // until the worker's samples are taken
  size_t _frames = 0;
  int _sampleRate = 0;
  int _channels = 0;
};

// Plays one clip at a time, 2D. Stops by itself at the end of a non-looping
// clip, and whenever it is disabled, deactivated or destroyed.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return _clip; }
  // A different clip stops a playing source.
  void setClip(std::shared_ptr<AudioClip> clip);

  // From the start, restarting if already playing. Silent and not playing when
  // there is no clip (or an empty one) or the source is not active and enabled.
  void play();
  void stop();
  // True from play() until stop() or the clip's end; stays true while the
  // listener is paused.
  bool isPlaying() const { return _playing; }
  // Position in the clip, seconds; 0 when not playing.
  float time() const { return float(_position); }

  // What reaches the speakers, 0..1: volume clamped, times the master volume, 0 when muted.
  float outputVolume() const;

  bool loop = false;
  float volume = 1;          // 0..1, clamped where it is read
  bool mute = false;         // silent, but the position still advances
  float spatialBlend = 0;    // 0 = 2D .. 1 = 3D; kept for authoring, everything plays 2D
  bool playOnAwake = false;  // play when enabled (set it in the scene builder)

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  std::shared_ptr<AudioClip> _clip;
  double _position = 0;  // seconds into _clip
  bool _playing = false;
};

// The ears of the scene. Its settings are global; the component itself only
// marks where a listener would be (everything plays 2D).
class AudioListener : public Component {
 public:
  static float volume();                // master, 0..1
  static void setVolume(float volume);  // clamped to 0..1 (NaN reads as 0)
  // Pauses every source, new ones included; positions are kept.
  static bool paused();
  static void setPaused(bool paused);
};

// The sound device. Silent until startDevice() succeeds.
class Audio {
 public:
  // Switches to SDL2_mixer. False (one info line, still silent) when no device opens.
  // In a browser that has not seen a touch yet, the device opens at the first
  // frame after one.
  static bool startDevice();
  // Back to the silent backend; playing sources go on without sound.
  static void stopDevice();
  static bool deviceActive();
};

// Advances every playing source by Time::unscaledDeltaTime() in beginFrame, so
// sound goes on while the game time scale is 0. The app adds it to the engine.
class AudioSystem : public System {
 public:
  static AudioSystem& instance();

  void beginFrame() override;
  void applicationQuit() override;  // closes the device

  // Sources playing now (paused by the listener included), in the order they started.
  std::vector<AudioSource*> playingSources() const;

  // A fresh state for tests: every source stopped, listener defaults, clip cache
  // emptied, silent backend.
  void clear();

 private:
  friend class AudioSource;
  friend class AudioListener;
  friend class Audio;
  AudioSystem();
  ~AudioSystem() override;
  void started(AudioSource& source);
  void stopped(AudioSource& source);
  void setBackend(std::unique_ptr<detail::AudioBackend> backend, bool device);
  std::vector<const AudioSource*> playingList() const;

  std::vector<Ref<AudioSource>> _playing;
  std::unique_ptr<detail::AudioBackend> _backend;
  bool _device = false;
  bool _deviceWaiting = false;  // for the page's first touch
  float _volume = 1;
  bool _paused = false;
};

}  // namespace tc
