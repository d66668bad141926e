/*
 * Writes small sound files into temporary asset directories and checks what AudioClip::load makes
 * of them: format, sample values, length, caching and failures. TempAssets acts as the asset root
 * while it is in scope, so load finds what writeWav or writeBytes has just put there. Loaded clips
 * are cached, so a test that rewrites a file it has already loaded must call clearCache first. The
 * last tests cover clips made from samples in memory and a source that ends with its clip.
 */
#include <gtest/gtest.h>

#include <iterator>

#include <fstream>

#include "AudioFixture.h"

namespace tc::test {
namespace {

using ClipTest = AudioTest;

struct WavCase {
  const char* label;
  WavEncoding encoding;
  int rate;
  int channels;
  // Counted per channel: a file holds frames * channels values and lasts frames / rate, such as
  // 11025 / 22050 = 0.5 s.
  size_t frames;
  float length;   // seconds
  int tolerance;  // in 16-bit steps, for encodings that are not 16 bits
};

// Repeats a cycle of 97 values from -0.9 to 0.9: index 0 gives -0.9, index 96 gives 0.9 and index
// 97 starts over. Staying inside -1 to 1 keeps clipping out of the comparison.
std::vector<float> ramp(size_t count) {
  std::vector<float> s(count);
  for (size_t i = 0; i < count; ++i) s[i] = -0.9f + 1.8f * float(i % 97) / 96.0f;
  return s;
}

TEST_F(ClipTest, LoadsWavsOfEachEncodingAsSixteenBitPcm) {
  // One step of 8-bit audio spans 256 steps of 16-bit, hence the wide tolerance of the u8 row. The
  // 16-bit rows must match exactly.
  const WavCase cases[] = {
      {"s16 mono 22.05 kHz", WavEncoding::S16, 22050, 1, 11025, 0.5f, 0},
      {"s16 stereo 44.1 kHz", WavEncoding::S16, 44100, 2, 44100, 1.0f, 0},
      {"u8 mono 8 kHz", WavEncoding::U8, 8000, 1, 2000, 0.25f, 400},
      {"s24 mono 48 kHz", WavEncoding::S24, 48000, 1, 24000, 0.5f, 1},
      {"f32 stereo 48 kHz", WavEncoding::F32, 48000, 2, 12000, 0.25f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempAssets dir;
    const auto written = ramp(c.frames * size_t(c.channels));
    writeWav(dir.wav("Sound/kick"), c.encoding, c.rate, c.channels, written);

    auto clip = AudioClip::load("Sound/kick");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "kick");
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_FLOAT_EQ(clip->length(), c.length);
    ASSERT_EQ(clip->samples().size(), written.size());
    // The odd stride lands on the two channels of a stereo file by turns.
    for (size_t i = 0; i < written.size(); i += 13) {
      const int expected = int(std::lround(written[i] * 32767));
      ASSERT_NEAR(clip->samples()[i], expected, c.tolerance) << "sample " << i;
    }
    AudioClip::clearCache();
  }
}

// Effects are measured at load and decoded when first played; a file cut short
// holds fewer frames than its header says, and the length told at load is what it holds.
TEST_F(ClipTest, ACutShortWavIsAsLongAsWhatItHolds) {
  TempAssets dir;
  const auto path = dir.wav("Sound/cut");
  writeWav(path, WavEncoding::S16, 8000, 1, ramp(1000));
  // 16-bit mono takes 2 bytes a frame. The header is left as it was and still states 1000 frames.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 200);  // 100 frames gone

  auto clip = AudioClip::load("Sound/cut");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frames(), 900u);
  EXPECT_EQ(clip->samples().size(), 900u);
  EXPECT_EQ(clip->samples()[500], int16_t(std::lround(ramp(1000)[500] * 32767)));

