#include <SDL2/SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

constexpr size_t kMaxWavBytes = 64u << 20;

// The unsigned number of `bytes` bytes at `at`, least significant first (RIFF's order).
uint32_t littleEndian(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}

// SDL sizes its buffer by what a chunk claims before reading it: a header that
// claims 4 GB would have it allocate 4 GB. Each chunk is cut to the bytes the file
// holds (so a file cut short keeps what it has).
void fitChunks(std::string& riff) {
  for (size_t at = 12; at + 8 <= riff.size();) {
    const size_t room = riff.size() - at - 8;
    size_t length = littleEndian(riff, at + 4, 4);
    if (length > room) {
      length = room;
      for (int i = 0; i < 4; ++i) riff[at + 4 + size_t(i)] = char(length >> (8 * i));
    }
    at += 8 + length + (length & 1);
  }
}

// SDL reads every common WAV encoding (PCM 8/16/24/32, float, ADPCM); we keep 16 bits.
std::optional<Decoded> decodeWav(const std::string& file) {
  std::optional<std::string> bytes = assets::readText(file, nullptr, kMaxWavBytes);
  // SDL also takes a file without its RIFF header, whose chunks fitChunks cannot find.
  if (!bytes || bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0 || bytes->compare(8, 4, "WAVE") != 0) {
    SDL_SetError("not a RIFF WAVE file");
    return std::nullopt;
  }
  fitChunks(*bytes);
  SDL_AudioSpec wav{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1, &wav, &buf, &len)) return std::nullopt;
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
  if (!d.samples.empty()) std::memcpy(d.samples.data(), pcm->data(), d.samples.size() * sizeof(int16_t));
  return d;
}

struct WavInfo {
  int rate = 0, channels = 0;
  size_t frames = 0;
};

// The layout of a plain PCM or float WAV from its chunk headers, without reading its
// samples; nothing for any other encoding or a header SDL would refuse.
std::optional<WavInfo> measureWav(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  auto read = [&](size_t n) {
    std::string b(n, '\0');
    return in.read(b.data(), std::streamsize(n)) ? b : std::string();
  };
  const std::string riff = read(12);
  if (riff.size() != 12 || riff.compare(0, 4, "RIFF") != 0 || riff.compare(8, 4, "WAVE") != 0) return std::nullopt;
  std::error_code ec;
  const uintmax_t fileSize = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  std::optional<WavInfo> info;
  uint32_t blockAlign = 0;
  for (std::string chunk = read(8); chunk.size() == 8; chunk = read(8)) {
    const uint32_t size = littleEndian(chunk, 4, 4);
    if (chunk.compare(0, 4, "fmt ") == 0) {
      if (size < 16 || size > 64) return std::nullopt;  // 16 to 40 bytes in every encoding we read
      const std::string f = read(size);
      if (f.size() != size) return std::nullopt;
      const uint32_t tag = littleEndian(f, 0, 2), channels = littleEndian(f, 2, 2), rate = littleEndian(f, 4, 4),
                     bits = littleEndian(f, 14, 2);
      blockAlign = littleEndian(f, 12, 2);
      const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool floats = tag == 3 && bits == 32;
      if (!(pcm || floats) || channels < 1 || channels > 8 || rate == 0 || rate > 384000 ||
          blockAlign != channels * bits / 8)
        return std::nullopt;
      info = WavInfo{int(rate), int(channels), 0};
      if (size % 2) in.ignore(1);
    } else if (chunk.compare(0, 4, "data") == 0) {
      if (!info) return std::nullopt;
      const uintmax_t left = fileSize - uintmax_t(in.tellg());
      info->frames = size_t(std::min<uintmax_t>(size, left) / blockAlign);  // SDL keeps what the file holds
      return info;
    } else {
      in.seekg(std::streamoff(size) + std::streamoff(size % 2), std::ios::cur);
    }
  }
  return std::nullopt;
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
  std::function<std::vector<int16_t>()> decode;
  std::future<std::vector<int16_t>> samples;  // valid once started on a worker
};

namespace {
// On a page there are no threads (std::async would wait forever for one): clips
// decode when first played.
void startDecoding([[maybe_unused]] std::function<std::vector<int16_t>()>& decode,
                   [[maybe_unused]] std::future<std::vector<int16_t>>& samples) {
#ifndef __EMSCRIPTEN__
  if (samples.valid()) return;
  try {
    samples = std::async(std::launch::async, decode);
  } catch (const std::system_error&) {  // no threads here: decoded when first played
  }
#endif
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _frames(channels > 0 ? _samples.size() / size_t(channels) : 0),
      _sampleRate(sampleRate),
      _channels(channels) {}

AudioClip::~AudioClip() = default;  // a decode still running is waited for

const std::vector<int16_t>& AudioClip::samples() const {
  if (_decoding) {
    _samples = _decoding->samples.valid() ? _decoding->samples.get() : _decoding->decode();
    _decoding.reset();
  }
  return _samples;
}

// Decoded on a worker while a sound device is open, else only when first played:
// a game without one never holds the samples.
std::shared_ptr<AudioClip> AudioClip::measured(std::string name, int sampleRate, int channels, size_t frames,
                                               std::function<std::vector<int16_t>()> decode) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, sampleRate, channels));
  clip->_frames = frames;
  clip->_decoding = std::make_unique<Decoding>();
  clip->_decoding->decode = std::move(decode);
  if (Audio::deviceActive()) startDecoding(clip->_decoding->decode, clip->_decoding->samples);
  return clip;
}

void AudioClip::decodeAhead() {
  for (auto& [file, clip] : cache().clips)
    if (clip->_decoding) startDecoding(clip->_decoding->decode, clip->_decoding->samples);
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
    auto clip = measured(lastPart(resourcePath), info->rate, info->channels, info->frames,
                         [file, i = *info] { return decodeOgg(file, i); });
    c.clips.emplace(file, clip);
    return clip;
  }
  if (const auto info = measureWav(file)) {
    auto clip = measured(lastPart(resourcePath), info->rate, info->channels, info->frames, [file, i = *info] {
      auto decoded = decodeWav(file);
      std::vector<int16_t> samples;
      if (decoded && decoded->channels == i.channels)
        samples = std::move(decoded->samples);
      else
        log::warning("Audio: cannot read " + file + ": " + SDL_GetError() + "; playing silence");
      samples.resize(i.frames * size_t(i.channels));  // the length told at load holds
      return samples;
    });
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
