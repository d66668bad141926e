#pragma once
// The screens of the two match scenes: ShootManager ("SingleShoot") and Ai
// ("AI"). Each dresses the chosen stadium, activates the chosen level object
// (whose rules then run the match), puts the chosen skin on the ball, owns the
// end and pause panels and the handlers of their buttons, and unlocks the next
// level when a level is completed. Both behave alike; MatchScreen holds the
// common part.
#include <memory>
#include <string>
#include <vector>

#include "game/core/Country.h"
#include "game/progress/Progress.h"
#include "platform/scene/Scene.h"

namespace tc {
class Material;
class Texture;
namespace ui {
class Button;
class Canvas;
}  // namespace ui
}  // namespace tc

// The advertisement step of every end display and pause: an interstitial under
// the remote gate of `key`, then the rectangle banner under "show_rect".
void gatedAdStep(const std::string& key);

class MatchScreen : public tc::Component {
 public:
  // Scene values.
  std::vector<tc::Ref<tc::GameObject>> levels;  // one per level, index = level number
  tc::Ref<tc::GameObject> singleScore, ballList;
  std::vector<std::shared_ptr<tc::Material>> FootBall_Mat;  // the playing ball's skin materials
  std::vector<std::shared_ptr<tc::Texture>> FootBall_tex;   // skins, by "SelecteBall"
  tc::Ref<tc::GameObject> groundMode, streetMode, beachMode;
  Country playerKits[3] = {Country::Spain, Country::Spain, Country::Spain};  // the wall's kit: ground, street, beach
  std::vector<std::shared_ptr<tc::Material>> footBallMaterial;               // what the pitch leaves on the ball
  std::vector<std::shared_ptr<tc::Texture>> footBallTexture;                 // 0 ground, 1 street (and beach)
  tc::Ref<tc::GameObject> completePanel, failPanel, pausePanel, winPanel, lossPanel, TiePanel;
  tc::Ref<tc::GameObject> particles, confeteeParticles;
  tc::Ref<tc::GameObject> pauseBTn;
  tc::Ref<tc::ui::Canvas> MainCanvas;
  tc::Ref<tc::ui::Button> RewardBtn;
  tc::Ref<tc::ui::Button> nextBtn;  // hidden on the last level: there is no next one
  tc::Ref<tc::GameObject> sucess;
  float restartDelay = 1.0f;  // real seconds

  int num = 0;  // the level played, as started

  virtual progress::Mode mode() const = 0;
  // The chosen level of this screen's mode (MenuManager's LevelNum or LevelNum2).
  int& chosenLevel() const;

  void Oncomplete();
  void OnNext();
  void Restart();
  void Pause();
  void Resume();
  void Home();
  // The completion panel's bonus: a rewarded video for 500 more coins.
  void DoubleReward();
  bool paused() const { return pausePanel && pausePanel->activeSelf(); }
  // The device's back key: pauses a match, resumes a paused one, and from an end
  // panel goes home. A full-screen ad keeps the key while it is open.
  void update() override;

 protected:
  void onEnable() override;
  void start() override;
  virtual const char* sceneName() const = 0;
  virtual bool modeChosen() const = 0;
  // The analytics of a match start: "mode1_level_<n>_start" and "single_gameplay", or the versus pair.
  virtual const char* eventPrefix() const = 0;
  virtual const char* gameplayEvent() const = 0;

 private:
  void dressStadium();
  tc::Routine restartAfterDelay();
};

class ShootManager : public MatchScreen {
 public:
  static tc::Ref<ShootManager> Instance;
  progress::Mode mode() const override { return progress::Mode::Single; }

 protected:
  void onEnable() override;
  const char* sceneName() const override { return "SingleShoot"; }
  bool modeChosen() const override { return MenuChoices::single; }
  const char* eventPrefix() const override { return "mode1_level_"; }
  const char* gameplayEvent() const override { return "single_gameplay"; }
};

class Ai : public MatchScreen {
 public:
  static tc::Ref<Ai> Instance;
  progress::Mode mode() const override { return progress::Mode::Versus; }

 protected:
  void start() override;
  const char* sceneName() const override { return "AI"; }
  bool modeChosen() const override { return MenuChoices::vsAI; }
  const char* eventPrefix() const override { return "mode2_level_"; }
  const char* gameplayEvent() const override { return "multi_gameplay"; }
};