  // A data chunk claiming 4 GB: the same 900 frames, and nothing allocated for the claim.
  std::string bytes;
  {
    // The block closes the stream before the same file is written again.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos);
  // The four bytes after the chunk's name are its size, low byte first, here 0xFFFFFFF0. The
  // literal contains no zero byte, so exactly four characters are copied.
  bytes.replace(data + 4, 4, "\xF0\xFF\xFF\xFF");
  writeBytes(path, bytes);
  // Without this, load would return the clip cached from the file's earlier contents.
  AudioClip::clearCache();
  auto claimed = AudioClip::load("Sound/cut");
  ASSERT_NE(claimed, nullptr);
  EXPECT_EQ(claimed->frames(), 900u);
  EXPECT_EQ(claimed->samples().size(), 900u);
}

// The loops ship as Ogg Vorbis: an .ogg beside a .wav of the same resource wins.
TEST_F(ClipTest, OggVorbisIsReadBeforeAWavOfTheSameName) {
  const std::filesystem::path loop = std::filesystem::path(TC_BUILD_DIR) / "assets/Sound/BG_crowd.ogg";
  // The loop is a product of the build; where it has not been generated the test is skipped, not
  // failed.
  if (!std::filesystem::exists(loop)) GTEST_SKIP() << "no generated loop at " << loop;
  TempAssets dir;
  // 8 kHz mono against the loop's 44.1 kHz stereo, so the rate and channel checks tell which of
  // the two files was read.
  writeWav(dir.wav("Sound/bed"), WavEncoding::S16, 8000, 1, ramp(800));
  std::filesystem::copy_file(loop, dir.wav("Sound/bed").replace_extension(".ogg"));
  auto clip = AudioClip::load("Sound/bed");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "bed");
  EXPECT_EQ(clip->sampleRate(), 44100);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_NEAR(clip->lengthSeconds(), 10.0, 1e-9);
  // An int, because the magnitude of -32768 does not fit in int16_t.
  int peak = 0;
  for (int16_t v : clip->samples()) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 3000) << "decoded to silence";
  EXPECT_EQ(AudioClip::load("Sound/bed"), clip);

  // Opens with the marker of an Ogg page but holds no stream, so load has to fail with a single
  // warning.
  writeBytes(dir.wav("Sound/broken").replace_extension(".ogg"), "OggS and then nothing a decoder reads");
  log::Capture capture;
  EXPECT_EQ(AudioClip::load("Sound/broken"), nullptr);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, log::Level::Warning);
}

TEST_F(ClipTest, LoadsAreCachedPerFile) {
  TempAssets dir;
  writeWav(dir.wav("Sound/a"), WavEncoding::S16, 8000, 1, ramp(800));
  writeWav(dir.wav("Sound/b"), WavEncoding::S16, 8000, 1, ramp(400));
  auto a = AudioClip::load("Sound/a");
  ASSERT_NE(a, nullptr);
  // Pointers are compared because a cached load returns the very same clip object.
  EXPECT_EQ(AudioClip::load("Sound/a"), a);
  EXPECT_NE(AudioClip::load("Sound/b"), a);

  // Another root is another file, even under the same resource path.
  {
    // The asset root for this block only. Once it goes out of scope the first root is back, and
    // its clip is still in the cache.
    TempAssets other;
    writeWav(other.wav("Sound/a"), WavEncoding::S16, 8000, 1, ramp(1600));
    auto elsewhere = AudioClip::load("Sound/a");
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_NE(elsewhere, a);
    EXPECT_FLOAT_EQ(elsewhere->length(), 0.2f);
  }
  EXPECT_EQ(AudioClip::load("Sound/a"), a);

  AudioClip::clearCache();
  auto reloaded = AudioClip::load("Sound/a");
  ASSERT_NE(reloaded, nullptr);
  // The old clip is still held by a, so the new one cannot have ended up at the same address by
  // chance.
  EXPECT_NE(reloaded, a);
}

