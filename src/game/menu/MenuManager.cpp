/*
 * Moves the player between the menu panels and starts the match scene. Button handlers record a
 * choice, then call show, which hides the other panels first; BackBtnFun walks the same path in
 * reverse by looking at which panel is active. The single and vsAI flags decide both the level
 * list to return to and the scene to load. StoreNextBtn ends the walk by starting the loading
 * routine, while update keeps the coin labels current and listens for the back key.
 */
#include "game/menu/MenuManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/ads/AdsManagerNEW.h"
#include "game/ads/RewardHandler.h"
#include "game/services/AdsManager.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/net/Net.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"

namespace {

// Percent-encodes a query value: letters, digits and -._~ stay, the rest is %XX.
std::string queryValue(const std::string& v) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned because std::isalnum must not get a negative value, which a plain char above
  // 127 could be.
  for (unsigned char c : v) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      // High half first, then the low half: a space, 0x20, becomes %20.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Null when there is no ads object, so callers test the result before using it.
AdsManagerNEW* ads() { return AdsManagerNEW::Instance.get(); }

void logEvent(const char* name) {
  if (AdsManager* m = AdsManager::Instance.get()) m->LogEvent(name);
}

void interstitialUnder(const char* key) {
  if (AdsManagerNEW* a = ads(); a && AdsManager::RemoteGate(key)) a->ShowInterstitialAd();
}

void rectBannerUnder(const char* key) {
  if (AdsManagerNEW* a = ads(); a && AdsManager::RemoteGate(key)) a->ShowRectBannerAd();
}

void hideRectBanner() {
  if (AdsManagerNEW* a = ads()) a->HideRectBannerAd();
}

}  // namespace

void MenuManager::start() {
  instance = this;
  // A player's volume (0 included) survives coming back to the menu; only the
  // very first start sets it to full.
  progress::ensureVolume();
  tc::AudioListener::setPaused(false);
  // A match left from its pause panel leaves the global time scale at 0; the menu sets it running
  // again.
  tc::Time::setTimeScale(1);
  tc::app::setNeverSleep();
  if (AdsManager* m = AdsManager::Instance.get()) m->FetchDataAsync();
  if (AdsManagerNEW* a = ads(); a && AdsManager::RemoteGate("show_banner")) a->ShowBannerAd();
  hideRectBanner();
  RestoreStadiumUnlocks();
  // Set without notifying, so that showing the stored choice does not run the switch's handler and
  // play a click.
  if (ClickSoundToggle) ClickSoundToggle->setIsOnWithoutNotify(progress::menuClickSound());
}

void MenuManager::update() {
  // asyncLoad stays empty during the waits before the load begins, so the panel alone is not
  // enough to test.
  if (shown(LoadingPanel) && asyncLoad && slider) {
    // Moves the bar by a share of the remaining distance. The limit of 1 makes a very long frame
    // land on the target instead of passing it.
    const float t = std::clamp(tc::Time::deltaTime(), 0.0f, 1.0f);
    slider->setValue(slider->value() + (asyncLoad->progress() - slider->value()) * t);
  }
  // Refreshed every frame, so coins gained or spent elsewhere appear without any notification.
  const std::string coins = std::to_string(progress::cash());
  for (const auto& label : CashTxt)
    if (label) label->text = coins;
  // The back key belongs to a full-screen ad while one is open.
  if (tc::Input::backPressed() && !(ads() && ads()->fullScreenAdOpen())) BackBtnFun();
}

// Only opens stadiums: a locked one keeps its overlay and button state. Calling it again does no
// harm.
void MenuManager::RestoreStadiumUnlocks() {
  const auto restore = [](progress::Stadium s, const tc::Ref<tc::GameObject>& overlay,
                          const tc::Ref<tc::ui::Button>& button) {
    if (!progress::stadiumUnlocked(s)) return;
    if (overlay) overlay->setActive(false);
    if (button) button->setInteractable(true);
  };
  restore(progress::Stadium::Beach, BeachVideoObjs, BeachBtn);
  restore(progress::Stadium::Street, StreetVideoObjs, StreetBtn);
}

bool MenuManager::shown(const tc::Ref<tc::GameObject>& panel) { return panel && panel->activeSelf(); }

// Hiding first is what keeps a single panel visible; an unset panel leaves none of them shown.
void MenuManager::show(const tc::Ref<tc::GameObject>& panel) {
  HidePanels();
  if (panel) panel->setActive(true);
}

void MenuManager::HidePanels() {
  for (const auto* p : {&MainPanel, &ModePanel, &LevelPanel_AI, &LevelPanel, &SettingsPanel, &StorePanel,
                        &PlaySelectPanel, &LoadingPanel, &QuitPanel})
    if (*p) (*p)->setActive(false);
}

void MenuManager::BtnClickSound() {
  if (!progress::menuClickSound() || !BtnClickSource) return;
  BtnClickSource->setClip(BtnClip);
  BtnClickSource->play();
}

void MenuManager::OnClickSoundToggle(bool on) {
  // Stored before the click is played, so switching on is heard and switching off is silent.
  progress::setMenuClickSound(on);
  BtnClickSound();
}

