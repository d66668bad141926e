#include <SDL2/SDL.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/audio/PcmConversion.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

struct ClipCache {
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;  // by file
  std::set<std::string, std::less<>> reported;                           // files whose failure was logged
};

ClipCache& cache() {
  static ClipCache c;
  return c;
}

void reportOnce(const std::string& file, log::Level level, const std::string& line) {
  if (cache().reported.insert(file).second) log::write(level, line);
}

std::string lastPart(std::string_view resourcePath) {
  const size_t slash = resourcePath.find_last_of('/');
  return std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
}

struct Decoded {
  std::vector<int16_t> samples;
  int rate = 0;
  int channels = 0;
};

// SDL reads every common WAV encoding (PCM 8/16/24/32, float, ADPCM); we keep 16 bits.
std::optional<Decoded> decodeWav(const std::string& file) {
  SDL_AudioSpec wav{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buf, &len)) return std::nullopt;
  const detail::PcmFormat from{wav.format, wav.channels, wav.freq};
  const detail::PcmFormat to{AUDIO_S16SYS, wav.channels, wav.freq};
  auto pcm = detail::convertPcm(buf, len, from, to);
  SDL_FreeWAV(buf);
  if (!pcm) return std::nullopt;
  Decoded d;
  d.rate = wav.freq;
  d.channels = wav.channels;
  const size_t frameBytes = sizeof(int16_t) * size_t(d.channels);
  d.samples.resize(pcm->size() / frameBytes * size_t(d.channels));
  std::memcpy(d.samples.data(), pcm->data(), d.samples.size() * sizeof(int16_t));
  return d;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : _name(std::move(name)), _samples(std::move(samples)), _sampleRate(sampleRate), _channels(channels) {}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::vector<int16_t> samples, int sampleRate,
                                             int channels) {
  if (sampleRate <= 0 || channels < 1 || channels > 8 || samples.size() % size_t(channels) != 0) return nullptr;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), sampleRate, channels));
}

std::shared_ptr<AudioClip> AudioClip::load(std::string_view resourcePath) {
  if (resourcePath.empty()) return nullptr;
  const std::string file = assets::file(resourcePath, ".wav");
  ClipCache& c = cache();
  if (auto it = c.clips.find(file); it != c.clips.end()) return it->second;

  // Misses are not cached: a generator may write the file later in the run.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    reportOnce(file, log::Level::Warning, "Audio: no clip " + file);
    return nullptr;
  }
  auto decoded = decodeWav(file);
  if (!decoded) {
    reportOnce(file, log::Level::Warning, "Audio: cannot read " + file + ": " + SDL_GetError());
    return nullptr;
  }
  auto clip = create(lastPart(resourcePath), std::move(decoded->samples), decoded->rate, decoded->channels);
  if (!clip) {
    reportOnce(file, log::Level::Warning, "Audio: cannot read " + file + ": unsupported layout");
    return nullptr;
  }
  c.clips.emplace(file, clip);
  return clip;
}

void AudioClip::clearCache() {
  cache().clips.clear();
  cache().reported.clear();
}

}  // namespace tc
