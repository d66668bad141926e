#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/PcmConversion.h"
#include "platform/log/Log.h"

namespace tc::detail {
namespace {

// SDL2_mixer: one channel per playing source, one chunk per clip in the device's format.
// Positions come from the state machine; the mixer is told only of starts, stops,
// pauses and volumes, so both stay in step without reading the mixer back.
class MixerBackend final : public AudioBackend {
 public:
  explicit MixerBackend(PcmFormat device) : _device(device) {
    _frameBytes = int(SDL_AUDIO_BITSIZE(device.format) / 8) * device.channels;
    _busy.assign(size_t(Mix_AllocateChannels(-1)), false);
  }

  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [source, voice] : _voices) freeTail(voice);
    _voices.clear();
    for (auto& [clip, pcm] : _pcm) Mix_FreeChunk(pcm.chunk);
    _pcm.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void start(const AudioSource& source, bool paused) override {
    auto it = _voices.find(&source);
    if (it == _voices.end()) {
      const int channel = freeChannel();
      if (channel < 0) return;  // the source plays on silently
      it = _voices.emplace(&source, Voice{channel}).first;
    }
    Voice& v = it->second;
    Mix_HaltChannel(v.channel);
    freeTail(v);
    v.clip = source.clip();
    v.volume = -1;
    // Started on resume: Mix_PlayChannel would un-pause the channel.
    v.pending = paused;
    if (!paused) play(source, v);
  }

  void stop(const AudioSource& source) override {
    auto it = _voices.find(&source);
    if (it == _voices.end()) return;
    Mix_HaltChannel(it->second.channel);
    freeTail(it->second);
    _busy[size_t(it->second.channel)] = false;
    _voices.erase(it);
  }

  void setPaused(bool paused) override {
    if (paused) {
      Mix_Pause(-1);
      return;
    }
    Mix_Resume(-1);
    for (auto& [source, voice] : _voices)
      if (voice.pending) play(*source, voice);
  }

  void sync(const std::vector<const AudioSource*>& playing, bool paused) override {
    for (const AudioSource* s : playing) {
      auto it = _voices.find(s);
      if (it == _voices.end()) continue;
      Voice& v = it->second;
      setVolume(*s, v);
      // A loop that began mid-clip (device opened late) or was switched on after
      // its start ends on the mixer: go on looping from the top.
      if (!paused && !v.pending && s->loop && !Mix_Playing(v.channel)) {
        freeTail(v);
        if (Pcm* pcm = pcmFor(v.clip)) Mix_PlayChannel(v.channel, pcm->chunk, -1);
      }
    }
    std::erase_if(_pcm, [](auto& entry) {
      if (!entry.second.clip.expired()) return false;
      Mix_FreeChunk(entry.second.chunk);
      return true;
    });
  }

 private:
  struct Pcm {
    std::weak_ptr<const AudioClip> clip;  // the key's address may be reused once this expires
    std::vector<uint8_t> data;            // device format; the chunks point into it
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    int channel = -1;
    std::shared_ptr<const AudioClip> clip;  // keeps the chunk's clip alive while the channel plays
    Mix_Chunk* tail = nullptr;              // the rest of the clip, when starting mid-clip
    int volume = -1;
    bool pending = false;
  };

  Pcm* pcmFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return nullptr;
    auto it = _pcm.find(clip.get());
    if (it != _pcm.end() && it->second.clip.lock() == clip) return &it->second;
    if (it != _pcm.end()) {
      Mix_FreeChunk(it->second.chunk);
      _pcm.erase(it);
    }
    const PcmFormat from{AUDIO_S16SYS, clip->channels(), clip->sampleRate()};
    auto data = convertPcm(clip->samples().data(), clip->samples().size() * sizeof(int16_t), from, _device);
    if (!data || data->empty()) return nullptr;
    Pcm pcm;
    pcm.clip = clip;
    pcm.data = std::move(*data);
    pcm.chunk = Mix_QuickLoad_RAW(pcm.data.data(), Uint32(pcm.data.size()));
    if (!pcm.chunk) return nullptr;
    return &_pcm.insert_or_assign(clip.get(), std::move(pcm)).first->second;
  }

  void play(const AudioSource& source, Voice& v) {
    v.pending = false;
    Pcm* pcm = pcmFor(v.clip);
    if (!pcm) return;
    setVolume(source, v);
    const size_t bytes = pcm->data.size();
    size_t offset = size_t(std::max(0.0, double(source.time())) * _device.rate) * size_t(_frameBytes);
    if (offset >= bytes) offset = 0;
    if (offset == 0) {
      Mix_PlayChannel(v.channel, pcm->chunk, source.loop ? -1 : 0);
      return;
    }
    v.tail = Mix_QuickLoad_RAW(pcm->data.data() + offset, Uint32(bytes - offset));
    if (v.tail) Mix_PlayChannel(v.channel, v.tail, 0);
  }

  void setVolume(const AudioSource& source, Voice& v) {
    const int volume = int(std::lround(source.outputVolume() * MIX_MAX_VOLUME));
    if (volume == v.volume) return;
    v.volume = volume;
    Mix_Volume(v.channel, volume);
  }

  void freeTail(Voice& v) {
    if (!v.tail) return;
    Mix_HaltChannel(v.channel);
    Mix_FreeChunk(v.tail);
    v.tail = nullptr;
  }

  int freeChannel() {
    auto it = std::find(_busy.begin(), _busy.end(), false);
    if (it == _busy.end()) {
      const size_t grown = std::max<size_t>(8, _busy.size() * 2);
      if (size_t(Mix_AllocateChannels(int(grown))) < grown) return -1;
      _busy.resize(grown, false);
      it = std::find(_busy.begin(), _busy.end(), false);
    }
    *it = true;
    return int(it - _busy.begin());
  }

  PcmFormat _device;
  int _frameBytes = 4;
  std::vector<bool> _busy;  // by mixer channel
  std::unordered_map<const AudioClip*, Pcm> _pcm;
  std::unordered_map<const AudioSource*, Voice> _voices;
};

}  // namespace

std::unique_ptr<AudioBackend> openMixerBackend() {
  auto fail = [](const char* what) {
    log::info(std::string("Audio: no sound device (") + what + ": " + SDL_GetError() + "), staying silent");
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    fail("mixer");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  PcmFormat device;
  int channels = 0;
  Mix_QuerySpec(&device.rate, &device.format, &channels);
  device.channels = channels;
  return std::make_unique<MixerBackend>(device);
}

}  // namespace tc::detail
