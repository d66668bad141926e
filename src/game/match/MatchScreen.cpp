/*
 * Runs a match scene around the kicks: it dresses the pitch, switches on one level object, and
 * handles the end and pause buttons and the back key. Enabling chooses scenery, wall kit and ball
 * wear; starting then corrects the chosen level, activates its object and applies the ball skin.
 * The choices are static values in MenuChoices, so reloading the scene is enough to replay a level
 * or, after OnNext has raised the number, to play the next one.
 */
#include "game/match/MatchScreen.h"

#include <algorithm>
#include <array>

#include "game/ads/AdsManagerNEW.h"
#include "game/ads/RewardHandler.h"
#include "game/kick/SlowMotion.h"
#include "game/services/AdsManager.h"
#include "game/wall/Wall.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"

tc::Ref<ShootManager> ShootManager::Instance;
tc::Ref<Ai> Ai::Instance;

namespace {

void show(const tc::Ref<tc::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

void logEvent(const std::string& name) {
  if (AdsManager::Instance) AdsManager::Instance->LogEvent(name);
}

}  // namespace

// The two gates are independent: a closed `key` gate still lets the rectangle banner through.
// Without an ads object neither gate is read.
void gatedAdStep(const std::string& key) {
  AdsManagerNEW* ads = AdsManagerNEW::Instance.get();
  if (!ads) return;
  if (AdsManager::RemoteGate(key)) ads->ShowInterstitialAd();
  if (AdsManager::RemoteGate("show_rect")) ads->ShowRectBannerAd();
}

// Returns a reference to the static choice itself, so a write through it carries over to the next
// scene load.
int& MatchScreen::chosenLevel() const {
  return mode() == progress::Mode::Single ? MenuChoices::LevelNum : MenuChoices::LevelNum2;
}

void MatchScreen::onEnable() { dressStadium(); }

void ShootManager::onEnable() {
  Instance = this;
  MatchScreen::onEnable();
}

void MatchScreen::dressStadium() {
  const auto stadium = MenuChoices::stadium();
  if (!stadium) return;  // no choice made: the scene stays as authored
  // One number picks both scenery and kit, so the array below and playerKits must keep the order
  // of the Stadium values.
  const int i = int(*stadium);
  show(std::array{groundMode, streetMode, beachMode}[size_t(i)], true);
  if (Wall::share) Wall::share->setWallUniform(playerKits[i]);
  // The beach leaves the same on a ball as the street does.
  const size_t wear = *stadium == progress::Stadium::Ground ? 0 : 1;
  if (wear < footBallTexture.size())
    for (auto& m : footBallMaterial)
      if (m) m->mainTexture = footBallTexture[wear];
}

void MatchScreen::start() {
  // The time scale is global, and leaving a paused match does not restore it; without this the new
  // match could start frozen.
  tc::Time::setTimeScale(1);
  if (modeChosen() && !levels.empty()) {
    int& level = chosenLevel();
    const int last = int(levels.size()) - 1;
    if (level < 0 || level > last) {
      tc::log::info("Level " + std::to_string(level) + " is not one of the " + std::to_string(levels.size()) +
                    " levels; playing level " + std::to_string(std::clamp(level, 0, last)));
      // Written back through the reference, so the unlock, the Next button and the start event all
      // use the level really played.
      level = std::clamp(level, 0, last);
    }
    show(levels[size_t(level)], true);
    show(singleScore, true);
    show(ballList, true);
    if (nextBtn) nextBtn->gameObject().setActive(level < last);
  }
  // A negative skin number turns into a huge size_t and fails the range test, leaving the ball's
  // texture as it was.
  const int skin = progress::selectedBall();
  if (size_t(skin) < FootBall_tex.size())
    for (auto& m : FootBall_Mat)
      if (m) m->mainTexture = FootBall_tex[size_t(skin)];
  num = chosenLevel();
  AdsManagerNEW* ads = AdsManagerNEW::Instance.get();
  if (ads && AdsManager::RemoteGate("show_banner")) ads->ShowBannerAd();
  logEvent(eventPrefix() + std::to_string(num) + "_start");
  tc::AudioListener::setPaused(false);
  if (ads) ads->HideRectBannerAd();
  logEvent(gameplayEvent());
}

void Ai::start() {
  // Set before the base start, which activates the level object, so that the level's rules can
  // already find the screen.
  Instance = this;
  MatchScreen::start();
}

// Reads the current choice, so it has to run before OnNext moves that choice on.
void MatchScreen::Oncomplete() { progress::unlockAfterWin(mode(), chosenLevel()); }

void MatchScreen::OnNext() {
  // The last level's panel has no Next button; a stray call replays the last level.
  chosenLevel() = std::clamp(chosenLevel() + 1, 0, std::max(int(levels.size()) - 1, 0));
  tc::Engine::get().loadScene(sceneName());
}

void MatchScreen::Restart() { startRoutine(restartAfterDelay()); }

tc::Routine MatchScreen::restartAfterDelay() {
  co_await tc::WaitForSecondsRealtime{restartDelay};  // the end panels freeze game time
  tc::Engine::get().loadScene(sceneName());
}

void MatchScreen::Pause() {
  // Slow motion puts the time scale back to 1 at every physics step, and a button
  // press lands before the frame's steps: it stands still until the resume.
  if (SlowMotion::share) SlowMotion::share->setEnabled(false);
  tc::Time::setTimeScale(0);
  show(pausePanel, true);
  gatedAdStep("pause_inter");
}

void MatchScreen::Resume() {
  if (SlowMotion::share) SlowMotion::share->setEnabled(true);
  tc::Time::setTimeScale(1);
  show(pausePanel, false);
  tc::AudioListener::setPaused(false);
  if (AdsManagerNEW::Instance) AdsManagerNEW::Instance->HideRectBannerAd();
}

void MatchScreen::Home() { tc::Engine::get().loadScene("MainMenu"); }

void MatchScreen::update() {
  if (!tc::Input::backPressed()) return;
  if (AdsManagerNEW::Instance && AdsManagerNEW::Instance->fullScreenAdOpen()) return;
  const std::array ends{&completePanel, &failPanel, &winPanel, &lossPanel, &TiePanel};
  // End panels are tested before the pause panel, so the key goes home even if both are active.
  const bool ended =
      std::any_of(ends.begin(), ends.end(), [](const tc::Ref<tc::GameObject>* p) { return *p && (*p)->activeSelf(); });
  if (ended)
    Home();
  else if (paused())
    Resume();
  else
    Pause();
}

void MatchScreen::DoubleReward() { requestReward(RewardFor::MatchBonus); }
