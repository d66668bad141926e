#include <SDL2/SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <system_error>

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

// Ogg Vorbis (the long loops) through stb_vorbis, 16-bit interleaved.
struct OggInfo {
  int rate = 0, channels = 0;
  size_t frames = 0;
};

std::optional<OggInfo> measureOgg(const std::string& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
  if (!v) return std::nullopt;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  OggInfo o{int(info.sample_rate), info.channels, stb_vorbis_stream_length_in_samples(v)};
  stb_vorbis_close(v);
  if (o.rate <= 0 || o.channels < 1 || o.channels > 8 || o.frames == 0) return std::nullopt;
  return o;
}

// Exactly `frames` long whatever the stream holds, so the length told before the
// decode stays true; a stream that breaks off midway reads as silence from there.
std::vector<int16_t> decodeOgg(const std::string& file, const OggInfo& info) {
  int channels = 0, rate = 0;
  short* pcm = nullptr;
  const int decoded = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &pcm);
  std::vector<int16_t> samples(info.frames * size_t(info.channels), 0);
  if (decoded > 0 && pcm && channels == info.channels)
    std::copy_n(pcm, std::min(samples.size(), size_t(decoded) * size_t(channels)), samples.begin());
  std::free(pcm);
  return samples;
}

}  // namespace

struct AudioClip::Decoding {
  std::future<std::vector<int16_t>> samples;
};

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _frames(channels > 0 ? _samples.size() / size_t(channels) : 0),
      _sampleRate(sampleRate),
      _channels(channels) {}

AudioClip::~AudioClip() = default;  // a decode still running is waited for

const std::vector<int16_t>& AudioClip::samples() const {
  if (_decoding) {
    _samples = _decoding->samples.get();
    _decoding.reset();
  }
  return _samples;
}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::vector<int16_t> samples, int sampleRate,
                                             int channels) {
  if (sampleRate <= 0 || channels < 1 || channels > 8 || samples.size() % size_t(channels) != 0) return nullptr;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), sampleRate, channels));
}

std::shared_ptr<AudioClip> AudioClip::load(std::string_view resourcePath) {
  if (resourcePath.empty()) return nullptr;
  ClipCache& c = cache();
  // Loops ship as Ogg Vorbis, effects as WAV; the resource path names neither.
  std::string file = assets::file(resourcePath, ".ogg");
  if (auto it = c.clips.find(file); it != c.clips.end()) return it->second;
  std::error_code ec;
  const bool ogg = std::filesystem::is_regular_file(file, ec);
  if (!ogg) file = assets::file(resourcePath, ".wav");
  if (auto it = c.clips.find(file); it != c.clips.end()) return it->second;

  // Misses are not cached: a generator may write the file later in the run.
  if (!ogg && !std::filesystem::is_regular_file(file, ec)) {
    reportOnce(file, log::Level::Warning, "Audio: no clip " + file);
    return nullptr;
  }
  if (ogg) {
    const auto info = measureOgg(file);
    if (!info) {
      reportOnce(file, log::Level::Warning, "Audio: cannot read " + file + ": not Ogg Vorbis");
      return nullptr;
    }
    // Seconds of music take tens of milliseconds to decode: not on the way to the first frame.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(lastPart(resourcePath), {}, info->rate, info->channels));
    clip->_frames = info->frames;
    clip->_decoding = std::make_unique<Decoding>();
    auto decode = [file, i = *info] { return decodeOgg(file, i); };
#ifdef __EMSCRIPTEN__
    // No threads on a page, where std::async waits forever for the one it cannot
    // start: decoded when first played.
    clip->_decoding->samples = std::async(std::launch::deferred, decode);
#else
    try {
      clip->_decoding->samples = std::async(std::launch::async, decode);
    } catch (const std::system_error&) {  // no threads here: decoded when first played
      clip->_decoding->samples = std::async(std::launch::deferred, decode);
    }
#endif
    c.clips.emplace(file, clip);
    return clip;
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
