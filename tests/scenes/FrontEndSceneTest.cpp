// The splash and the main menu as a player meets them: consent once, the walk
// through the panels and back, the level grids, the ball store and what each
// earned rewarded video gives.
#include <filesystem>
#include <memory>

#include "game/ads/AdsManagerNEW.h"
#include "game/ads/RewardHandler.h"
#include "game/match/MatchRules.h"
#include "game/match/MatchScreen.h"
#include "game/menu/FootBall_Store.h"
#include "game/menu/MenuManager.h"
#include "game/menu/ModeLevels.h"
#include "game/menu/Splash.h"
#include "game/progress/Progress.h"
#include "game/services/AdsManager.h"
#include "platform/ads/Ads.h"
#include "platform/app/App.h"
#include "platform/store/Store.h"
#include "scenes/ServiceManagers.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

using tc::ui::Button;

// Runs the splash and menu scenes against a settings store in a temporary directory, with offline
// services. Tests drive the menu by pointer clicks or direct calls, then check the panels and the
// stored values; restart() keeps the directory but drops the engine's state, which shows what
// really was saved.
class FrontEndTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The test's name keeps the directories of different tests apart. It is emptied first because
    // an aborted run would have left its files behind.
    _dir = std::filesystem::temp_directory_path() /
           ("tc-frontend-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(_dir);
    tc::ads::MobileAds::reset();  // no ad left open by an earlier test
    openStore();
    ServicesDef def;
    def.offline = true;
    _services = std::make_unique<ServiceRun>(def, _dir.string());
    MenuChoices::clear();
    tc::app::clearQuit();
  }
  void TearDown() override {
    SceneTest::TearDown();  // the managers go with the engine
    _services.reset();
    // The current store is a plain pointer to the one owned here, so it is cleared before that one
    // is destroyed.
    tc::Settings::setCurrent(nullptr);
    _store.reset();
    std::filesystem::remove_all(_dir);
  }
  void openStore() {
    tc::Settings::setCurrent(nullptr);
    // The new store is built before the assignment destroys the old one. Values the old one has
    // not yet written would be missed, so restart() commits first.
    _store = std::make_unique<tc::Settings>(_dir.string());
    tc::Settings::setCurrent(_store.get());
  }
  // As the next run of the game: the store read again, the engine fresh.
  void restart() {
    // The engine goes first, so that its objects are gone before the store they use is replaced.
    // The menu choices are static and would otherwise outlive the simulated run.
    tc::Engine::get().reset();
    _store->commit();
    openStore();
    MenuChoices::clear();
  }
  tc::Settings& store() { return *_store; }

  // The menu with its managers, as the splash leaves it.
  MenuManager& menu() {
    // Calling this again within a test reloads the scene, so the menu is built anew from what the
    // store holds by then.
    createServiceManagers();
    load("MainMenu");
    return *MenuManager::instance;
  }
  static bool shown(const tc::Ref<tc::GameObject>& panel) { return panel && panel->activeSelf(); }
  // The one panel shown now.
  static std::string openPanel(const MenuManager& m) {
    // Names are joined with a plus sign, so two panels left open together give a string like
    // "MainPanel+QuitPanel" and fail the comparison with a single name. No open panel gives an
    // empty string.
    std::string open;
    for (const auto* p : {&m.MainPanel, &m.PlaySelectPanel, &m.LevelPanel, &m.LevelPanel_AI, &m.ModePanel,
                          &m.StorePanel, &m.SettingsPanel, &m.QuitPanel, &m.LoadingPanel})
      if (shown(*p)) open += (open.empty() ? "" : "+") + (*p)->name();
    return open;
  }
  // Clicks the active button of this name, as the pointer would.
  void click(const std::string& name) {
    frames(1);  // lays out what the last frame opened
    tc::GameObject* go = tc::GameObject::find(name);
    // A failed ASSERT leaves just this helper: the test goes on without the click, and its later
    // checks may fail as a consequence.
    ASSERT_NE(go, nullptr) << name;
    auto* b = go->getComponent<tc::ui::Selectable>();
    ASSERT_NE(b, nullptr) << name;
    const glm::vec2 at = b->getComponent<tc::ui::RectTransform>()->screenRect().center();
    // Press and release get a frame each, so the UI sees a full click at the centre of the widget.
    tc::Input::press(at);
    frames(1);
    tc::Input::release(at);
    frames(1);
  }
  // Counts unscaled time, so it also ends while the time scale is 0. It runs whole frames and may
  // overshoot by part of one.
  void realSeconds(double s) {
    const double end = tc::Time::realtimeSinceStartup() + s;
    while (tc::Time::realtimeSinceStartup() < end) frames(1);
  }
  // Either message proves the request, whether or not an ad happened to be loaded.
  static bool interstitialAskedFor(const tc::log::Capture& log) {
    return log.contains("Interstitial ad is not ready yet.") || log.contains("Showing interstitial ad.");
  }
  // Calls the reward handler directly, so a test can choose the moment the reward arrives without
  // playing a video.
  static void earnReward() { AdsManagerNEW::Instance->HandleUserEarnedReward(); }
  static bool rewardShown() { return AdsManagerNEW::Instance->VideoReward->activeSelf(); }

 private:
  std::filesystem::path _dir;
  std::unique_ptr<tc::Settings> _store;
  std::unique_ptr<ServiceRun> _services;
};

