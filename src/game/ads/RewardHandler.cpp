/*
 * A request is stored with the scene it was made in; the earned-reward callback uses it up and
 * picks a path by the active scene. In the menu the kind of reward decides what is unlocked, while
 * the two match scenes pay the coin bonus whatever was asked. Each path reports whether it gave
 * something, and that result decides whether the notice appears.
 */
#include "game/ads/RewardHandler.h"

#include <string>

#include "game/ads/AdsManagerNEW.h"
#include "game/match/MatchRules.h"
#include "game/match/MatchScreen.h"
#include "game/menu/FootBall_Store.h"
#include "game/menu/MenuManager.h"
#include "game/menu/ModeLevels.h"
#include "game/progress/Progress.h"
#include "platform/ui/Ui.h"

namespace {

struct Pending {
  RewardFor what;
  std::string scene;
};
// There is one slot: a newer request replaces an older one, and giveEarnedReward empties it, so a
// request is used once.
std::optional<Pending> gPending;

const std::string& activeScene() { return tc::Engine::get().activeSceneName(); }

bool active(const tc::Ref<tc::GameObject>& panel) { return panel && panel->activeSelf(); }

// The menu's open panel names the reward when no request was recorded.
std::optional<RewardFor> fromPanel(const MenuManager& menu) {
  if (active(menu.ModePanel)) return RewardFor::Stadium;
  if (active(menu.LevelPanel)) return RewardFor::SingleLevel;
  if (active(menu.LevelPanel_AI)) return RewardFor::VersusLevel;
  if (active(menu.StorePanel)) return RewardFor::Ball;
  return std::nullopt;
}

bool unlockStadium(MenuManager& menu) {
  // 1 is the street stadium and 0 the beach; with another number nothing is unlocked and the
  // caller hears false.
  const bool street = menu.RewardNum == 1;
  if (!street && menu.RewardNum != 0) return false;
  progress::unlockStadium(street ? progress::Stadium::Street : progress::Stadium::Beach);
  menu.RestoreStadiumUnlocks();
  return true;
}

template <class Grid>
bool unlockLevel(progress::Mode mode) {
  progress::unlockOneMore(mode);
  // The unlock comes before the refresh, so the grid updates with the new level open. Without a
  // grid the unlock still counts as given.
  if (Grid* grid = Grid::Instance.get()) grid->UpdateLevels();
  return true;
}

bool giveInMenu(RewardFor what) {
  MenuManager* menu = MenuManager::instance.get();
  if (!menu) return false;
  switch (what) {
    case RewardFor::Stadium:
      return unlockStadium(*menu);
    case RewardFor::SingleLevel:
      return unlockLevel<SingleModeLevels>(progress::Mode::Single);
    case RewardFor::VersusLevel:
      return unlockLevel<AIModeLevels>(progress::Mode::Versus);
    case RewardFor::Ball:
      if (FootBall_Store* store = FootBall_Store::instance.get()) {
        store->VideoCOmplete();
        return true;
      }
      return false;
    case RewardFor::MatchBonus:
      return false;
  }
  return false;
}

// The post-match bonus: 500 coins, the total shown with them, a short notice,
// and the button spent for this match.
bool giveBonus(AdsManagerNEW* ads, MatchRules* rules, MatchScreen* screen) {
  if (!rules || !screen) return false;
  // rules->Total itself stays as it is; the coins go in through addCash. A match total of 120 is
  // shown as 620.
  const int total = rules->Total + progress::kVideoBonus;
  if (rules->TotalReward) rules->TotalReward->text = std::to_string(total);
  progress::addCash(progress::kVideoBonus);
  if (screen->RewardBtn) screen->RewardBtn->setInteractable(false);
  // The notice is shown only together with the routine that hides it, so without ads it cannot
  // stay up for good.
  if (ads) {
    ads->T_reward = total;
    if (screen->sucess) screen->sucess->setActive(true);
    ads->startRoutine(tempsucessoff());
  }
  return true;
}

}  // namespace

tc::Routine tempsucessoff() {
  co_await tc::WaitForSecondsRealtime{kSuccessNoticeSeconds};
  // The screen is looked up after the wait, because the scene may have changed meanwhile; in other
  // scenes nothing is touched.
  MatchScreen* screen = nullptr;
  if (activeScene() == "SingleShoot")
    screen = ShootManager::Instance.get();
  else if (activeScene() == "AI")
    screen = Ai::Instance.get();
  if (screen && screen->sucess) screen->sucess->setActive(false);
}

void requestReward(RewardFor what) {
  // Recorded before the ad is asked for, so that a reward callback finds it however soon it comes.
  gPending = Pending{what, activeScene()};
  if (AdsManagerNEW* ads = AdsManagerNEW::Instance.get()) ads->ShowRewardedAd();
}

std::optional<RewardFor> pendingReward() {
  if (gPending && gPending->scene == activeScene()) return gPending->what;
  return std::nullopt;
}

bool giveEarnedReward() {
  AdsManagerNEW* ads = AdsManagerNEW::Instance.get();
  std::optional<RewardFor> what = pendingReward();
  // Cleared even when the request came from another scene, so a stale one cannot return later.
  gPending.reset();
  bool given = false;
  if (activeScene() == "MainMenu") {
    if (!what)
      if (MenuManager* menu = MenuManager::instance.get()) what = fromPanel(*menu);
    given = what && giveInMenu(*what);
  } else if (activeScene() == "SingleShoot") {
    given = giveBonus(ads, SingleShootHandle::instance.get(), ShootManager::Instance.get());
  } else if (activeScene() == "AI") {
    given = giveBonus(ads, AiShootHandler::instance.get(), Ai::Instance.get());
  }
  // Shown only when something was given: a notice of nothing would mislead.
  if (given && ads && ads->VideoReward) {
    // Off and on again, so a notice still active from an earlier reward is activated afresh.
    ads->VideoReward->setActive(false);
    ads->VideoReward->setActive(true);
  }
  return given;
}

void AdsManagerNEW::HandleUserEarnedReward() { giveEarnedReward(); }
