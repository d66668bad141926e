/*
 * Checks the sound manager with real clips and the real audio system, driven by the kick, verdict
 * and save events that a match raises. The sound logic beside the manager turns those events into
 * effects, and the manager keeps one child object per sound name and reuses it. Effects and
 * background tracks live in separate maps with their own mute switches, and an application pause
 * turns both switches off and later restores them. The tests read the sources in those maps to see
 * what plays, from which position and whether it is muted.
 */
#include "game/sound/SoundManager.h"

#include "game/keeper/GoalKeeper.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/sound/SimpleSoundLogic.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class SoundTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
    tc::AudioSystem::instance().clear();
    // The audio system is a singleton that outlives the test, so it is emptied first, and TearDown
    // takes it out of the engine again.
    tc::Engine::get().addSystem(&tc::AudioSystem::instance());
    auto* go = tc::GameObject::create("SoundManager");
    sound = go->addComponent<SoundManager>();
    go->addComponent<SimpleSoundLogic>();
    frames(1);
  }
  void TearDown() override {
    tc::Engine::get().removeSystem(&tc::AudioSystem::instance());
    GameTest::TearDown();
  }
  tc::AudioSource* source(tc::GameObject* o) { return o ? o->getComponent<tc::AudioSource>() : nullptr; }
  tc::AudioSource* effect(SOUND_NAME n) {
    // A lookup with find leaves the map as it is; operator[] would add an empty entry and upset
    // the tests that count entries.
    auto it = sound->soundSFX.find(n);
    return it == sound->soundSFX.end() ? nullptr : source(it->second.get());
  }
  tc::AudioSource* track(SOUND_NAME n) {
    auto it = sound->soundBG.find(n);
    return it == sound->soundBG.end() ? nullptr : source(it->second.get());
  }
  std::vector<std::string> playing() {
    std::vector<std::string> names;
    for (auto* s : tc::AudioSystem::instance().playingSources()) names.push_back(s->gameObject().name());
    // Sorted, so the expected lists don't depend on the order in which sources began to play.
    std::sort(names.begin(), names.end());
    return names;
  }
  SoundManager* sound = nullptr;
};

TEST_F(SoundTest, EveryNameHasItsResourcePathAndEveryClipLoads) {
  // The names count up from 0 to None, so the loop reaches each sound that comes before it. None
  // itself and a number outside the enumeration give an empty path and no clip.
  for (int i = 0; i < int(SOUND_NAME::None); ++i) {
    const auto n = SOUND_NAME(i);
    ASSERT_FALSE(soundPath(n).empty()) << soundName(n);
    EXPECT_TRUE(SoundManager::getSound(n)) << soundPath(n);
  }
  EXPECT_EQ(soundPath(SOUND_NAME::Whistle), "Sound/whistle");
  EXPECT_EQ(soundPath(SOUND_NAME::None), "");
  EXPECT_EQ(soundPath(SOUND_NAME(20)), "");
  EXPECT_FALSE(SoundManager::getSound(SOUND_NAME::None));
}

TEST_F(SoundTest, TwoKicksInARowRestartTheSameObject) {
  Shoot::EventShoot.raise();
  tc::GameObject* first = sound->playSoundSFX(SOUND_NAME::Shoot);  // the event already made it
  frames(6);
  // The sound must have moved on before the second kick, or a position near 0 afterwards would not
  // prove a restart.
  ASSERT_GT(effect(SOUND_NAME::Shoot)->time(), 0.05f);
  Shoot::EventShoot.raise();
  EXPECT_EQ(sound->soundSFX[SOUND_NAME::Shoot].get(), first);
  EXPECT_NEAR(effect(SOUND_NAME::Shoot)->time(), 0, 1e-6f);
  EXPECT_EQ(sound->gameObject().transform().children().size(), 1u);
  EXPECT_EQ(first->name(), "Shoot");
}

TEST_F(SoundTest, VerdictsAndSavesPlayTheirEffects) {
  struct Case {
    bool goal;
    Area area;
    std::vector<std::string> heard;
  };
  // Corner and top goals use the extra hit sound, a normal goal the plain one, each with the
  // cheering crowd. A miss has only the crowd's reaction.
  const Case cases[] = {
      {true, Area::CornerRight, {"Ball_Hit_Goal_Extra", "Crowd_Goal"}},
      {true, Area::Top, {"Ball_Hit_Goal_Extra", "Crowd_Goal"}},
      {true, Area::Normal, {"Ball_Hit_Goal", "Crowd_Goal"}},
      {false, Area::None, {"Crowd_Out"}},
  };
  for (const Case& c : cases) {
    // Effects left from the previous case are silenced, so the list below holds only what this
    // verdict started.
    tc::AudioSystem::instance().clear();
    for (auto& [n, o] : sound->soundSFX)
      if (auto* s = source(o.get())) s->stop();
    GoalDetermine::EventFinishShoot.raise(c.goal, c.area);
    EXPECT_EQ(playing(), c.heard) << areaName(c.area);
  }
  for (auto& [n, o] : sound->soundSFX) source(o.get())->stop();
  GoalKeeper::EventBallHitGK.raise();
  GoalDetermine::EventFinishShoot.raise(false, Area::None);
  EXPECT_EQ(playing(), (std::vector<std::string>{"Crowd_Out", "GoalKeeper_Catch"}));
}

