#pragma once
// Plays effects and looping background tracks by name, one audio object per
// name, and applies the music and effects switches to every object it owns,
// including a switch-off while the application is in the background.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "game/core/GameEvent.h"
#include "platform/scene/Scene.h"

namespace tc {
class AudioClip;
class AudioSource;
}  // namespace tc

enum class SOUND_NAME : int32_t {
  Shoot = 0,
  GoalKeeper_Catch,
  Whistle,
  Crowd_Goal,
  Crowd_Out,
  Button,
  Ball_Hit_Bar,
  Ball_Hit_Net,
  Ball_Hit_Player_Wall,
  Ball_Hit_Goal,
  Ball_Hit_Goal_Extra,
  BG_Crowd,
  BG_Menu,
  BG_Menu1,
  None,
};

std::string_view soundName(SOUND_NAME s);
std::string_view soundPath(SOUND_NAME s);  // empty for None and anything beyond

class SoundManager : public tc::Component {
 public:
  static tc::Ref<SoundManager> share;
  static tc::StaticEvent<bool, bool> EventRecheckAllSound;  // musicOn, effectsOn

  std::map<SOUND_NAME, tc::Ref<tc::GameObject>> soundBG;
  std::map<SOUND_NAME, tc::Ref<tc::GameObject>> soundSFX;
  SOUND_NAME currentThemeSound = SOUND_NAME::None;
  bool isSFXOn = true;
  bool isBGMusicOn = true;
  bool _backUpStateSFX = true;
  bool _backUpStateBG = true;

  static std::shared_ptr<tc::AudioClip> getSound(SOUND_NAME type);
  tc::GameObject* playSoundSFX(SOUND_NAME type);
  tc::GameObject* playSoundBackGround(SOUND_NAME type);
  bool IsSFXOn() const { return isSFXOn; }
  void setIsSFXOn(bool on);
  bool IsBGMusicOn() const { return isBGMusicOn; }
  void setIsBGMusicOn(bool on);
  void turnOffSoundTemporary();
  void recoverSoundState();
  static void onClick_Button();

 protected:
  void awake() override;
  void start() override;
  void onApplicationPause(bool paused) override;

 private:
  tc::GameObject* createAudioObject(SOUND_NAME type);
  void recheck();
};
