/*
 * Runs the first scene as a chain: consent, services, loading panel, a timed pause with an
 * optional ad, then the main menu load. A returning player enters the chain from start, a new one
 * from the accept button. The load handle is a member, so the routine and update both read it.
 */
#include "game/menu/Splash.h"

#include <algorithm>

#include "game/ads/AdsManagerNEW.h"
#include "game/progress/Progress.h"
#include "game/services/AdsManager.h"
#include "platform/app/App.h"
#include "platform/net/Net.h"
#include "platform/ui/Ui.h"

void Splash::start() {
  tc::app::setOrientation(tc::app::Orientation::LandscapeLeft);
  tc::app::setNeverSleep();
  if (progress::consentGiven()) {
    if (startServices) startServices();
    startRoutine(ActiveLoading());
  } else if (PrivacyPanel) {
    PrivacyPanel->setActive(true);
  }
}

void Splash::SubmitBtnClick() {
  if (_activating) return;  // one accept, even if two clicks land in one frame
  // Stored before the services start; the next launch finds it and skips the panel.
  progress::giveConsent();
  if (startServices) startServices();
  startRoutine(ActiveLoading());
  if (PrivacyPanel) PrivacyPanel->setActive(false);
  if (AdsManager* m = AdsManager::Instance.get()) m->LogEvent("policy_accept");
}

void Splash::PolicyLinkOpen() { tc::net::openInBrowser(privacyPolicyAddress); }

tc::Routine Splash::ActiveLoading() {
  _activating = true;
  co_await tc::NextFrame{};
  if (PrivacyPanel) PrivacyPanel->setActive(false);
  if (LoadingPanel) LoadingPanel->setActive(true);
  startRoutine(LoadYourAsyncScene());
}

tc::Routine Splash::LoadYourAsyncScene() {
  // Real time, so a changed time scale cannot stretch the wait. The load begins about five seconds
  // in, whether or not an ad was requested.
  co_await tc::WaitForSecondsRealtime{4};
  if (AdsManagerNEW* a = AdsManagerNEW::Instance.get(); a && AdsManager::RemoteGate("splash_ad")) a->ShowAppOpenAd();
  co_await tc::WaitForSecondsRealtime{1};
  asyncLoad = tc::Engine::get().loadSceneAsync("MainMenu");
  while (!asyncLoad->isDone()) {
    if (slider) slider->setValue(std::clamp(asyncLoad->progress() / 0.9f, 0.0f, 1.0f));
    co_await tc::NextFrame{};
  }
}

void Splash::update() {
  if (LoadingPanel && LoadingPanel->activeSelf() && asyncLoad && slider) slider->setValue(asyncLoad->progress());
}