TEST_F(FrontEndTest, AFreshInstallAsksForConsentOnceAndLoadsNothingBefore) {
  load("Splash");
  Splash* splash = tc::GameObject::find("Splash")->getComponent<Splash>();
  ASSERT_TRUE(splash->PrivacyPanel);
  // A full second passes without an answer, to show that the splash waits for consent instead of
  // moving on by itself.
  frames(60);
  EXPECT_TRUE(splash->PrivacyPanel->activeSelf());
  EXPECT_FALSE(splash->LoadingPanel->activeSelf());
  EXPECT_FALSE(AdsManager::Instance) << "no ad or fetch before consent";
  EXPECT_FALSE(AdsManagerNEW::Instance);

  click("ACCEPT");
  EXPECT_EQ(store().getInt("Once"), 1);
  frames(1);  // the loading panel shows on the next frame
  EXPECT_FALSE(splash->PrivacyPanel->activeSelf());
  EXPECT_TRUE(splash->LoadingPanel->activeSelf());
  EXPECT_TRUE(AdsManager::Instance);
  // The menu loads five real seconds after the loading panel, behind the bar.
  realSeconds(4.8);
  EXPECT_EQ(tc::Engine::get().activeSceneName(), "Splash");
  // The two waits bracket the delay: still on the splash after 4.8 seconds, in the menu after 6.3.
  realSeconds(1.5);
  EXPECT_EQ(tc::Engine::get().activeSceneName(), "MainMenu");
  EXPECT_TRUE(MenuManager::instance);

  // The stored "Once" survives the restart, so this time the splash goes straight to the loading
  // panel.
  restart();
  createServiceManagers();  // the app starts them at once when consent was given
  load("Splash");
  splash = tc::GameObject::find("Splash")->getComponent<Splash>();
  EXPECT_FALSE(splash->PrivacyPanel->activeSelf());
  EXPECT_TRUE(splash->LoadingPanel->activeSelf());
}

