/*
 * Drives single audio sources through play, stop, clip changes, disabling and destruction, and
 * compares their state with the list the audio system keeps. Most tests are tables of cases: each
 * case makes a source, acts on it, runs frames and checks isPlaying(), time() and
 * playingSources(). Positions are exact sums of 0.125 s frames, so clip ends can be hit precisely.
 * Destroyed objects vanish only at the end of a frame, which is why many cases close with destroy
 * and one more frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AudioFixture.h"

namespace tc::test {
namespace {

using SourceTest = AudioTest;

// One step of a script run against a single source holding a 0.5 s clip.
enum class Do { Play, Stop, Frame, Mute, Unmute, Loop };

// The script runs from a new source, and the last two fields are the state expected after its
// final step. A source that is not playing reports time 0, whether it was stopped, ended or never
// started.
struct ScriptCase {
  const char* label;
  std::vector<Do> script;
  bool playing;
  float time;
};

// The looping case shows the wrap: five frames make 0.625 s, and taking off the 0.5 s clip leaves
// 0.125 s. Without the loop, four frames are enough to end the clip and return the time to 0,
// muted or not.
TEST_F(SourceTest, PlayStopAndFramesFollowTheStateMachine) {
  const ScriptCase cases[] = {
      {"a new source is idle", {}, false, 0},
      {"frames alone do nothing", {Do::Frame, Do::Frame}, false, 0},
      {"play starts at zero", {Do::Play}, true, 0},
      {"each frame advances", {Do::Play, Do::Frame, Do::Frame}, true, 0.25f},
      {"stop resets to zero", {Do::Play, Do::Frame, Do::Stop}, false, 0},
      {"stopped stays put", {Do::Play, Do::Frame, Do::Stop, Do::Frame}, false, 0},
      {"stop when idle is harmless", {Do::Stop, Do::Stop}, false, 0},
      {"play again restarts at zero", {Do::Play, Do::Frame, Do::Frame, Do::Play}, true, 0},
      {"a restart advances from zero", {Do::Play, Do::Frame, Do::Frame, Do::Play, Do::Frame}, true, 0.125f},
      {"play after stop starts over", {Do::Play, Do::Frame, Do::Stop, Do::Play, Do::Frame}, true, 0.125f},
      {"muted keeps advancing", {Do::Mute, Do::Play, Do::Frame, Do::Frame, Do::Frame}, true, 0.375f},
      {"muting mid-play keeps the position", {Do::Play, Do::Frame, Do::Mute, Do::Frame, Do::Unmute}, true, 0.25f},
      {"muted still ends", {Do::Mute, Do::Play, Do::Frame, Do::Frame, Do::Frame, Do::Frame}, false, 0},
      {"a loop switched on mid-play wraps",
       {Do::Play, Do::Frame, Do::Loop, Do::Frame, Do::Frame, Do::Frame, Do::Frame},
       true,
       0.125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto* source = makeSource(clipOf(0.5));
    for (Do step : c.script) {
      switch (step) {
        case Do::Play:
          source->play();
          break;
        case Do::Stop:
          source->stop();
          break;
        case Do::Frame:
          stepFrames(1);
          break;
        case Do::Mute:
          source->mute = true;
          break;
        case Do::Unmute:
          source->mute = false;
          break;
        case Do::Loop:
          // The flag is set on a source that may already be playing, so the system has to look at
          // it when the end is reached and not just at play().
          source->loop = true;
          break;
      }
    }
    EXPECT_EQ(source->isPlaying(), c.playing);
    EXPECT_FLOAT_EQ(source->time(), c.time);
    const auto playing = AudioSystem::instance().playingSources();
    // The system's list must agree with the source's own flag. The count works because every
    // earlier case has removed its source.
    EXPECT_EQ(playing.size(), c.playing ? 1u : 0u);
    destroy(&source->gameObject());
    stepFrames(1);
  }
}

// The end itself belongs to the next round: at exactly 0.5 s a plain clip has stopped and a
// looping one is at 0. One frame may span several rounds, as 1.375 s is two rounds of 0.5 s plus
// 0.375 s. The longest case runs 401 frames, or 50.125 s, which leaves 0.125 s after 100 rounds.
TEST_F(SourceTest, ClipEndsStopOrWrap) {
  struct Case {
    const char* label;
    double length;
    bool loop;
    float dt;
    int frames;
    bool playing;
    float time;
  } cases[] = {
      {"short of the end", 0.5, false, kStep, 3, true, 0.375f},
      {"exactly at the end", 0.5, false, kStep, 4, false, 0},
      {"long past the end", 0.5, false, kStep, 40, false, 0},
      {"one frame longer than the clip", 0.25, false, 1.0f, 1, false, 0},
      {"loop before the end", 0.5, true, kStep, 3, true, 0.375f},
      {"loop wraps to zero at the end", 0.5, true, kStep, 4, true, 0},
      {"loop wraps past the end", 0.5, true, kStep, 7, true, 0.375f},
      {"loop wraps many times in one frame", 0.5, true, 1.375f, 1, true, 0.375f},
      {"loop keeps going", 0.5, true, kStep, 401, true, 0.125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto* source = makeSource(clipOf(c.length));
    source->loop = c.loop;
    source->play();
    frames(c.frames, c.dt);
    EXPECT_EQ(source->isPlaying(), c.playing);
    // A small tolerance leaves room for float rounding in the wrapped position.
    EXPECT_NEAR(source->time(), c.time, 1e-5);
    destroy(&source->gameObject());
    stepFrames(1);
  }
}

TEST_F(SourceTest, WithoutAUsableClipPlayIsSilentAndNotPlaying) {
  // The root is a new, empty folder, so the missing resource cannot turn up by accident.
  TempAssets dir;
  struct Case {
    const char* label;
    std::function<std::shared_ptr<AudioClip>()> clip;
  } cases[] = {
      {"no clip", [] { return nullptr; }},
      {"missing resource", [] { return AudioClip::load("Sound/missing"); }},
      {"empty path", [] { return AudioClip::load(""); }},
      {"empty clip", [] { return AudioClip::create("empty", {}, 8000, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto* source = makeSource(c.clip());
    // Looping is on so that an empty clip cannot pass merely by reaching its end at once; play()
    // itself has to refuse it.
    source->loop = true;
    EXPECT_NO_THROW(source->play());
    EXPECT_FALSE(source->isPlaying());
    stepFrames(3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    // Sources of earlier cases are still alive here, so the empty list covers them as well.
    EXPECT_TRUE(AudioSystem::instance().playingSources().empty());
  }
}

// Every way of losing an active, enabled source must also take it off the system's list. The three
// survivors are then checked for staying silent once they are switched back on.
TEST_F(SourceTest, DisablingDeactivatingOrDestroyingStops) {
  struct Case {
    const char* label;
    std::function<void(AudioSource*, GameObject* parent)> act;
    bool survives;  // the source still exists afterwards
  } cases[] = {
      {"component disabled", [](AudioSource* s, GameObject*) { s->setEnabled(false); }, true},
      {"object deactivated", [](AudioSource* s, GameObject*) { s->gameObject().setActive(false); }, true},
      {"parent deactivated", [](AudioSource*, GameObject* p) { p->setActive(false); }, true},
      {"component destroyed", [](AudioSource* s, GameObject*) { destroy(s); }, false},
      {"object destroyed", [](AudioSource* s, GameObject*) { destroy(&s->gameObject()); }, false},
      {"parent destroyed", [](AudioSource*, GameObject* p) { destroy(p); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto* parent = GameObject::create("rig");
    // A weak reference, because some actions destroy the parent; it then reads null, where the raw
    // pointer would dangle.
    const Ref<GameObject> rig(parent);
    auto* source = makeSource(clipOf(2.0), parent);
    source->loop = true;
    const Ref<AudioSource> ref(source);
    source->play();
    stepFrames(2);
    // Confirms that the source was playing, or the checks after the action would prove nothing.
    ASSERT_TRUE(source->isPlaying());
    c.act(source, parent);
    // Destruction is carried out at the end of this frame. After it, the raw source pointer may be
    // used only in the cases that survive.
    stepFrames(1);
    EXPECT_TRUE(AudioSystem::instance().playingSources().empty());
    EXPECT_EQ(bool(ref), c.survives);
    if (c.survives) {
      EXPECT_FALSE(source->isPlaying());
      EXPECT_FLOAT_EQ(source->time(), 0);
      // Coming back does not resume.
      source->setEnabled(true);
      source->gameObject().setActive(true);
      parent->setActive(true);
      stepFrames(1);
      EXPECT_FALSE(source->isPlaying());
    }
    // When the parent is already gone this destroys null, which the engine ignores.
    destroy(rig.get());
    stepFrames(1);
  }
}

// In the last case the source still exists when play() is called, as destroy() only marks it until
// the end of the frame. Being marked must be enough to refuse playback.
TEST_F(SourceTest, PlayIsIgnoredWhileNotActiveAndEnabled) {
  struct Case {
    const char* label;
    std::function<void(AudioSource*)> act;
  } cases[] = {
      {"disabled", [](AudioSource* s) { s->setEnabled(false); }},
      {"inactive", [](AudioSource* s) { s->gameObject().setActive(false); }},
      {"being destroyed", [](AudioSource* s) { destroy(s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto* source = makeSource(clipOf(1.0));
    c.act(source);
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(AudioSystem::instance().playingSources().empty());
    destroy(&source->gameObject());
    stepFrames(1);
  }
}

// Setting the clip a source already has must leave its position alone, here 0.25 s after two
// frames. A different clip stops playback and waits for a new play().
TEST_F(SourceTest, ADifferentClipStopsButTheSameOneKeepsPlaying) {
  auto first = clipOf(1.0);
  auto* source = makeSource(first);
  source->play();
  stepFrames(2);
  source->setClip(first);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.25f);

  auto second = clipOf(0.25);
  source->setClip(second);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), second);
  source->play();
  // Two frames cover the new 0.25 s clip; under the old 1 s length the source would still be
  // playing.
  stepFrames(2);
  EXPECT_FALSE(source->isPlaying()) << "the new clip's length rules";
}

TEST_F(SourceTest, PlayOnAwakeStartsWhenTheSceneWakes) {
  struct Case {
    const char* label;
    bool playOnAwake;
    bool clip;
    bool active;
    bool playing;
  } cases[] = {
      {"set with a clip", true, true, true, true},
      {"not set", false, true, true, false},
      {"set without a clip", true, false, true, false},
      {"set on an inactive object", true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AudioSource* source = nullptr;
    // The builder captures this iteration's locals by reference, so it is registered anew for each
    // case and run by loadSceneNow before they go out of scope.
    engine().registerScene("Stage", [&] {
      auto* go = GameObject::create("crowd");
      source = go->addComponent<AudioSource>();
      if (c.clip) source->setClip(clipOf(1.0));
      // Setting the flag after addComponent is early enough, because nothing in the scene wakes
      // until the builder has returned.
      source->playOnAwake = c.playOnAwake;
      go->setActive(c.active);
    });
    engine().loadSceneNow("Stage");
    ASSERT_NE(source, nullptr);
    // Playback has begun before any frame has run; the next frame then moves it by one step.
    EXPECT_EQ(source->isPlaying(), c.playing);
    stepFrames(1);
    EXPECT_FLOAT_EQ(source->time(), c.playing ? kStep : 0);
    if (!c.active) {
      // Activating later is an enable, so it plays then.
      source->gameObject().setActive(true);
      EXPECT_TRUE(source->isPlaying());
    }
  }
}

// The order is that of the first play(), not of creation. Stopping or ending removes an entry
// without moving the others.
TEST_F(SourceTest, PlayingSourcesListsThoseThatPlayInStartOrder) {
  auto* a = makeSource(clipOf(0.25));
  auto* b = makeSource(clipOf(1.0));
  auto* c = makeSource(clipOf(1.0));
  using V = std::vector<AudioSource*>;
  EXPECT_EQ(AudioSystem::instance().playingSources(), V{});
  c->play();
  a->play();
  b->play();
  EXPECT_EQ(AudioSystem::instance().playingSources(), (V{c, a, b}));
  c->play();  // a restart keeps its place
  EXPECT_EQ(AudioSystem::instance().playingSources(), (V{c, a, b}));
  b->stop();
  EXPECT_EQ(AudioSystem::instance().playingSources(), (V{c, a}));
  // a's 0.25 s are used up after two frames, which leaves only c, since b was stopped.
  stepFrames(2);  // a's clip ends
  EXPECT_EQ(AudioSystem::instance().playingSources(), V{c});
}

// Volume is clamped before the master is applied: a volume of 2 with master 0.5 gives 1 * 0.5 =
// 0.5, where clamping the product would give 1. The value is read without play() or a frame, so it
// does not depend on playback.
TEST_F(SourceTest, OutputVolumeIsClampedVolumeTimesMasterAndZeroWhenMuted) {
  struct Case {
    float volume;
    float master;
    bool mute;
    float expected;
  } cases[] = {
      {1, 1, false, 1},   {0.5f, 1, false, 0.5f}, {0.5f, 0.5f, false, 0.25f}, {1, 0, false, 0},
      {0.5f, 1, true, 0}, {2, 0.5f, false, 0.5f}, {-1, 1, false, 0},          {NAN, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " master " << c.master << " mute " << c.mute);
    auto* source = makeSource(clipOf(1.0));
    source->volume = c.volume;
    source->mute = c.mute;
    AudioListener::setVolume(c.master);
    EXPECT_FLOAT_EQ(source->outputVolume(), c.expected);
    destroy(&source->gameObject());
  }
}

// The reset destroys the source objects, so a pointer left in the list would refer to freed
// memory.
TEST_F(SourceTest, ResetDropsEveryPlayingSource) {
  makeSource(clipOf(1.0))->play();
  makeSource(clipOf(1.0))->play();
  ASSERT_EQ(AudioSystem::instance().playingSources().size(), 2u);
  engine().reset();
  EXPECT_TRUE(AudioSystem::instance().playingSources().empty());
  stepFrames(2);  // nothing dangles
}

}  // namespace
}  // namespace tc::test
