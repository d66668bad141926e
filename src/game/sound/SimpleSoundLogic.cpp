/*
 * Plays the effects for a kick, a keeper's touch and a verdict as the match events arrive. The
 * listeners only forward to static players, which go straight to SoundManager::share, so the
 * replay can call them without an instance of this class. With no sound manager the players do
 * nothing.
 */
#include "game/sound/SimpleSoundLogic.h"

#include "game/keeper/GoalKeeper.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/sound/SoundManager.h"

void SimpleSoundLogic::start() {
  Shoot::EventShoot.add(this, &SimpleSoundLogic::OnShoot);
  GoalKeeper::EventBallHitGK.add(this, &SimpleSoundLogic::OnBallHitGK);
  GoalDetermine::EventFinishShoot.add(this, &SimpleSoundLogic::OnGoal);
}

void SimpleSoundLogic::onDestroy() {
  Shoot::EventShoot.remove(this, &SimpleSoundLogic::OnShoot);
  GoalKeeper::EventBallHitGK.remove(this, &SimpleSoundLogic::OnBallHitGK);
  GoalDetermine::EventFinishShoot.remove(this, &SimpleSoundLogic::OnGoal);
}

void SimpleSoundLogic::OnShoot() { playKick(); }
void SimpleSoundLogic::OnBallHitGK() { playKeeperTouch(); }
void SimpleSoundLogic::OnGoal(bool isGoal, Area area) { playVerdict(isGoal, area); }

void SimpleSoundLogic::playKick() {
  if (SoundManager::share) SoundManager::share->playSoundSFX(SOUND_NAME::Shoot);
}

void SimpleSoundLogic::playKeeperTouch() {
  if (SoundManager::share) SoundManager::share->playSoundSFX(SOUND_NAME::GoalKeeper_Catch);
}

void SimpleSoundLogic::playVerdict(bool isGoal, Area area) {
  if (!SoundManager::share) return;
  // The area matters only for a goal, which gets two effects at once; they have different names,
  // so neither cuts the other off.
  if (!isGoal) {
    SoundManager::share->playSoundSFX(SOUND_NAME::Crowd_Out);
    return;
  }
  SoundManager::share->playSoundSFX(isCritical(area) ? SOUND_NAME::Ball_Hit_Goal_Extra : SOUND_NAME::Ball_Hit_Goal);
  SoundManager::share->playSoundSFX(SOUND_NAME::Crowd_Goal);
}
