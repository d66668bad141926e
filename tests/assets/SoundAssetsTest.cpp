// Checks the generated sound clips as the game and a listener would meet them: the files are
// there and well formed, each is the right kind of length and loudness, loops join without a
// click, and a few clips have their energy where their sound lives, so a swap would show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace tc::test {
namespace {

namespace fs = std::filesystem;

fs::path assetsDir() {
  if (const char* dir = std::getenv("TC_ASSETS_DIR")) return dir;
  return fs::path(TC_BUILD_DIR) / "assets";
}

// ---- a tiny, strict WAV reader -------------------------------------------------------------

struct Wav {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels ? samples.size() / channels : 0; }
  double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
  // One channel, or the mean of all when channel < 0, with full scale at ±1.
  std::vector<double> channel(int c) const {
    std::vector<double> out(frames());
    for (size_t i = 0; i < out.size(); ++i) {
      double sum = 0;
      for (int k = 0; k < channels; ++k)
        if (c < 0 || c == k) sum += samples[i * channels + k];
      out[i] = sum / (c < 0 ? channels : 1) / 32768.0;
    }
    return out;
  }
};

uint32_t le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }

// Reads 16-bit PCM; on failure returns nullopt and says why in error.
std::optional<Wav> readWav(const fs::path& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "missing";
    return std::nullopt;
  }
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  if (le32(b.data() + 4) + 8 != b.size()) {
    error = "RIFF size does not match the file size";
    return std::nullopt;
  }
  Wav wav;
  uint32_t blockAlign = 0;
  for (size_t pos = 12; pos + 8 <= b.size();) {
    const uint8_t* chunk = b.data() + pos;
    const uint32_t size = le32(chunk + 4);
    if (pos + 8 + size > b.size()) {
      error = "chunk runs past the end of the file";
      return std::nullopt;
    }
    if (!std::memcmp(chunk, "fmt ", 4)) {
      if (size < 16 || le16(chunk + 8) != 1 || le16(chunk + 22) != 16) {
        error = "not 16-bit integer PCM";
        return std::nullopt;
      }
      wav.channels = static_cast<int>(le16(chunk + 10));
      wav.rate = static_cast<int>(le32(chunk + 12));
      blockAlign = le16(chunk + 20);
      if (wav.channels < 1 || blockAlign != static_cast<uint32_t>(wav.channels) * 2 ||
          le32(chunk + 16) != static_cast<uint32_t>(wav.rate) * blockAlign) {
        error = "inconsistent channels, block align or byte rate";
        return std::nullopt;
      }
    } else if (!std::memcmp(chunk, "data", 4)) {
      if (!blockAlign || size % blockAlign) {
        error = "data before fmt, or not a whole number of frames";
        return std::nullopt;
      }
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<int16_t>(le16(chunk + 8 + 2 * i));
      return wav;
    }
    pos += 8 + size + (size & 1);
  }
  error = "no data chunk";
  return std::nullopt;
}

// The loops are Ogg Vorbis: decoded whole, the way the game reads them.
std::optional<Wav> readOgg(const fs::path& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  if (!file || !file.read(magic, 4)) {
    error = "missing";
    return std::nullopt;
  }
  if (std::memcmp(magic, "OggS", 4)) {
    error = "not an Ogg file";
    return std::nullopt;
  }
  Wav wav;
  short* pcm = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &wav.channels, &wav.rate, &pcm);
  if (frames < 0 || !pcm) {
    std::free(pcm);
    error = "not Ogg Vorbis";
    return std::nullopt;
  }
  wav.samples.assign(pcm, pcm + static_cast<size_t>(frames) * wav.channels);
  std::free(pcm);
  return wav;
}

std::optional<Wav> readClip(const fs::path& path, std::string& error) {
  return path.extension() == ".ogg" ? readOgg(path, error) : readWav(path, error);
}

// ---- measures ------------------------------------------------------------------------------

double rmsOf(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, x.size());
  double e = 0;
  for (size_t i = from; i < to; ++i) e += x[i] * x[i];
  return to > from ? std::sqrt(e / static_cast<double>(to - from)) : 0.0;
}

double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }

double medianAbsStep(const std::vector<double>& x) {
  std::vector<double> steps;
  for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
  auto mid = steps.begin() + static_cast<long>(steps.size() / 2);
  std::nth_element(steps.begin(), mid, steps.end());
  return *mid;
}

// How much bigger the wrap-around step is than a typical step between neighbours.
double joinRatio(const std::vector<double>& x) {
  return std::abs(x.back() - x.front()) / std::max(medianAbsStep(x), 1.0 / 32768);
}