void MenuManager::OnPlayBtnClick() {
  BtnClickSound();
  show(PlaySelectPanel);
  interstitialUnder("play_btn_inter");
  logEvent("play_btn_click");
}

void MenuManager::OnSettingBtnClick() {
  BtnClickSound();
  show(SettingsPanel);
  interstitialUnder("setting_btn_inter");
  rectBannerUnder("show_rect");
}

void MenuManager::OnsingleMode() {
  BtnClickSound();
  // The two flags are always set as a pair, so that only one mode is chosen at a time.
  single = true;
  vsAI = false;
  show(LevelPanel);
  logEvent("single_mode");
}

void MenuManager::OnAiMode() {
  BtnClickSound();
  single = false;
  vsAI = true;
  show(LevelPanel_AI);
  logEvent("multi_mode");
}

void MenuManager::SelectLevel(int num) {
  BtnClickSound();
  // Each mode has its own level number, so choosing here leaves the versus choice alone.
  // ModePanel, shown next, is where the stadium is picked.
  LevelNum = progress::clampLevel(num);
  show(ModePanel);
  logEvent("single_level_select");
}

void MenuManager::SelectLevel_AI(int num) {
  BtnClickSound();
  LevelNum2 = progress::clampLevel(num);
  show(ModePanel);
  logEvent("multi_level_select");
}

void MenuManager::SelectGroundMode() {
  BtnClickSound();
  show(StorePanel);
  chooseStadium(progress::Stadium::Ground);
  logEvent("stadium_mode");
}

void MenuManager::SelectBeachhMode() {
  BtnClickSound();
  show(StorePanel);
  chooseStadium(progress::Stadium::Beach);
  logEvent("beach_mode");
}

void MenuManager::SelectStreethMode() {
  BtnClickSound();
  show(StorePanel);
  chooseStadium(progress::Stadium::Street);
  logEvent("street_mode");
}

void MenuManager::StoreNextBtn() {
  BtnClickSound();
  show(LoadingPanel);
  startRoutine(LoadYourAsyncScene());
}

void MenuManager::WatchVideo(int num) {
  BtnClickSound();
  // Recorded before the request, because the reward for a stadium does not itself say which one.
  RewardNum = num;
  requestReward(RewardFor::Stadium);
}

void MenuManager::RateUs() {
  BtnClickSound();
  // The id is encoded so that a character such as & cannot end the query value early.
  tc::net::openInBrowser(storeAddress + "/store/apps/details?id=" + queryValue(tc::app::applicationId()));
}

void MenuManager::MoreGames() {
  BtnClickSound();
  tc::net::openInBrowser(storeAddress + "/store/apps/developer?id=" + queryValue(publisherName));
}

void MenuManager::PolicyLinkOpen() {
  BtnClickSound();
  tc::net::openInBrowser(privacyPolicyAddress);
}

void MenuManager::OnQuitBtnClick() { tc::app::quit(); }

void MenuManager::OnLevelNextBtnClick() { BtnClickSound(); }

void MenuManager::BackBtnFun() {
  BtnClickSound();
  // The first active panel decides the step. LoadingPanel has no branch, so back cannot leave a
  // load that is under way.
  if (shown(SettingsPanel)) {
    show(MainPanel);
    hideRectBanner();
  } else if (shown(MainPanel)) {
    show(QuitPanel);
    if (AdsManagerNEW* a = ads()) a->ShowRectBannerAd();
  } else if (shown(QuitPanel)) {
    show(MainPanel);
    hideRectBanner();
  } else if (shown(LevelPanel) || shown(LevelPanel_AI)) {
    show(PlaySelectPanel);
    // Going back past the level list withdraws the mode choice; the player picks it again on the
    // panel now shown.
    single = vsAI = false;
  } else if (shown(PlaySelectPanel)) {
    show(MainPanel);
  } else if (shown(ModePanel)) {
    // The stadium panel serves both modes, so the flag tells which level list led here.
    show(single ? LevelPanel : LevelPanel_AI);
  } else if (shown(StorePanel)) {
    show(ModePanel);
  }
}

tc::Routine MenuManager::LoadYourAsyncScene() {
  rectBannerUnder("show_rect");
  // Real seconds, so the time scale has no effect; the two waits hold the load back for about four
  // seconds.
  co_await tc::WaitForSecondsRealtime{2};
  interstitialUnder("menu_loading_inter");
  rectBannerUnder("show_rect");
  co_await tc::WaitForSecondsRealtime{2};
  // Single wins if both flags were set; with neither there is no scene to load.
  const char* scene = single ? "SingleShoot" : vsAI ? "AI" : nullptr;
  if (!scene) {
    // Nothing to load without a mode: let the player choose one.
    show(PlaySelectPanel);
    co_return;
  }
  asyncLoad = tc::Engine::get().loadSceneAsync(scene);
  while (!asyncLoad->isDone()) {
    // Progress of 0.9 already fills the bar: 0.45 shows as one half, and anything above 0.9 is
    // held at 1.
    if (slider) slider->setValue(std::clamp(asyncLoad->progress() / 0.9f, 0.0f, 1.0f));
    co_await tc::NextFrame{};
  }
}