TEST_F(ClipTest, MissingResourcesGiveNullAndOneWarningEach) {
  TempAssets dir;
  struct Case {
    const char* path;
    size_t lines;
  } cases[] = {{"", 0}, {"Sound/none", 1}, {"Sound/deeper/none", 1}, {"Sound/kick.wav", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    log::Capture capture;
    // Repeating the load must not repeat the warning, so code that asks every frame does not flood
    // the log.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AudioClip::load(c.path), nullptr);
    ASSERT_EQ(capture.lines().size(), c.lines);
    if (c.lines) {
      EXPECT_EQ(capture.lines()[0].level, log::Level::Warning);
      // The warning names the file that was looked for, not just the resource path.
      EXPECT_NE(capture.lines()[0].text.find(assets::file(c.path, ".wav")), std::string::npos);
    }
  }
}

// A miss is not final: the next load looks for the file again and finds it.
TEST_F(ClipTest, AFileWrittenAfterAMissLoads) {
  TempAssets dir;
  EXPECT_EQ(AudioClip::load("Sound/late"), nullptr);
  writeWav(dir.wav("Sound/late"), WavEncoding::S16, 8000, 1, ramp(4000));
  auto clip = AudioClip::load("Sound/late");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST_F(ClipTest, UnreadableFilesGiveNullAndOneWarningEach) {
  // WAV numbers are stored low byte first; each cast to char keeps the lowest eight bits of the
  // shifted value.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The RIFF size counts what follows it: the body plus the four bytes of WAVE.
  auto riff = [&](const std::string& body) { return "RIFF" + u32(uint32_t(body.size() + 4)) + "WAVE" + body; };
  // Lays out tag, channels, rate, bytes per second, bytes per frame and bits per sample. One
  // 16-bit channel at 8000 Hz gives 16000 and 2.
  auto fmt = [&](uint16_t tag, uint16_t channels, uint16_t bits) {
    const std::string f = u16(tag) + u16(channels) + u32(8000) + u32(8000u * channels * bits / 8) +
                          u16(uint16_t(channels * bits / 8)) + u16(bits);
    return "fmt " + u32(uint32_t(f.size())) + f;
  };
  // Eight bytes are four frames of 16-bit mono, enough for a valid file when a proper format chunk
  // comes first. Each row can then fail for its own reason.
  const std::string samples = "data" + u32(8) + std::string(8, '\0');
  // The short header is cut at 20 bytes: 12 of RIFF header, then the format chunk's name and size
  // with none of its content.
  struct Case {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"text", "this is not a sound\n"},
      {"header cut short", riff(fmt(1, 1, 16) + samples).substr(0, 20)},
      {"no RIFF header", riff(fmt(1, 1, 16) + "data" + u32(0xAF0014ACu)).substr(8)},
      {"format chunk claiming 4 GB", riff("fmt " + u32(0xFFFFFFF0u) + fmt(1, 1, 16).substr(8) + samples)},
      {"no fmt chunk", riff(samples)},
      {"no data chunk", riff(fmt(1, 1, 16))},
      {"unknown encoding", riff(fmt(0x2000, 1, 16) + samples)},
      {"no channels", riff(fmt(1, 0, 16) + samples)},
      {"odd bit depth", riff(fmt(1, 1, 12) + samples)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempAssets dir;
    writeBytes(dir.wav("Sound/bad"), c.bytes);
    log::Capture capture;
    EXPECT_EQ(AudioClip::load("Sound/bad"), nullptr);
    // The second load fails as well but adds no second warning.
    EXPECT_EQ(AudioClip::load("Sound/bad"), nullptr);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Warning);
    AudioClip::clearCache();
  }
}

TEST_F(ClipTest, CreateChecksItsLayout) {
  // The samples field counts all channels together, so length is samples / channels / rate: 4000 /
  // 2 / 8000 = 0.25 s in stereo. 90 divides evenly by 9, so that row fails on its channel count
  // alone, while 101 cannot be split into whole stereo frames.
  struct Case {
    const char* label;
    size_t samples;
    int rate;
    int channels;
    bool valid;
    float length;
  } cases[] = {
      {"mono", 4000, 8000, 1, true, 0.5f},
      {"stereo", 4000, 8000, 2, true, 0.25f},
      {"empty", 0, 8000, 1, true, 0.0f},
      {"zero rate", 100, 0, 1, false, 0},
      {"negative rate", 100, -8000, 1, false, 0},
      {"no channels", 100, 8000, 0, false, 0},
      {"too many channels", 90, 8000, 9, false, 0},
      {"partial frame", 101, 8000, 2, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto clip = AudioClip::create("made", std::vector<int16_t>(c.samples), c.rate, c.channels);
    ASSERT_EQ(clip != nullptr, c.valid);
    if (!clip) continue;
    EXPECT_EQ(clip->name(), "made");
    EXPECT_FLOAT_EQ(clip->length(), c.length);
  }
}

// 8000 frames at 16 kHz last 0.5 s. A step is 0.125 s, so three steps reach 0.375 and the fourth
// reaches the end.
TEST_F(ClipTest, ALoadedClipsLengthEndsItsSource) {
  TempAssets dir;
  writeWav(dir.wav("Sound/whistle"), WavEncoding::S16, 16000, 1, ramp(8000));
  auto* source = makeSource(AudioClip::load("Sound/whistle"));
  ASSERT_NE(source->clip(), nullptr);
  source->play();
  stepFrames(3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.375f);
  stepFrames(1);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace tc::test
