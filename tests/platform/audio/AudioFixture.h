/*
 * Registers the shared audio system with a freshly reset engine for each test, so that running
 * engine frames moves playback forward. Tests build a clip with clipOf, hand it to makeSource and
 * advance time with stepFrames. Those that need an assets folder open a TempAssets, whose wav()
 * gives paths that writeWav and writeBytes can fill. The engine and the audio system are both
 * singletons, so each test depends on SetUp and TearDown to drop what another left behind.
 */
#pragma once
// A fresh engine with the audio system per test, silent clips of a given length,
// and WAV files written into a temporary assets folder.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"

namespace tc::test {

// A frame length that binary fractions hold exactly, so sums land on clip ends.
constexpr float kStep = 0.125f;

class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    log::setQuiet(true);
    // Master volume and the pause flag live in the system, so they go back to their defaults
    // before the test sees them.
    AudioSystem::instance().clear();
    engine().addSystem(&AudioSystem::instance());
  }
  void TearDown() override {
    // The reset runs while the audio system is still registered, so the sources are gone before
    // the system is removed and cleared.
    EngineTest::TearDown();
    engine().removeSystem(&AudioSystem::instance());
    AudioSystem::instance().clear();
    log::setQuiet(false);
  }

  // Silence of `seconds` (rounded to whole frames).
  static std::shared_ptr<AudioClip> clipOf(double seconds, int rate = 8000, int channels = 1) {
    // 0.5 s at 8000 Hz gives 4000 frames; with two channels the vector then holds 8000 zero
    // samples.
    const auto frames = size_t(std::lround(seconds * rate));
    return AudioClip::create("tone", std::vector<int16_t>(frames * size_t(channels)), rate, channels);
  }

  static AudioSource* makeSource(std::shared_ptr<AudioClip> clip, GameObject* parent = nullptr) {
    auto* source = GameObject::create("speaker", parent)->addComponent<AudioSource>();
    source->setClip(std::move(clip));
    return source;
  }

  // Four steps add up to exactly 0.5 s, so a 0.5 s clip ends on the fourth frame.
  void stepFrames(int n) { frames(n, kStep); }
};

enum class WavEncoding { U8, S16, S24, F32 };

// Writes a canonical RIFF WAVE file of interleaved samples in -1..1.
inline void writeWav(const std::filesystem::path& path, WavEncoding encoding, int rate, int channels,
                     const std::vector<float>& samples) {
  const int bits = encoding == WavEncoding::U8    ? 8
                   : encoding == WavEncoding::S16 ? 16
                   : encoding == WavEncoding::S24 ? 24
                                                  : 32;
  const uint16_t tag = encoding == WavEncoding::F32 ? 3 : 1;
  std::string data;
  for (float x : samples) {
    switch (encoding) {
      case WavEncoding::U8:
        // Eight-bit samples are unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes
        // 255.
        data += char(uint8_t(std::lround(x * 127) + 128));
        break;
      case WavEncoding::S16: {
        // Going through int16_t keeps the two's complement bits: -1 becomes -32767, which is
        // 0x8001 and is written as 01 80.
        const auto v = uint16_t(int16_t(std::lround(x * 32767)));
        data += char(v & 0xff);
        data += char(v >> 8);
        break;
      }
      case WavEncoding::S24: {
        const auto v = uint32_t(int32_t(std::lround(double(x) * 8388607)));
        // The low three bytes go out, lowest first; the fourth only repeats the sign.
        for (int b = 0; b < 3; ++b) data += char((v >> (8 * b)) & 0xff);
        break;
      }
      case WavEncoding::F32: {
        uint32_t v;
        std::memcpy(&v, &x, 4);
        for (int b = 0; b < 4; ++b) data += char((v >> (8 * b)) & 0xff);
        break;
      }
    }
  }
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // Bytes in one frame across all channels: stereo S16 gives 2 * 16 / 8 = 4, or 32000 bytes a
  // second at 8000 Hz.
  const auto blockAlign = uint16_t(channels * bits / 8);
  std::string fmt = u16(tag) + u16(uint16_t(channels)) + u32(uint32_t(rate)) + u32(uint32_t(rate) * blockAlign) +
                    u16(blockAlign) + u16(uint16_t(bits));
  std::string body =
      "WAVE" + std::string("fmt ") + u32(uint32_t(fmt.size())) + fmt + "data" + u32(uint32_t(data.size())) + data;
  std::filesystem::create_directories(path.parent_path());
  // The RIFF size counts what follows it, 36 bytes of headers plus the samples. The temporary
  // stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << "RIFF" << u32(uint32_t(body.size())) << body;
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh assets root for one test; the previous root comes back afterwards.
class TempAssets {
 public:
  TempAssets() : _previous(assets::root()) {
    static int counter = 0;
    // The process id keeps parallel test runs apart, the counter keeps instances within one run
    // apart.
    _dir = std::filesystem::temp_directory_path() /
           ("tc_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(_dir);
    assets::setRoot(_dir.string());
  }
  ~TempAssets() {
    assets::setRoot(_previous);
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(_dir, ec);
  }
  std::filesystem::path wav(const std::string& resource) const { return _dir / (resource + ".wav"); }

 private:
  std::string _previous;
  std::filesystem::path _dir;
};

}  // namespace tc::test
