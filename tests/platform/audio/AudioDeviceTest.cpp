/*
 * Plays audio sources with and without an SDL_mixer device and compares the mixer's channels with
 * what the sources report. Sources keep their own time and playing state, which stepFrames moves
 * on by 0.125 s a frame, and an open device follows them. A device can therefore be absent, start
 * late, stop or close at quit without disturbing a source. Tests that need one use SDL's dummy
 * driver and are skipped when it cannot be opened.
 */
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "AudioFixture.h"

namespace tc::test {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied into a string because the pointer from getenv may not stay valid once setenv changes
    // the variable.
    if (const char* old = std::getenv(name)) _old = old;
    ::setenv(name, value, 1);
  }
  // A variable that did not exist before is removed again, which is not the same as leaving it set
  // to nothing.
  ~ScopedEnv() {
    if (_old)
      ::setenv(_name, _old->c_str(), 1);
    else
      ::unsetenv(_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* _name;
  std::optional<std::string> _old;
};

class DeviceTest : public AudioTest {
 protected:
  // Runs after a skip or a failed assertion too, so no open device is carried into the next test.
  void TearDown() override {
    Audio::stopDevice();
    AudioTest::TearDown();
  }
  // Starts SDL2_mixer on SDL's dummy driver, which opens wherever SDL is built with it.
  bool startDummyDevice() {
    // Needed only while the device opens; the old value is back once the function returns.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    return Audio::startDevice();
  }
  // Mix_Playing counts paused channels as well, so a paused source still shows up here.
  static int playingChannels() { return Mix_Playing(-1); }
  static int pausedChannels() { return Mix_Paused(-1); }
  // Mixer volume of the only playing channel, -1 when not exactly one plays.
  static int soleChannelVolume() {
    int found = -1, count = 0;
    // Passing -1 asks for the number of channels without changing it, just as Mix_Volume only
    // reads when given -1.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
      if (Mix_Playing(ch)) {
        found = ch;
        ++count;
      }
    return count == 1 ? Mix_Volume(found, -1) : -1;
  }
};

TEST_F(DeviceTest, WithoutADeviceItStaysSilentAndKeepsState) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  auto* source = makeSource(clipOf(1.0));
  source->play();
  log::Capture capture;
  EXPECT_FALSE(Audio::startDevice());
  EXPECT_FALSE(Audio::deviceActive());
  // Having no device is an ordinary situation, reported with one Info line and no warning.
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, log::Level::Info);
  stepFrames(2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
}

TEST_F(DeviceTest, MixerPlaysPausesAndStopsWithTheSources) {
  if (!startDummyDevice()) GTEST_SKIP() << "no SDL audio device, not even the dummy one";
  ASSERT_TRUE(Audio::deviceActive());
  EXPECT_TRUE(startDummyDevice()) << "a second start keeps the open device";

  auto* a = makeSource(clipOf(2.0, 22050, 1));
  a->play();
  EXPECT_EQ(playingChannels(), 1);
  stepFrames(2);
  EXPECT_EQ(playingChannels(), 1);
  EXPECT_FLOAT_EQ(a->time(), 0.25f);

  AudioListener::setPaused(true);
  EXPECT_EQ(pausedChannels(), 1);
  auto* b = makeSource(clipOf(2.0, 44100, 2));
  b->play();
  // The channel counted is a's, which is paused but still playing as far as the mixer is
  // concerned.
  EXPECT_EQ(playingChannels(), 1) << "a source started while paused waits for the resume";
  stepFrames(2);
  AudioListener::setPaused(false);
  EXPECT_EQ(pausedChannels(), 0);
  EXPECT_EQ(playingChannels(), 2);

  a->stop();
  EXPECT_EQ(playingChannels(), 1);
  b->play();  // restart reuses its channel
  EXPECT_EQ(playingChannels(), 1);
  // 16 * 0.125 = 2 s, counted from the restart and not from b's first play.
  stepFrames(16);  // b's two seconds are up
  EXPECT_FALSE(b->isPlaying());
  EXPECT_EQ(playingChannels(), 0);
}

