#pragma once
// The first scene: asks once for consent to the privacy policy, then starts the
// ad and remote-configuration services, requests the app-open ad under its gate
// and loads the main menu in the background behind a progress bar.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Scene.h"

namespace tc::ui {
class Slider;
}

class Splash : public tc::Component {
 public:
  // Scene values.
  tc::Ref<tc::GameObject> PrivacyPanel;
  tc::Ref<tc::GameObject> LoadingPanel;
  tc::Ref<tc::ui::Slider> slider;
  // Starts the ad and remote-configuration managers: nothing is loaded or
  // fetched before the player has consented. They keep themselves across loads.
  std::function<void()> startServices;
  std::string privacyPolicyAddress;  // a setting; https only

  std::shared_ptr<tc::SceneLoad> asyncLoad;

  void SubmitBtnClick();
  void PolicyLinkOpen();

 protected:
  void start() override;
  void update() override;

 private:
  tc::Routine ActiveLoading();
  tc::Routine LoadYourAsyncScene();
  bool _activating = false;
};