TEST_F(FrontEndTest, TheBackActionFollowsItsSevenRulesAndTheDeviceKey) {
  MenuManager& m = menu();
  struct Case {
    // A pointer to member lets the table name a panel without tying it to one menu object; the
    // loop applies it to m.
    tc::Ref<tc::GameObject> MenuManager::*panel;
    bool single, vsAI;
    const char* after;
    bool singleAfter, vsAIAfter;
  };
  // Going back from a level panel clears its mode flag. The mode panel instead reads the flags to
  // pick which level panel to return to, and keeps them. On the loading panel the back action does
  // nothing.
  const Case cases[] = {
      {&MenuManager::SettingsPanel, false, false, "MainPanel", false, false},
      {&MenuManager::MainPanel, false, false, "QuitPanel", false, false},
      {&MenuManager::QuitPanel, false, false, "MainPanel", false, false},
      {&MenuManager::LevelPanel, true, false, "PlaySelectPanel", false, false},
      {&MenuManager::LevelPanel_AI, false, true, "PlaySelectPanel", false, false},
      {&MenuManager::PlaySelectPanel, false, false, "MainPanel", false, false},
      {&MenuManager::ModePanel, true, false, "LevelPanel", true, false},
      {&MenuManager::ModePanel, false, true, "LevelPanel_AI", false, true},
      {&MenuManager::StorePanel, true, false, "ModePanel", true, false},
      {&MenuManager::LoadingPanel, true, false, "LoadingPanel", true, false},
  };
  for (const Case& c : cases) {
    // Each case starts with just its own panel open and both flags set, so nothing carries over
    // from the case before.
    m.HidePanels();
    (m.*c.panel)->setActive(true);
    MenuChoices::single = c.single;
    MenuChoices::vsAI = c.vsAI;
    SCOPED_TRACE((m.*c.panel)->name());
    tc::Input::pressBack();  // Escape, or the phone's back key
    frames(1);
    EXPECT_EQ(openPanel(m), c.after);
    EXPECT_EQ(MenuChoices::single, c.singleAfter);
    EXPECT_EQ(MenuChoices::vsAI, c.vsAIAfter);
  }
  m.HidePanels();
  m.QuitPanel->setActive(true);
  click("QUIT");
  EXPECT_TRUE(tc::app::quitRequested());
}

TEST_F(FrontEndTest, TheWalkToTheMatchRecordsEveryChoiceAndLoadsIt) {
  MenuManager& m = menu();
  click("PLAY");
  EXPECT_EQ(openPanel(m), "PlaySelectPanel");
  click("VS COMPUTER");
  EXPECT_EQ(openPanel(m), "LevelPanel_AI");
  EXPECT_TRUE(MenuChoices::vsAI);
  click("Level1");
  // The button's label counts from 1, the recorded level from 0.
  EXPECT_EQ(MenuChoices::LevelNum2, 0);
  EXPECT_EQ(openPanel(m), "ModePanel");
  realSeconds(4.1);  // the panel's cover, while an interstitial may show
  click("STADIUM");
  EXPECT_EQ(openPanel(m), "StorePanel");
  EXPECT_TRUE(MenuChoices::groundMode);
  click("PlayBtn");
  EXPECT_EQ(openPanel(m), "LoadingPanel");
  // Outlasts the loading panel's delay. The scene that follows is the one for the computer mode
  // chosen at the start of the walk.
  realSeconds(6);
  EXPECT_EQ(tc::Engine::get().activeSceneName(), "AI");
}

TEST_F(FrontEndTest, WithNeitherModeTheLoadingPanelFallsBackToTheModeChoice) {
  MenuManager& m = menu();
  // Jumps straight to the step after the store, with both mode flags still cleared by the set-up.
  // There is then no match scene to load, so the menu stays.
  m.StoreNextBtn();
  realSeconds(4.5);
  EXPECT_EQ(openPanel(m), "PlaySelectPanel");
  EXPECT_EQ(tc::Engine::get().activeSceneName(), "MainMenu");
}

