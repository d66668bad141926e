/*
 * Pages through the ball skins, sells them and moves the menu camera while the store is open.
 * FootballNum is the shared state: paging changes it, and the preview, the price, the purchase and
 * the video reward all refer to it. Both ways of getting a skin end in VideoCOmplete.
 */
#include "game/menu/FootBall_Store.h"

#include <string>

#include "game/ads/RewardHandler.h"
#include "game/menu/MenuManager.h"
#include "game/progress/Progress.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

void FootBall_Store::onEnable() {
  instance = this;
  moveCamera(Pos2);
  // Skin 0 is free, so there is always one owned skin to fall back on.
  progress::markBallOwned(0);
  FootballNum = progress::selectedBall();
  showSkin();
  setOwned(true);
}

void FootBall_Store::onDisable() { moveCamera(Pos1); }

void FootBall_Store::moveCamera(const tc::Ref<tc::GameObject>& pose) {
  if (!MainCam || !pose) return;
  MainCam->transform().setPositionAndRotation(pose->transform().position(), pose->transform().rotation());
}

void FootBall_Store::showSkin() {
  if (FootballNum < 0 || size_t(FootballNum) >= FootBall_tex.size()) return;
  for (const auto& m : FootBall_Mat)
    if (m) m->mainTexture = FootBall_tex[size_t(FootballNum)];
}

void FootBall_Store::setOwned(bool owned) {
  const auto set = [](const tc::Ref<tc::GameObject>& go, bool on) {
    if (go) go->setActive(on);
  };
  set(BuyBtn, !owned);
  set(PlayBtn, owned);
  set(PriceBtn, !owned);
  set(videobtn, !owned);
}

// Stepping past the last skin wraps to 0. An owned skin is selected and needs no price, hence the
// early return.
void FootBall_Store::Next() {
  FootballNum = FootballNum + 1 >= progress::kBallCount ? 0 : FootballNum + 1;
  showSkin();
  if (progress::ownsBall(FootballNum)) {
    setOwned(true);
    progress::selectBall(FootballNum);
    return;
  }
  setOwned(false);
  // The price grows with the index: skin 2 costs twice kBallPrice.
  const std::string price = std::to_string(FootballNum * progress::kBallPrice);
  for (const auto& label : {PriceTxt, PriceTxt2})
    if (label) label->text = price;
}

// With four skins, going back from 0 gives (0 + 4 - 2) % 4 = 2, and Next then shows 3. Using Next
// keeps the ownership and price handling in one place.
void FootBall_Store::Prev() {
  // One step back is three steps forward.
  FootballNum = (FootballNum + progress::kBallCount - 2) % progress::kBallCount;
  Next();
}

void FootBall_Store::BuyFootBall() {
  // spendCash both checks and takes the coins; if it refuses, the skin stays locked.
  if (!progress::spendCash(FootballNum * progress::kBallPrice)) {
    if (coinError) {
      coinError->setActive(false);  // starts its appearance over
      coinError->setActive(true);
    }
    return;
  }
  VideoCOmplete();
}

// Only asks for the video; the unlock itself is done by VideoCOmplete.
void FootBall_Store::WatchVideo() {
  if (MenuManager* menu = MenuManager::instance.get()) menu->BtnClickSound();
  requestReward(RewardFor::Ball);
}

void FootBall_Store::VideoCOmplete() {
  setOwned(true);
  progress::selectBall(FootballNum);
  progress::markBallOwned(FootballNum);
}
