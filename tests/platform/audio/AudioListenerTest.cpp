/*
 * Checks the listener settings that act on all sources at once: master volume, pause, and the
 * clock that playback follows. Each test starts sources, changes a setting, runs frames and reads
 * back time() and isPlaying(). A paused listener holds positions still while the sources go on
 * counting as playing. The settings are global, so a test that loops over cases has to put them
 * back itself.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"

namespace tc::test {
namespace {

using ListenerTest = AudioTest;

// Infinities clamp to the nearer bound, while NAN, which compares false with everything, has to
// come out as 0.
TEST_F(ListenerTest, MasterVolumeIsClampedToZeroOne) {
  struct Case {
    float set;
    float read;
  } cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {-0.25f, 0}, {3, 1}, {INFINITY, 1}, {-INFINITY, 0}, {NAN, 0}};
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    AudioListener::setVolume(c.set);
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.read);
  }
}

TEST_F(ListenerTest, SilenceFromMasterVolumeDoesNotStopSources) {
  auto* source = makeSource(clipOf(1.0));
  source->play();
  AudioListener::setVolume(0);
  stepFrames(2);
  EXPECT_TRUE(source->isPlaying());
  // Two frames of 0.125 s still count although nothing can be heard.
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
  EXPECT_FLOAT_EQ(source->outputVolume(), 0);
}

TEST_F(ListenerTest, PauseFreezesEverySourceAndResumeContinues) {
  auto* nearEnd = makeSource(clipOf(0.5));
  auto* looping = makeSource(clipOf(0.5));
  looping->loop = true;
  nearEnd->play();
  looping->play();
  // Three frames bring both clips to 0.375 s, one frame short of their end.
  stepFrames(3);

  AudioListener::setPaused(true);
  EXPECT_TRUE(AudioListener::paused());
  auto* late = makeSource(clipOf(1.0));
  late->play();  // starts paused
  stepFrames(20);
  for (auto [source, time] : {std::pair{nearEnd, 0.375f}, {looping, 0.375f}, {late, 0.0f}}) {
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), time);
  }
  EXPECT_EQ(AudioSystem::instance().playingSources().size(), 3u);

  AudioListener::setPaused(false);
  // This frame reaches 0.5 s: the plain clip ends, the looping one wraps to 0, and the late one
  // makes its first step.
  stepFrames(1);
  EXPECT_FALSE(nearEnd->isPlaying());
  EXPECT_FLOAT_EQ(looping->time(), 0);
  EXPECT_FLOAT_EQ(late->time(), kStep);
}

TEST_F(ListenerTest, StopAndRestartWorkWhilePaused) {
  auto* a = makeSource(clipOf(1.0));
  auto* b = makeSource(clipOf(1.0));
  a->play();
  b->play();
  stepFrames(2);
  AudioListener::setPaused(true);
  a->stop();
  // b stood at 0.25 s; playing it again rewinds it at once, even though the listener is paused.
  b->play();
  stepFrames(4);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FLOAT_EQ(b->time(), 0);
  AudioListener::setPaused(true);  // twice is harmless
  AudioListener::setPaused(false);
  stepFrames(1);
  EXPECT_FLOAT_EQ(b->time(), kStep);
}

// Game time would give other numbers: slow motion would reach 0.03125 s instead of 0.25, and the
// 0.1 s cap would give 0.2 s instead of 1.0. The 4 s clip is long enough not to end in any case.
TEST_F(ListenerTest, AudioRunsOnRealTimeUnlessTheListenerPauses) {
  struct Case {
    const char* label;
    float timeScale;
    float maximumDeltaTime;
    bool paused;
    float dt;
    int frames;
    float time;
  } cases[] = {
      {"normal speed", 1, 1.0f / 3, false, kStep, 2, 0.25f},
      {"slow motion", 0.125f, 1.0f / 3, false, kStep, 2, 0.25f},
      {"game time stopped", 0, 1.0f / 3, false, kStep, 2, 0.25f},
      {"frames longer than the largest game step", 1, 0.1f, false, 0.5f, 2, 1.0f},
      {"listener paused", 1, 1.0f / 3, true, kStep, 2, 0},
      {"listener paused and game time stopped", 0, 1.0f / 3, true, kStep, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Time::setTimeScale(c.timeScale);
    Time::setMaximumDeltaTime(c.maximumDeltaTime);
    AudioListener::setPaused(c.paused);
    auto* source = makeSource(clipOf(4.0));
    source->play();
    frames(c.frames, c.dt);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), c.time);
    destroy(&source->gameObject());
    AudioListener::setPaused(false);
    Time::setTimeScale(1);
    Time::setMaximumDeltaTime(1.0f / 3);
    // Destruction waits for the end of a frame, so one frame is run here to remove the source
    // before the next case.
    stepFrames(1);
  }
}

TEST_F(ListenerTest, AClipEndsWhileGameTimeIsStopped) {
  Time::setTimeScale(0);
  auto* source = makeSource(clipOf(0.5));
  source->play();
  // Four frames of real time cover the whole 0.5 s clip although the time scale is 0.
  stepFrames(4);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(ListenerTest, ClearRestoresDefaults) {
  auto* source = makeSource(clipOf(1.0));
  source->play();
  AudioListener::setVolume(0.25f);
  AudioListener::setPaused(true);
  AudioSystem::instance().clear();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  EXPECT_FALSE(AudioListener::paused());
  // The source object still exists after the clear, so it must report for itself that it has
  // stopped.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(AudioSystem::instance().playingSources().empty());
  EXPECT_FALSE(Audio::deviceActive());
}

}  // namespace
}  // namespace tc::test
