/*
 * Builds an audio object for a sound when it is first asked for and finds it again through
 * soundSFX or soundBG. An effect restarts on each request, while a new background track stops the
 * one in currentThemeSound. Starting a sound or changing a switch ends in recheck, which sets the
 * mute of the objects in both maps. Pausing the application saves both switches and turns them
 * off; resuming puts them back.
 */
#include "game/sound/SoundManager.h"

#include "platform/audio/Audio.h"
#include "platform/log/Log.h"

tc::Ref<SoundManager> SoundManager::share;
tc::StaticEvent<bool, bool> SoundManager::EventRecheckAllSound =
    eventWithDefault<bool, bool>("SoundManager.EventRecheckAllSound");

namespace {
struct Entry {
  std::string_view name, path;
};
// Indexed by the value of SOUND_NAME, so the rows must keep the enum's order. None is 14, the
// number of rows, and so falls outside the table.
constexpr Entry kSounds[] = {
    {"Shoot", "Sound/mixkit-hitting-soccer-ball-2112"},
    {"GoalKeeper_Catch", "Sound/goalkeeper_catch"},
    {"Whistle", "Sound/whistle"},
    {"Crowd_Goal", "Sound/crowd_goal"},
    {"Crowd_Out", "Sound/v7bp8nz-soccer-penalty-1_FuDby8iO"},
    {"Button", "Sound/button"},
    {"Ball_Hit_Bar", "Sound/ball_hit_bar"},
    {"Ball_Hit_Net", "Sound/ball_hit_net"},
    {"Ball_Hit_Player_Wall", "Sound/ball_hit_player_wall"},
    {"Ball_Hit_Goal", "Sound/ball_hit_goal_signal"},
    {"Ball_Hit_Goal_Extra", "Sound/ball_hit_goal_extra_signal"},
    {"BG_Crowd", "Sound/BG_crowd"},
    {"BG_Menu", "Sound/BG_Football_Menu"},
    {"BG_Menu1", "Sound/BG_Football_Fast"},
};
constexpr int kCount = int(sizeof kSounds / sizeof kSounds[0]);

// Null both for an empty reference and for an object without a source; callers take either as a
// stale map entry.
tc::AudioSource* sourceOf(const tc::Ref<tc::GameObject>& o) { return o ? o->getComponent<tc::AudioSource>() : nullptr; }
}  // namespace

std::string_view soundName(SOUND_NAME s) {
  const int i = int(s);
  return i >= 0 && i < kCount ? kSounds[i].name : "None";
}

std::string_view soundPath(SOUND_NAME s) {
  const int i = int(s);
  return i >= 0 && i < kCount ? kSounds[i].path : "";
}

void SoundManager::awake() {
  share = this;
  soundBG.clear();
  soundSFX.clear();
  currentThemeSound = SOUND_NAME::None;
  _backUpStateSFX = _backUpStateBG = true;
}

void SoundManager::start() {
  // Replaces the values from awake with the actual switches, so that a recoverSoundState right
  // after start changes nothing.
  _backUpStateSFX = isSFXOn;
  _backUpStateBG = isBGMusicOn;
}

std::shared_ptr<tc::AudioClip> SoundManager::getSound(SOUND_NAME type) {
  const std::string_view path = soundPath(type);
  if (path.empty()) return nullptr;
  return tc::AudioClip::load(path);
}

tc::GameObject* SoundManager::createAudioObject(SOUND_NAME type) {
  auto* go = tc::GameObject::create(std::string(soundName(type)), &gameObject());
  auto* source = go->addComponent<tc::AudioSource>();
  source->setClip(getSound(type));
  source->spatialBlend = 0;
  return go;
}

tc::GameObject* SoundManager::playSoundSFX(SOUND_NAME type) {
  if (auto it = soundSFX.find(type); it != soundSFX.end()) {
    if (tc::AudioSource* s = sourceOf(it->second)) {
      s->play();  // cut off and start again: the same effect never plays twice at once
      recheck();
      return &s->gameObject();
    }
    soundSFX.erase(it);
  }
  tc::GameObject* go = createAudioObject(type);
  soundSFX[type] = go;
  go->getComponent<tc::AudioSource>()->play();
  recheck();
  return go;
}

tc::GameObject* SoundManager::playSoundBackGround(SOUND_NAME type) {
  // The current track is not restarted, and the caller gets null instead of its object. A request
  // for None also ends here while no track has been started.
  if (type == currentThemeSound) return nullptr;
  tc::GameObject* go = nullptr;
  if (auto it = soundBG.find(type); it != soundBG.end()) {
    if (tc::AudioSource* s = sourceOf(it->second)) {
      s->play();
      s->volume = 1;
      go = &s->gameObject();
    } else {
      soundBG.erase(it);
    }
  }
  if (!go) {
    go = createAudioObject(type);
    auto* s = go->getComponent<tc::AudioSource>();
    s->loop = true;
    s->volume = 1;
    soundBG[type] = go;
    s->play();
  }
  // currentThemeSound still names the previous track here and must be read before it is
  // overwritten below. It differs from type, so the track just started is not the one stopped. The
  // stopped object stays in the map for the next request.
  if (currentThemeSound != SOUND_NAME::None) {
    if (auto it = soundBG.find(currentThemeSound); it != soundBG.end()) {
      if (tc::AudioSource* s = sourceOf(it->second))
        s->stop();
      else
        soundBG.erase(it);
    }
  }
  currentThemeSound = type;
  recheck();
  return go;
}

// Muting does not stop a source, so a looping track is heard again when the music switch returns.
// Sounds started while their switch is off are muted too, because the play methods call this.
void SoundManager::recheck() {
  EventRecheckAllSound.raise(isBGMusicOn, isSFXOn);
  for (auto& [name, o] : soundBG)
    if (tc::AudioSource* s = sourceOf(o)) s->mute = !isBGMusicOn;
  for (auto& [name, o] : soundSFX)
    if (tc::AudioSource* s = sourceOf(o)) s->mute = !isSFXOn;
}

void SoundManager::setIsSFXOn(bool on) {
  isSFXOn = on;
  recheck();
}

void SoundManager::setIsBGMusicOn(bool on) {
  isBGMusicOn = on;
  recheck();
}

void SoundManager::turnOffSoundTemporary() {
  // Saved before the setters overwrite the switches. With music on and effects off, both end up
  // off, and recoverSoundState brings back the music alone.
  _backUpStateSFX = isSFXOn;
  _backUpStateBG = isBGMusicOn;
  setIsSFXOn(false);
  setIsBGMusicOn(false);
}

void SoundManager::recoverSoundState() {
  setIsSFXOn(_backUpStateSFX);
  setIsBGMusicOn(_backUpStateBG);
}

void SoundManager::onApplicationPause(bool paused) {
  tc::log::info(std::string("Pause : ") + (paused ? "True" : "False"));
  if (paused)
    turnOffSoundTemporary();
  else
    recoverSoundState();
}

void SoundManager::onClick_Button() {
  if (share) share->playSoundSFX(SOUND_NAME::Button);
}
