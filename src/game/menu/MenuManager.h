#pragma once
// The main menu: nine full-screen panels, one shown at a time, and the walk from
// the main panel through mode, level, stadium and ball to the match, which loads
// behind a progress bar. The player's choices live in MenuChoices (in memory,
// carried to the match scenes).
#include <memory>
#include <string>
#include <vector>

#include "game/progress/Progress.h"
#include "platform/scene/Scene.h"

namespace tc {
class AudioClip;
class AudioSource;
namespace ui {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace ui
}  // namespace tc

class MenuManager : public tc::Component, public MenuChoices {
 public:
  static inline tc::Ref<MenuManager> instance;

  // Panels (scene values).
  tc::Ref<tc::GameObject> MainPanel, PlaySelectPanel, LevelPanel, LevelPanel_AI, ModePanel, StorePanel, SettingsPanel,
      QuitPanel, LoadingPanel;
  tc::Ref<tc::ui::Slider> slider;  // the loading panel's progress bar
  std::shared_ptr<tc::SceneLoad> asyncLoad;
  tc::Ref<tc::AudioSource> BtnClickSource;
  std::shared_ptr<tc::AudioClip> BtnClip;
  std::vector<tc::Ref<tc::ui::Text>> CashTxt;
  // The locked stadiums: their video overlays and buttons.
  tc::Ref<tc::GameObject> BeachVideoObjs, StreetVideoObjs;
  tc::Ref<tc::ui::Button> BeachBtn, StreetBtn;
  // Settings panel: the click-sound switch shows the stored choice.
  tc::Ref<tc::ui::Toggle> ClickSoundToggle;

  // Which locked stadium the pending rewarded video is for: 0 beach, 1 street.
  int RewardNum = 0;

  // Settings: where the links lead. Only https addresses are ever opened.
  std::string storeAddress;          // the app store, "https://host"
  std::string publisherName;         // the developer page's id
  std::string privacyPolicyAddress;  // the same page as the splash screen's

  void OnPlayBtnClick();
  void OnSettingBtnClick();
  void OnsingleMode();
  void OnAiMode();
  void SelectLevel(int num);
  void SelectLevel_AI(int num);
  void SelectGroundMode();
  void SelectBeachhMode();
  void SelectStreethMode();
  void StoreNextBtn();
  void WatchVideo(int num);
  void RateUs();
  void MoreGames();
  void PolicyLinkOpen();
  void OnQuitBtnClick();
  void OnLevelNextBtnClick();
  void BackBtnFun();
  void HidePanels();
  void BtnClickSound();
  // The settings switch: on means the menu clicks are heard.
  void OnClickSoundToggle(bool on);

  // Puts the stadium buttons in the state the stored unlocks give them.
  void RestoreStadiumUnlocks();

 protected:
  void start() override;
  void update() override;

 private:
  void show(const tc::Ref<tc::GameObject>& panel);
  static bool shown(const tc::Ref<tc::GameObject>& panel);
  tc::Routine LoadYourAsyncScene();
};