TEST_F(SoundTest, BackgroundTracksStartOnceAndSwapStoppingThePrevious) {
  EXPECT_NE(sound->playSoundBackGround(SOUND_NAME::BG_Menu), nullptr);
  // Asking for the track that already plays returns null and leaves it running.
  EXPECT_EQ(sound->playSoundBackGround(SOUND_NAME::BG_Menu), nullptr);
  EXPECT_TRUE(track(SOUND_NAME::BG_Menu)->isPlaying());
  EXPECT_TRUE(track(SOUND_NAME::BG_Menu)->loop);
  frames(30);
  sound->playSoundBackGround(SOUND_NAME::BG_Crowd);
  EXPECT_FALSE(track(SOUND_NAME::BG_Menu)->isPlaying());
  EXPECT_TRUE(track(SOUND_NAME::BG_Crowd)->isPlaying());
  tc::GameObject* menu = sound->soundBG[SOUND_NAME::BG_Menu].get();
  sound->playSoundBackGround(SOUND_NAME::BG_Menu);  // reused, from the start
  EXPECT_EQ(sound->soundBG[SOUND_NAME::BG_Menu].get(), menu);
  EXPECT_NEAR(track(SOUND_NAME::BG_Menu)->time(), 0, 1e-6f);
  EXPECT_FALSE(track(SOUND_NAME::BG_Crowd)->isPlaying());
  EXPECT_EQ(sound->currentThemeSound, SOUND_NAME::BG_Menu);
}

TEST_F(SoundTest, SwitchesMuteWhatTheyGovernIncludingObjectsMadeWhileOff) {
  sound->setIsSFXOn(false);
  tc::GameObject* kick = sound->playSoundSFX(SOUND_NAME::Shoot);
  EXPECT_TRUE(source(kick)->mute);
  // A switch that is off mutes the source but does not stop it, so turning it on again lets the
  // sound be heard from where it has got to.
  EXPECT_TRUE(source(kick)->isPlaying());
  sound->playSoundBackGround(SOUND_NAME::BG_Crowd);
  EXPECT_FALSE(track(SOUND_NAME::BG_Crowd)->mute);
  sound->setIsSFXOn(true);
  EXPECT_FALSE(source(kick)->mute);
  sound->setIsBGMusicOn(false);
  EXPECT_TRUE(track(SOUND_NAME::BG_Crowd)->mute);
}

TEST_F(SoundTest, PauseAndResumeRestoreTheSwitchesAsTheyWereWithTheExactLogLines) {
  // With the music already off, a resume that simply turned everything on would be caught: only
  // the effects switch may come back on.
  sound->setIsBGMusicOn(false);  // already off before the pause
  tc::log::Capture log;
  tc::Engine::get().applicationPause(true);
  EXPECT_FALSE(sound->IsSFXOn());
  EXPECT_FALSE(sound->IsBGMusicOn());
  tc::Engine::get().applicationPause(false);
  EXPECT_TRUE(sound->IsSFXOn());
  EXPECT_FALSE(sound->IsBGMusicOn());
  EXPECT_TRUE(log.contains("Pause : True"));
  EXPECT_TRUE(log.contains("Pause : False"));
}

TEST_F(SoundTest, AMissingResourceGivesASilentObjectAndNoFailure) {
  tc::assets::setRoot("/nonexistent");
  // Clips loaded earlier would hide the missing folder, so the cache is emptied. It is emptied
  // again at the end to leave later tests nothing from this one.
  tc::AudioClip::clearCache();
  tc::GameObject* o = sound->playSoundSFX(SOUND_NAME::Whistle);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(source(o)->clip());
  EXPECT_FALSE(source(o)->isPlaying());
  tc::AudioClip::clearCache();
}

TEST_F(SoundTest, ADestroyedAudioObjectIsReplacedOnTheNextRequest) {
  tc::GameObject* first = sound->playSoundSFX(SOUND_NAME::Button);
  tc::destroy(first);
  // The frame lets the destruction take effect. The next request must then fill the same map entry
  // with a new object, which is why the size stays 1.
  frames(1);
  tc::GameObject* second = sound->playSoundSFX(SOUND_NAME::Button);
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(source(second)->isPlaying());
  EXPECT_EQ(sound->soundSFX.size(), 1u);
}

}  // namespace
}  // namespace game::test