void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Share of the clip's energy between lo and hi Hz: Hann-windowed frames, powers summed.
double bandShare(const std::vector<double>& x, int rate, double lo, double hi) {
  constexpr size_t kFrame = 2048;
  std::vector<double> power(kFrame / 2, 0.0);
  for (size_t start = 0; start < x.size(); start += kFrame / 2) {
    std::vector<std::complex<double>> frame(kFrame);
    for (size_t i = 0; i < kFrame && start + i < x.size(); ++i)
      frame[i] = x[start + i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFrame));
    fft(frame);
    for (size_t k = 1; k < kFrame / 2; ++k) power[k] += std::norm(frame[k]);
  }
  double in = 0, all = 0;
  for (size_t k = 1; k < kFrame / 2; ++k) {
    double hz = static_cast<double>(k) * rate / kFrame;
    all += power[k];
    if (hz >= lo && hz <= hi) in += power[k];
  }
  return all > 0 ? in / all : 0.0;
}

std::vector<double> tone(double hz, double seconds, int rate = 44100) {
  std::vector<double> x(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = 0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
  return x;
}

// The measures are only worth trusting if they tell good from bad on signals we know.
TEST(SoundMeasuresTest, BandShareLocatesKnownTones) {
  struct Case {
    double hz, lo, hi, minShare, maxShare;
  };
  const Case cases[] = {
      {3000, 2000, 4000, 0.95, 1.0},  // inside
      {100, 20, 500, 0.95, 1.0},      // inside, low
      {100, 2000, 4000, 0.0, 0.01},   // outside
      {6000, 2000, 4000, 0.0, 0.01},  // outside, above
  };
  for (const Case& c : cases) {
    double share = bandShare(tone(c.hz, 0.5), 44100, c.lo, c.hi);
    EXPECT_GE(share, c.minShare) << c.hz << " Hz in [" << c.lo << ", " << c.hi << "]";
    EXPECT_LE(share, c.maxShare) << c.hz << " Hz in [" << c.lo << ", " << c.hi << "]";
  }
}

TEST(SoundMeasuresTest, JoinRatioTellsAWholeCycleFromAPartialOne) {
  // 441 Hz over 1 s is whole cycles and wraps smoothly; 441.25 Hz stops a quarter cycle
  // short, at the crest, and jumps back to zero.
  EXPECT_LT(joinRatio(tone(441.0, 1.0)), 1.5);
  EXPECT_GT(joinRatio(tone(441.25, 1.0)), 4.0);
}

// ---- the clips -----------------------------------------------------------------------------

enum class Kind { Effect, Loop };

struct Clip {
  const char* name;
  const char* path;
  Kind kind;
  double minSeconds, maxSeconds;
  double maxOnset;  // seconds until an effect is audible; a crowd may swell, a hit may not
};

std::ostream& operator<<(std::ostream& os, const Clip& c) { return os << c.name; }

const Clip kClips[] = {
    {"Shoot", "Sound/mixkit-hitting-soccer-ball-2112.wav", Kind::Effect, 0.15, 0.6, 0.01},
    {"GoalKeeper_Catch", "Sound/goalkeeper_catch.wav", Kind::Effect, 0.2, 0.6, 0.01},
    {"Whistle", "Sound/whistle.wav", Kind::Effect, 0.6, 1.6, 0.03},
    {"Crowd_Goal", "Sound/crowd_goal.wav", Kind::Effect, 3.0, 4.5, 0.25},
    {"Crowd_Out", "Sound/v7bp8nz-soccer-penalty-1_FuDby8iO.wav", Kind::Effect, 1.5, 3.0, 0.1},
    {"Button", "Sound/button.wav", Kind::Effect, 0.03, 0.15, 0.005},
    {"Banner", "Sound/banner_swoosh.wav", Kind::Effect, 0.25, 0.6, 0.08},
    {"Ball_Hit_Bar", "Sound/ball_hit_bar.wav", Kind::Effect, 0.8, 2.0, 0.01},
    {"Ball_Hit_Net", "Sound/ball_hit_net.wav", Kind::Effect, 0.3, 0.9, 0.03},
    {"Ball_Hit_Player_Wall", "Sound/ball_hit_player_wall.wav", Kind::Effect, 0.12, 0.5, 0.01},
    {"Ball_Hit_Goal", "Sound/ball_hit_goal_signal.wav", Kind::Effect, 0.6, 1.5, 0.01},
    {"Ball_Hit_Goal_Extra", "Sound/ball_hit_goal_extra_signal.wav", Kind::Effect, 1.2, 2.5, 0.01},
    {"BG_Crowd", "Sound/BG_crowd.ogg", Kind::Loop, 8.0, 12.0, 0},
    {"BG_Menu", "Sound/BG_Football_Menu.ogg", Kind::Loop, 8.0, 16.0, 0},
    {"BG_Menu1", "Sound/BG_Football_Fast.ogg", Kind::Loop, 8.0, 16.0, 0},
};

std::vector<Clip> clipsOf(std::optional<Kind> kind) {
  std::vector<Clip> out;
  for (const Clip& c : kClips)
    if (!kind || c.kind == *kind) out.push_back(c);
  return out;
}

std::string clipName(const ::testing::TestParamInfo<Clip>& info) { return info.param.name; }

class ClipTest : public ::testing::TestWithParam<Clip> {
 protected:
  void SetUp() override {
    std::string error;
    _wav = readClip(assetsDir() / GetParam().path, error);
    ASSERT_TRUE(_wav) << (assetsDir() / GetParam().path) << ": " << error;
  }
  const Wav& wav() const { return *_wav; }

 private:
  std::optional<Wav> _wav;
};

using AnyClipTest = ClipTest;
using EffectClipTest = ClipTest;
using LoopClipTest = ClipTest;

TEST_P(AnyClipTest, IsCdRateMonoOrStereo) {
  EXPECT_EQ(wav().rate, 44100);
  EXPECT_TRUE(wav().channels == 1 || wav().channels == 2) << wav().channels << " channels";
}

TEST_P(AnyClipTest, LengthSuitsItsKind) {
  EXPECT_GE(wav().seconds(), GetParam().minSeconds);
  EXPECT_LE(wav().seconds(), GetParam().maxSeconds);
}

TEST_P(AnyClipTest, IsLoudEnoughWithoutClipping) {
  int peak = 0;
  for (int16_t s : wav().samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LT(peak, 32767) << "a sample reaches full scale";
  const double peakDb = toDb(peak / 32768.0);
  EXPECT_LE(peakDb, -0.5) << "no headroom left";
  EXPECT_GE(peakDb, -12.0) << "too quiet to hear over the game";
  for (int c = 0; c < wav().channels; ++c) EXPECT_GE(toDb(rmsOf(wav().channel(c))), -35.0) << "channel " << c;
}

// An effect must sound the moment it is triggered and end on silence, not cut off mid-sound.
TEST_P(EffectClipTest, StartsAtOnceAndEndsOnSilence) {
  const auto x = wav().channel(-1);
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::abs(v));
  auto onset = std::find_if(x.begin(), x.end(), [peak](double v) { return std::abs(v) > 0.1 * peak; });
  EXPECT_LE(static_cast<double>(onset - x.begin()) / wav().rate, GetParam().maxOnset) << "starts late";
  EXPECT_LT(std::abs(x.back()), 0.002) << "last sample is not silent";
  const size_t tail = wav().rate / 100;
  EXPECT_LT(toDb(rmsOf(x, x.size() - tail)) - toDb(peak), -40.0) << "last 10 ms still loud";
}

// Loops are long: as PCM they would be most of the download. Effects stay PCM so they start at once.
TEST_P(LoopClipTest, IsCompressedToAFractionOfItsPcmSize) {
  const double pcmBytes = static_cast<double>(wav().samples.size()) * 2;
  EXPECT_LT(static_cast<double>(fs::file_size(assetsDir() / GetParam().path)), 0.2 * pcmBytes);
}

TEST_P(LoopClipTest, WrapsWithoutAStep) {
  for (int c = 0; c < wav().channels; ++c) EXPECT_LE(joinRatio(wav().channel(c)), 4.0) << "channel " << c;
}

// Fading both ends to nothing would hide a step but leave a gap every time the loop comes round.
TEST_P(LoopClipTest, KeepsItsLevelAcrossTheJoin) {
  const size_t edge = wav().rate / 10;
  for (int c = 0; c < wav().channels; ++c) {
    const auto x = wav().channel(c);
    const double overall = toDb(rmsOf(x));
    EXPECT_GT(toDb(rmsOf(x, 0, edge)), overall - 12.0) << "channel " << c << " dips at the start";
    EXPECT_GT(toDb(rmsOf(x, x.size() - edge)), overall - 12.0) << "channel " << c << " dips at the end";
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, AnyClipTest, ::testing::ValuesIn(clipsOf(std::nullopt)), clipName);
INSTANTIATE_TEST_SUITE_P(Sounds, EffectClipTest, ::testing::ValuesIn(clipsOf(Kind::Effect)), clipName);
INSTANTIATE_TEST_SUITE_P(Sounds, LoopClipTest, ::testing::ValuesIn(clipsOf(Kind::Loop)), clipName);

// Where a clip's energy must sit. The kick and the thud are low, the whistle is a 3 kHz
// tone, the groan is a low "ooh" and the post ring is bright: a swapped file fails here.
TEST(SoundSpectrumTest, EnergySitsInTheClipsBand) {
  struct Case {
    const char* path;
    double lo, hi, minShare;
  };
  const Case cases[] = {
      {"Sound/mixkit-hitting-soccer-ball-2112.wav", 20, 500, 0.8},
      {"Sound/ball_hit_player_wall.wav", 20, 400, 0.85},
      {"Sound/whistle.wav", 2000, 4000, 0.8},
      {"Sound/v7bp8nz-soccer-penalty-1_FuDby8iO.wav", 50, 1200, 0.8},
      {"Sound/ball_hit_bar.wav", 500, 10000, 0.8},
  };
  for (const Case& c : cases) {
    std::string error;
    auto wav = readWav(assetsDir() / c.path, error);
    ASSERT_TRUE(wav) << c.path << ": " << error;
    EXPECT_GE(bandShare(wav->channel(-1), wav->rate, c.lo, c.hi), c.minShare)
        << c.path << " in [" << c.lo << ", " << c.hi << "] Hz";
  }
}

// How a clip moves over time: one stretch must be louder than another by at least minDb.
// The cheer swells then fades, the groan falls away, the post rings down, a blast of the
// whistle is louder than the gap between blasts.
TEST(SoundEnvelopeTest, LoudPartsAreWhereTheSoundPutsThem) {
  struct Case {
    const char* path;
    double loudFrom, loudTo, quietFrom, quietTo, minDb;
  };
  const Case cases[] = {
      {"Sound/crowd_goal.wav", 1.0, 2.0, 0.0, 0.15, 6},
      {"Sound/crowd_goal.wav", 1.0, 2.0, 3.3, 3.6, 12},
      {"Sound/v7bp8nz-soccer-penalty-1_FuDby8iO.wav", 0.1, 0.6, 1.5, 2.0, 6},
      {"Sound/ball_hit_bar.wav", 0.0, 0.2, 0.8, 1.1, 15},
      {"Sound/whistle.wav", 0.1, 0.3, 0.36, 0.42, 30},
  };
  for (const Case& c : cases) {
    std::string error;
    auto wav = readWav(assetsDir() / c.path, error);
    ASSERT_TRUE(wav) << c.path << ": " << error;
    const auto x = wav->channel(-1);
    auto at = [&](double s) { return static_cast<size_t>(s * wav->rate); };
    const double loud = toDb(rmsOf(x, at(c.loudFrom), at(c.loudTo)));
    const double quiet = toDb(rmsOf(x, at(c.quietFrom), at(c.quietTo)));
    EXPECT_GE(loud - quiet, c.minDb) << c.path << ": " << c.loudFrom << "-" << c.loudTo << " s against " << c.quietFrom
                                     << "-" << c.quietTo << " s";
  }
}

// ---- the generator itself ------------------------------------------------------------------

fs::path generator() { return fs::path(TC_BUILD_DIR) / "tools" / "soundgen" / "soundgen"; }

std::string readAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Fixed seeds: a second run must write the very same bytes, or builds are not reproducible.
TEST(SoundGeneratorTest, WritesIdenticalFilesEveryRun) {
  if (!fs::exists(generator())) GTEST_SKIP() << "no generator at " << generator();
  const fs::path out = fs::temp_directory_path() / ("tc_soundgen_" + std::to_string(::getpid()));
  const std::string command = '"' + generator().string() + "\" \"" + out.string() + '"';
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const Clip& c : kClips) EXPECT_TRUE(readAll(out / c.path) == readAll(assetsDir() / c.path)) << c.path;
  fs::remove_all(out);
}

TEST(SoundGeneratorTest, ReportListsEveryClipWithItsJoin) {
  if (!fs::exists(generator())) GTEST_SKIP() << "no generator at " << generator();
  const std::string command = '"' + generator().string() + "\" --report \"" + assetsDir().string() + '"';
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) text += buf;
  EXPECT_EQ(pclose(pipe), 0) << text;
  for (const Clip& c : kClips) {
    auto line = text.find(c.path);
    ASSERT_NE(line, std::string::npos) << c.path << " missing from\n" << text;
    std::string row = text.substr(line, text.find('\n', line) - line);
    // Loops end with a join ratio, effects with a dash.
    EXPECT_EQ(row.back() == '-', c.kind == Kind::Effect) << row;
  }
}

}  // namespace
}  // namespace tc::test