TEST_F(FrontEndTest, LevelGridsFollowTheStoredLevelClampedToTheGrid) {
  struct Case {
    int stored;
    int playable;  // entries that can be pressed
    int video;     // the entry with the video marker, -1 none
  };
  // The stored number is the index of the last unlocked level: 6 makes entries 0 to 6 playable,
  // which is seven, and puts the video marker on entry 7. At 14 the whole grid is open and no
  // entry is left for the marker. 99 behaves like 14, and -5 like 0.
  for (const Case& c : {Case{0, 1, 1}, Case{6, 7, 7}, Case{14, 15, -1}, Case{99, 15, -1}, Case{-5, 1, 1}}) {
    SCOPED_TRACE(c.stored);
    // The two grids keep their progress under separate keys. Both are written before the menu
    // loads, since the grids take their state from the store.
    store().setInt("levels", c.stored);
    store().setInt("levels2", c.stored);
    MenuManager& m = menu();
    for (auto* panel : {&m.LevelPanel, &m.LevelPanel_AI}) {
      m.HidePanels();
      (*panel)->setActive(true);
      ModeLevels* grid = (*panel)->getComponent<ModeLevels>();
      ASSERT_EQ(grid->Levels.size(), 15u);
      int playable = 0, video = -1;
      for (int i = 0; i < 15; ++i) {
        tc::GameObject& e = *grid->Levels[size_t(i)];
        playable += e.getComponent<Button>()->interactable();
        // Child 2 is the video marker and child 3 the lock. With 6 stored, entry 7 shows the
        // marker without a lock, and entries 8 to 14 show the lock.
        if (e.transform().children()[2]->gameObject().activeSelf()) video = i;
        // Unlocked entries and the video entry drop the lock.
        EXPECT_EQ(e.transform().children()[3]->gameObject().activeSelf(), i >= c.playable && i != c.video) << i;
      }
      EXPECT_EQ(playable, c.playable);
      EXPECT_EQ(video, c.video);
    }
  }
}

TEST_F(FrontEndTest, TheStoreWrapsPagesSellsForExactlyThePriceAndKeepsTheSelection) {
  // One coin short of the price of ball 2, to test the limit from below.
  store().setInt("cash", 999);
  MenuManager& m = menu();
  m.SelectGroundMode();
  FootBall_Store& s = *FootBall_Store::instance;
  // Opening the store is enough to own ball 0, so a new player has something to play with.
  EXPECT_EQ(store().getInt("football0"), 1);
  EXPECT_EQ(s.FootballNum, 0);
  EXPECT_TRUE(s.PlayBtn->activeSelf());
  // Back from 0 is 3, forward from 3 is 0.
  s.Prev();
  // Browsing moves FootballNum, but the stored selection follows only to a ball the player owns.
  EXPECT_EQ(s.FootballNum, 3);
  EXPECT_EQ(s.PriceTxt->text, "1500");
  EXPECT_EQ(s.PriceTxt2->text, "1500");
  EXPECT_FALSE(s.PlayBtn->activeSelf());
  EXPECT_EQ(store().getInt("SelecteBall"), 0) << "a ball for sale is not selected";
  s.Next();
  EXPECT_EQ(s.FootballNum, 0);
  s.Next();
  s.Next();
  ASSERT_EQ(s.FootballNum, 2);
  s.BuyFootBall();  // 999 for 1000: refused
  // A refused purchase shows the error for a short time and changes neither the coins nor the
  // ownership.
  EXPECT_TRUE(s.coinError->activeSelf());
  EXPECT_EQ(store().getInt("cash"), 999);
  EXPECT_EQ(store().getInt("football2"), 0);
  realSeconds(2);
  EXPECT_FALSE(s.coinError->activeSelf());
  // Exactly the price is enough and leaves 0. The purchase also selects the ball, shows the play
  // button and puts the ball's texture on the material.
  store().setInt("cash", 1000);
  s.BuyFootBall();
  EXPECT_EQ(store().getInt("cash"), 0);
  EXPECT_EQ(store().getInt("football2"), 1);
  EXPECT_EQ(store().getInt("SelecteBall"), 2);
  EXPECT_TRUE(s.PlayBtn->activeSelf());
  EXPECT_EQ(s.FootBall_Mat[0]->mainTexture, s.FootBall_tex[2]);
  // The camera stands at the store while it is open, back at the menu after.
  EXPECT_EQ(s.MainCam->transform().position(), s.Pos2->transform().position());
  m.BackBtnFun();
  EXPECT_EQ(s.MainCam->transform().position(), s.Pos1->transform().position());
  m.SelectGroundMode();
  // The store reopens on the selected ball, not on ball 0.
  EXPECT_EQ(s.FootballNum, 2);
}

