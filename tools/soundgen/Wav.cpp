/*
 * Converts between float samples and 16-bit PCM WAV, holding the whole file in memory both ways.
 * Writing emits a fixed 44-byte header and then the samples; reading walks the chunks, so it also
 * accepts files with extra ones, and returns at the first data chunk that follows a usable format.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tc::soundgen {

namespace {

// Low byte first whatever the host's byte order; bits above 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

uint32_t get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

}  // namespace

bool writeWav(const std::filesystem::path& path, const Audio& audio) {
  const uint32_t channels = static_cast<uint32_t>(audio.channels);
  const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence 44 - 8. One second of mono at 44100
  // Hz has 88200 data bytes and stores 88236 here.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // integer PCM
  put16(out, channels);
  put32(out, static_cast<uint32_t>(audio.rate));
  put32(out, static_cast<uint32_t>(audio.rate) * channels * 2);
  put16(out, channels * 2);
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (float x : audio.samples) {
    // Scaling by 32767 keeps both ends symmetric: -1 becomes -32767, and -32768 is never written.
    // The reader divides by the same number.
    long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A failed open leaves the stream failed through the write, so this test catches it too.
  return static_cast<bool>(file);
}

std::optional<Audio> readWav(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  Audio audio;
  bool haveFormat = false;
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = get32(chunk + 4);
    // A chunk running past the end of the file rejects the whole file instead of yielding a
    // shortened clip.
    if (pos + 8 + size > bytes.size()) return std::nullopt;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      if (get16(chunk + 8) != 1 || get16(chunk + 22) != 16) return std::nullopt;
      audio.channels = static_cast<int>(get16(chunk + 10));
      audio.rate = static_cast<int>(get32(chunk + 12));
      // With zero channels the data chunk is skipped like an unknown one, and the read ends in
      // nullopt.
      haveFormat = audio.channels > 0;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      // An odd last byte is dropped.
      audio.samples.resize(size / 2);
      for (size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = static_cast<int16_t>(get16(chunk + 8 + 2 * i)) / 32767.0f;
      return audio;
    }
    // A 5-byte chunk advances 14: header, body and one pad byte.
    pos += 8 + size + (size & 1);  // chunks are word-aligned
  }
  return std::nullopt;
}

}  // namespace tc::soundgen