TEST_F(DeviceTest, MixerVolumeIsSourceVolumeTimesMasterAndZeroWhenMuted) {
  if (!startDummyDevice()) GTEST_SKIP() << "no SDL audio device, not even the dummy one";
  // The expected value is volume * master * 128 with the source volume capped at 1 first: volume 3
  // at master 0.25 gives 32, not 96.
  struct Case {
    float volume;
    float master;
    bool mute;
    int mixer;
  } cases[] = {
      {1, 1, false, MIX_MAX_VOLUME}, {0.5f, 1, false, 64}, {0.5f, 0.5f, false, 32}, {1, 1, true, 0},
      {3, 0.25f, false, 32},         {1, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " master " << c.master << " mute " << c.mute);
    auto* source = makeSource(clipOf(4.0));
    source->loop = true;
    source->play();
    source->volume = c.volume;
    source->mute = c.mute;
    AudioListener::setVolume(c.master);
    // Volume, mute and master were changed after play; the frame step carries them to the channel.
    stepFrames(1);
    EXPECT_EQ(soleChannelVolume(), c.mixer);
    EXPECT_TRUE(source->isPlaying()) << "volume never stops a source";
    // The next case needs exactly one playing channel and full master volume, so both are restored
    // here.
    source->stop();
    AudioListener::setVolume(1);
    destroy(&source->gameObject());
    stepFrames(1);
  }
}

TEST_F(DeviceTest, ChannelsGrowWithTheNumberOfSources) {
  if (!startDummyDevice()) GTEST_SKIP() << "no SDL audio device, not even the dummy one";
  std::vector<AudioSource*> sources;
  // SDL_mixer starts with 8 channels, so 20 sources force more to be allocated.
  for (int i = 0; i < 20; ++i) {
    sources.push_back(makeSource(clipOf(1.0)));
    sources.back()->play();
  }
  EXPECT_EQ(playingChannels(), 20);
  EXPECT_GE(Mix_AllocateChannels(-1), 20);
  for (int i = 0; i < 20; i += 2) destroy(&sources[size_t(i)]->gameObject());
  stepFrames(1);
  EXPECT_EQ(playingChannels(), 10);
  EXPECT_EQ(AudioSystem::instance().playingSources().size(), 10u);
}

TEST_F(DeviceTest, SwitchingBackendsKeepsEverySourcesState) {
  auto* looping = makeSource(clipOf(0.5));
  looping->loop = true;
  auto* once = makeSource(clipOf(2.0));
  looping->play();
  once->play();
  stepFrames(3);
  if (!startDummyDevice()) GTEST_SKIP() << "no SDL audio device, not even the dummy one";
  EXPECT_EQ(playingChannels(), 2) << "sources already playing join the device mid-clip";
  EXPECT_FLOAT_EQ(looping->time(), 0.375f);
  // Six steps make 0.75 s: the 0.5 s loop has wrapped once to 0.25, while the single play stands
  // at 0.75.
  stepFrames(3);
  EXPECT_FLOAT_EQ(looping->time(), 0.25f);
  EXPECT_FLOAT_EQ(once->time(), 0.75f);
  EXPECT_EQ(playingChannels(), 2);

  Audio::stopDevice();
  EXPECT_FALSE(Audio::deviceActive());
  stepFrames(2);
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_FLOAT_EQ(once->time(), 1.0f);
  EXPECT_EQ(AudioSystem::instance().playingSources().size(), 2u);
}

TEST_F(DeviceTest, QuittingTheApplicationClosesTheDevice) {
  if (!startDummyDevice()) GTEST_SKIP() << "no SDL audio device, not even the dummy one";
  auto* source = makeSource(clipOf(1.0));
  source->play();
  // Only the device goes away; the source still counts as playing.
  engine().applicationQuit();
  EXPECT_FALSE(Audio::deviceActive());
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace tc::test