TEST_F(FrontEndTest, EachMenuRewardGivesWhatWasAskedFor) {
  MenuManager& m = menu();
  // Stadiums: the one asked for, and it stays unlocked on the next visit.
  m.SelectLevel(0);
  // 1 asks for the street and 0 for the beach. The beach is checked before its own request, to
  // show that one reward unlocks one stadium.
  m.WatchVideo(1);
  earnReward();
  EXPECT_TRUE(rewardShown());
  EXPECT_EQ(store().getInt("street"), 1);
  EXPECT_EQ(store().getInt("beach"), 0);
  EXPECT_TRUE(m.StreetBtn->interactable());
  EXPECT_FALSE(m.BeachBtn->interactable());
  EXPECT_FALSE(m.StreetVideoObjs->activeSelf());
  m.WatchVideo(0);
  earnReward();
  EXPECT_EQ(store().getInt("beach"), 1);

  // Levels: one more, never past the last, the grid refreshed.
  m.OnsingleMode();
  SingleModeLevels::Instance->WatchVideo();
  earnReward();
  EXPECT_EQ(store().getInt("levels"), 1);
  EXPECT_TRUE(SingleModeLevels::Instance->Levels[1]->getComponent<Button>()->interactable());
  // 14 is the last index of the 15 entries, so a further reward must leave it unchanged.
  store().setInt("levels", 14);
  SingleModeLevels::Instance->WatchVideo();
  earnReward();
  EXPECT_EQ(store().getInt("levels"), 14);
  m.OnAiMode();
  AIModeLevels::Instance->WatchVideo();
  earnReward();
  // The computer mode's reward raises its own key and leaves the single mode's progress at 14.
  EXPECT_EQ(store().getInt("levels2"), 1);
  EXPECT_EQ(store().getInt("levels"), 14);

  // The store: the shown ball, no coins taken.
  store().setInt("cash", 10);
  m.SelectBeachhMode();
  // Moves from ball 0 to ball 1, which the player does not own yet. The 10 coins are there so that
  // a deduction would show.
  FootBall_Store::instance->Next();
  FootBall_Store::instance->WatchVideo();
  earnReward();
  EXPECT_EQ(store().getInt("football1"), 1);
  EXPECT_EQ(store().getInt("SelecteBall"), 1);
  EXPECT_EQ(store().getInt("cash"), 10);

  // With the engine and the menu choices gone, the unlocked stadiums can only come from the store.
  restart();
  MenuManager& again = menu();
  EXPECT_TRUE(again.StreetBtn->interactable());
  EXPECT_TRUE(again.BeachBtn->interactable());
  EXPECT_FALSE(again.BeachVideoObjs->activeSelf());
}

TEST_F(FrontEndTest, ARewardGoesToTheRequestNotToThePanelOpenWhenItArrives) {
  MenuManager& m = menu();
  m.OnsingleMode();
  // The request is remembered here, so closing this panel and opening the computer mode's does not
  // redirect the reward: "levels" rises and "levels2" stays 0.
  SingleModeLevels::Instance->WatchVideo();
  m.BackBtnFun();  // the level panel closed while the video played
  m.OnAiMode();
  earnReward();
  EXPECT_EQ(store().getInt("levels"), 1);
  EXPECT_EQ(store().getInt("levels2"), 0);
  // Without a request the open panel decides; with no listed panel nothing is
  // given and no notice shows.
  AdsManagerNEW::Instance->VideoReward->setActive(false);
  m.HidePanels();
  m.SettingsPanel->setActive(true);
  // The first reward used up the request, so this one has just the open panel to go by, and the
  // settings panel has no reward of its own.
  earnReward();
  EXPECT_FALSE(rewardShown());
  m.HidePanels();
  m.LevelPanel_AI->setActive(true);
  earnReward();
  EXPECT_EQ(store().getInt("levels2"), 1);
  EXPECT_TRUE(rewardShown());
}

TEST_F(FrontEndTest, WhileDataIsNotFetchedEveryGatedAdIsRequested) {
  MenuManager& m = menu();
  // The flag works as a shut gate: while it is true, Play asks for no interstitial, and once it is
  // false, Play does. The event is logged in both cases.
  AdsManager::Instance->isDataFetched = true;  // bundled: no interstitial on Play
  {
    // The inner scope ends this capture before the second one starts, so the messages of the two
    // clicks are checked apart.
    tc::log::Capture log;
    m.OnPlayBtnClick();
    EXPECT_FALSE(interstitialAskedFor(log)) << "the gate is shut";
    EXPECT_TRUE(log.contains("Logging an Event: play_btn_click"));
  }
  AdsManager::Instance->isDataFetched = false;
  tc::log::Capture log;
  m.OnPlayBtnClick();
  EXPECT_TRUE(interstitialAskedFor(log));
  EXPECT_TRUE(log.contains("Logging an Event: play_btn_click")) << "logged either way";
}

TEST_F(FrontEndTest, ThePlayersVolumeSurvivesTheMenuAndTheClickSwitchIsStored) {
  // The first visit finds no volume and stores 1.
  menu();
  EXPECT_FLOAT_EQ(store().getFloat("Volume"), 1.0f);
  // Zero is the telling value: a muted game must not be taken for one with no volume stored and be
  // put back to 1.
  store().setFloat("Volume", 0.0f);
  restart();
  MenuManager& m = menu();
  EXPECT_FLOAT_EQ(store().getFloat("Volume"), 0.0f);
  m.OnSettingBtnClick();
  EXPECT_TRUE(m.ClickSoundToggle->isOn());
  click("ClickSound");
  // The stored value is the reverse of the switch: turning the click sound off writes 1.
  EXPECT_EQ(store().getInt("sound"), 1);
  EXPECT_FALSE(m.ClickSoundToggle->isOn());
}

TEST_F(FrontEndTest, ThePostMatchBonusPaysOnceAndItsNoticeGoesInRealTime) {
  createServiceManagers();
  for (const char* scene : {"SingleShoot", "AI"}) {
    SCOPED_TRACE(scene);
    MenuChoices::single = std::string(scene) == "SingleShoot";
    MenuChoices::vsAI = !MenuChoices::single;
    // Set for each scene, because the first pass leaves 540 behind.
    store().setInt("cash", 40);
    load(scene);
    // The cast gives both branches the common base type, so one set of checks serves the two
    // modes.
    MatchRules* rules = MenuChoices::single ? static_cast<MatchRules*>(SingleShootHandle::instance.get())
                                            : AiShootHandler::instance.get();
    MatchScreen* screen =
        MenuChoices::single ? static_cast<MatchScreen*>(ShootManager::Instance.get()) : Ai::Instance.get();
    ASSERT_TRUE(rules && screen && screen->RewardBtn && screen->sucess);
    rules->Total = 123;
    tc::Time::setTimeScale(0);  // the completion panel freezes the game
    screen->DoubleReward();
    earnReward();
    // The bonus is 500: the shown total goes from 123 to 623. The cash goes from 40 to 540, so the
    // bonus alone is paid out here and not the match total.
    EXPECT_EQ(rules->TotalReward->text, "623");
    EXPECT_EQ(AdsManagerNEW::Instance->T_reward, 623);
    EXPECT_EQ(store().getInt("cash"), 540);
    // The disabled button is what keeps the player from asking for the bonus a second time.
    EXPECT_FALSE(screen->RewardBtn->interactable());
    EXPECT_TRUE(screen->sucess->activeSelf());
    // The notice is still there after 1.3 seconds and gone by 1.6, although the time scale is 0. A
    // timer in game time would never run out here.
    realSeconds(1.3);
    EXPECT_TRUE(screen->sucess->activeSelf());
    realSeconds(0.3);
    EXPECT_FALSE(screen->sucess->activeSelf());
    // The time scale is global; left at 0 it would freeze the next scene in the loop.
    tc::Time::setTimeScale(1);
  }
}

}  // namespace
}  // namespace scenes::test
