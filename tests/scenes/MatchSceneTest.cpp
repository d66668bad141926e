// The match scenes played like a player: swipes kick, the interface's buttons
// are pressed through the pointer, the store keeps what a match earned.
#include <string>

#include "game/ads/AdsManagerNEW.h"
#include "game/camera/CameraManager.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/ShootAI.h"
#include "game/match/MatchRules.h"
#include "game/match/MatchScreen.h"
#include "game/match/SimpleMatchLogic.h"
#include "game/progress/Progress.h"
#include "game/wall/Wall.h"
#include "platform/ads/Ads.h"
#include "scenes/Levels.h"
#include "scenes/ServiceManagers.h"
#include "tests/game/GameFixture.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

using game::test::TempStore;

// Plays the match scenes as a player would, by swipes and pointer presses, and checks marks,
// panels, cameras, keeper levels and stored progress against each verdict. The start helpers write
// the static menu choices before they load a scene, because the scene is built from them. A kick
// helper swipes and runs frames until the verdict arrives; the test must then let game time pass
// before the ball is placed again. Tests that look at coins or unlocks create their TempStore
// before the scene. Once an end panel freezes game time, progress has to be made by frames or by
// real time.
class MatchTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The choices are static and outlive a test, so they are cleared here and again in TearDown; a
    // level or mode left over would change the next scene loaded.
    MenuChoices::clear();
    MenuChoices::chooseStadium(progress::Stadium::Ground);
    Shoot::EventShoot.add(this, &MatchTest::onShoot);
  }
  void TearDown() override {
    // The event is static and holds a pointer to this fixture, so it must be dropped before the
    // fixture is destroyed.
    Shoot::EventShoot.remove(this, &MatchTest::onShoot);
    SceneTest::TearDown();
    MenuChoices::clear();
  }
  // Notes where the ball lay at the moment of the kick, so that a computer's kick can later be
  // compared with the player's.
  void onShoot() { kickSpots.push_back(Shoot::share->transform().position()); }

  void startSingle(int level) {
    MenuChoices::single = true;
    MenuChoices::LevelNum = level;
    load("SingleShoot");
  }
  // A versus match has its own level number, LevelNum2, and its own unlock in the store,
  // "levels2"; the single series uses LevelNum and "levels".
  void startVersus(int level) {
    MenuChoices::vsAI = true;
    MenuChoices::LevelNum2 = level;
    load("AI");
  }
  // The rules here are the subject: the keeper steps out of the goal.
  static void keeperAside() {
    // Switches off the whole object, so nothing stands in the way of the ball. The keeper's level
    // and control can still be read through their own share pointers afterwards.
    if (GoalKeeper::share) GoalKeeper::share->gameObject().setActive(false);
  }
  // A swipe from the ball toward a point of the goal line, as a finger would aim it.
  void kickAt(glm::vec3 target) {
    // The inner result has three components and the conversion drops the depth. The projection
    // uses the camera as it stands now, so it has to be made after the ball and camera are placed
    // for this kick.
    const glm::vec2 to(glm::vec3(tc::Camera::main()->worldToScreenPoint(target)));
    swipe(ballOnScreen(), to, 0.1f);
  }
  // Aims at the middle of the goal line, 0.6 m up. The helper is void because ASSERT_ macros
  // return from the function they stand in: a failure ends the helper, not the calling test.
  void goal() {
    kickAt({0, 0.6f, 0});
    ASSERT_TRUE(untilVerdict(6));
    ASSERT_TRUE(verdicts.back().isGoal);
  }
  // The same height as a goal, but 9 m to the side of the middle, which is far outside the posts.
  void miss() {
    kickAt({9, 0.6f, 0});
    ASSERT_TRUE(untilVerdict(6));
    ASSERT_FALSE(verdicts.back().isGoal);
  }
  // Game time; stops early when the game freezes it (an end panel), so it never hangs.
  void seconds(double s) {
    // The small margin absorbs rounding in the summed frame times. At 60 frames a second, 1.05 s
    // is 63 frames; a sum falling a hair short of the end would otherwise cost a 64th.
    const double end = tc::Time::time() + s;
    while (tc::Time::time() < end - 1e-9 && tc::Time::timeScale() > 0) frames(1);
  }
  // Runs on the clock that keeps going while the time scale is 0, for delays that are counted
  // behind a frozen end panel.
  void realSeconds(double s) {
    const double end = tc::Time::realtimeSinceStartup() + s;
    while (tc::Time::realtimeSinceStartup() < end - 1e-9) frames(1);
  }
  // Until the next placement of the ball for a kick (1 s after a verdict in the series).
  void untilNextTurn() { seconds(1.05); }
  // Presses a button through the pointer, where it is drawn.
  void click(const tc::ui::Button* b) {
    frames(1);  // lays out what was just shown
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->gameObject().activeInHierarchy()) << b->gameObject().name();
    // The rectangle is valid only after the layout frame above, and it is read before the press
    // because the click may hide or destroy the button.
    const glm::vec2 at = b->getComponent<tc::ui::RectTransform>()->screenRect().center();
    // Press and release get a frame each, so the interface sees the pointer go down and then come
    // up on the same spot.
    tc::Input::press(at);
    frames(1);
    tc::Input::release(at);
    frames(1);
  }
  // The walk begins at the transform itself, so the root counts as being under itself.
  static bool under(const tc::Transform* t, const tc::Transform& root) {
    for (; t; t = t->parent())
      if (t == &root) return true;
    return false;
  }
  // Finds a button by its exact label, restricted to one panel because several panels may use the
  // same word. Gives null when the panel or the label is absent, which click() then reports as a
  // failure.
  static tc::ui::Button* button(const tc::Ref<tc::GameObject>& panel, const std::string& label) {
    if (!panel) return nullptr;
    for (tc::GameObject* go : tc::Engine::get().objects())
      if (auto* b = go->getComponent<tc::ui::Button>())
        if (const tc::ui::Text* t = tc::ui::buttonLabel(*b);
            t && t->text == label && under(&go->transform(), panel->transform()))
          return b;
    return nullptr;
  }
  // True only if the object and all its parents are active, so a panel inside a hidden parent does
  // not count as shown.
  static bool shown(const tc::Ref<tc::GameObject>& go) { return go && go->activeInHierarchy(); }
  // A marker has two children: 0 is the mark of a miss and 1 the mark of a goal. This reads the
  // child's own switch, whatever its parents' state.
  static int marks(const tc::Ref<tc::GameObject>& marker, int child) {
    return marker->transform().children()[size_t(child)]->gameObject().activeSelf() ? 1 : 0;
  }

  std::vector<glm::vec3> kickSpots;
};

TEST_F(MatchTest, AThreeKickLevelWonTwoOnePaysAtOnceAndUnlocksTheNextLevel) {
  TempStore store;
  startSingle(0);
  ShootManager* screen = ShootManager::Instance.get();
  SingleShootHandle* series = SingleShootHandle::instance.get();
  ASSERT_TRUE(screen && series);
  ASSERT_EQ(series->TurnCount, 3);
  EXPECT_EQ(GoalKeeperLevel::share->_level, 0);
  keeperAside();
  EXPECT_TRUE(shown(screen->singleScore));
  EXPECT_TRUE(shown(screen->ballList));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(series->images[size_t(i)]->activeSelf());

  miss();
  // The first kick lands on the last marker.
  EXPECT_EQ(marks(series->images[2], 0), 1);
  EXPECT_EQ(marks(series->images[2], 1), 0);
  untilNextTurn();
  goal();
  // The markers fill from the back: kick one uses images[2], kick two images[1] and kick three
  // images[0].
  EXPECT_EQ(marks(series->images[1], 1), 1);
  EXPECT_EQ(series->textCountGoalMe->text, "1");
  untilNextTurn();
  goal();
  EXPECT_EQ(marks(series->images[0], 1), 1);
  EXPECT_EQ(series->textCountGoalMe->text, "2");

  seconds(1.05);  // the series ends a second after the last verdict
  const int paid = series->RewardLevel + series->timeBonus;
  // The sum is held to a range rather than one value; the checks that follow compare the coins,
  // the total and the panel's text with this same amount.
  EXPECT_GE(paid, 180);
  EXPECT_LE(paid, 248);
  // Coins and the unlock at once, before any panel.
  EXPECT_EQ(progress::cash(), paid);
  EXPECT_EQ(store->getInt("levels"), 1);
  EXPECT_EQ(series->Total, paid);
  EXPECT_FALSE(shown(screen->pauseBTn));
  EXPECT_EQ(screen->MainCanvas->renderMode, tc::ui::RenderMode::ScreenSpaceCamera);
  EXPECT_TRUE(shown(screen->particles));
  EXPECT_FALSE(shown(screen->completePanel));
  // Counted from the last verdict, the series ends after 1 s, the win panel is up by 2.05 s and
  // the complete panel by 6.55 s.
  seconds(1.0);
  EXPECT_TRUE(shown(screen->winPanel));
  EXPECT_TRUE(shown(screen->confeteeParticles));
  seconds(4.5);
  EXPECT_TRUE(shown(screen->completePanel));
  EXPECT_FALSE(shown(screen->winPanel));
  // From here game time stands still and seconds() would return at once, so the rest of the test
  // advances by frames.
  EXPECT_EQ(tc::Time::timeScale(), 0);
  EXPECT_EQ(screen->MainCanvas->renderMode, tc::ui::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(series->TotalReward->text, std::to_string(paid));
  EXPECT_EQ(series->LevelReward->text, std::to_string(series->RewardLevel));
  // The panel's own unlock changes nothing more.
  EXPECT_EQ(store->getInt("levels"), 1);

  click(button(screen->completePanel, "Next"));
  frames(1);
  EXPECT_EQ(MenuChoices::LevelNum, 1);
  ASSERT_TRUE(SingleShootHandle::instance);
  // The old series may already be destroyed, so its address is compared but it is never
  // dereferenced.
  EXPECT_NE(SingleShootHandle::instance.get(), series);
  // Levels count from zero, so the second level's object is called "Level 1".
  EXPECT_EQ(SingleShootHandle::instance->gameObject().name(), "Level 1");
  EXPECT_EQ(tc::Time::timeScale(), 1);
}

TEST_F(MatchTest, AFourKickLevelLostTwoTwoPaysNothingAndRetriesAfterOneRealSecond) {
  TempStore store;
  const int level = 4;
  // Guards the premise of the test: two goals and two misses fill the series only if this level
  // has four kicks.
  ASSERT_EQ(levelBook().single[level].kicks, 4);
  startSingle(level);
  ShootManager* screen = ShootManager::Instance.get();
  SingleShootHandle* series = SingleShootHandle::instance.get();
  keeperAside();
  goal();
  untilNextTurn();
  goal();
  untilNextTurn();
  miss();
  untilNextTurn();
  miss();
  seconds(1.05);
  EXPECT_TRUE(shown(screen->lossPanel));
  EXPECT_FALSE(shown(screen->pauseBTn));
  // An even score counts as a loss, so there are no coins and the next level stays locked.
  EXPECT_EQ(progress::cash(), 0);
  EXPECT_EQ(store->getInt("levels"), 0);
  seconds(3.0);
  EXPECT_FALSE(shown(screen->lossPanel));
  EXPECT_TRUE(shown(screen->failPanel));
  EXPECT_EQ(tc::Time::timeScale(), 0);

  const double gameTime = tc::Time::time();
  click(button(screen->failPanel, "Retry"));
  // The two waits straddle the one second delay: about 0.9 s after the click the old series is
  // still there, and about 1.1 s after it a new one has taken its place.
  realSeconds(0.9);
  EXPECT_EQ(SingleShootHandle::instance.get(), series) << "not before a real second";
  EXPECT_EQ(tc::Time::time(), gameTime) << "game time stays frozen";
  realSeconds(0.2);
  ASSERT_TRUE(SingleShootHandle::instance);
  EXPECT_NE(SingleShootHandle::instance.get(), series);
  EXPECT_EQ(MenuChoices::LevelNum, level);
}

// The pause falls between a verdict and the next placement, when a turn change is pending, so a
// timer that ignored the pause would show up as a changed turn count.
TEST_F(MatchTest, PauseFreezesTheSeriesAndResumeReleasesIt) {
  startSingle(0);
  ShootManager* screen = ShootManager::Instance.get();
  SingleShootHandle* series = SingleShootHandle::instance.get();
  keeperAside();
  goal();
  click(tc::GameObject::find("PauseButton")->getComponent<tc::ui::Button>());
  EXPECT_TRUE(shown(screen->pausePanel));
  EXPECT_EQ(tc::Time::timeScale(), 0);
  const double t = tc::Time::time();
  const int turns = series->TurnCount;
  // Counted in frames, 300 at 60 a second, because seconds() does nothing while the time scale is
  // 0.
  frames(300);  // five seconds of a paused game: no next turn
  EXPECT_EQ(tc::Time::time(), t);
  EXPECT_EQ(series->TurnCount, turns);
  const glm::vec3 spot = Shoot::share->transform().position();
  click(button(screen->pausePanel, "Resume"));
  EXPECT_FALSE(shown(screen->pausePanel));
  EXPECT_EQ(tc::Time::timeScale(), 1);
  untilNextTurn();
  EXPECT_NE(Shoot::share->transform().position(), spot) << "the next spot came once resumed";
}

// The phone's back key (Escape on a desktop) pauses, resumes, and leaves from an end panel.
TEST_F(MatchTest, TheBackKeyPausesResumesAndFromAnEndPanelGoesHome) {
  startSingle(0);
  ShootManager* screen = ShootManager::Instance.get();
  auto back = [&] {
    tc::Input::pressBack();
    frames(1);
  };
  back();
  EXPECT_TRUE(shown(screen->pausePanel));
  EXPECT_EQ(tc::Time::timeScale(), 0);
  back();
  EXPECT_FALSE(shown(screen->pausePanel));
  EXPECT_EQ(tc::Time::timeScale(), 1);
  // Puts the end panel up by hand, which spares playing a whole lost series to reach it.
  screen->failPanel->setActive(true);
  back();
  EXPECT_EQ(tc::Engine::get().activeSceneName(), "MainMenu");
}

TEST_F(MatchTest, TheStartIsReportedAndTheFailPanelAsksForItsAdvertisements) {
  TempStore store;
  // The ad library's state is static, so it is reset before the managers are created.
  tc::ads::MobileAds::reset();
  ServicesDef def;
  def.offline = true;
  ServiceRun services(def, store.dir.string());
  // The managers must exist before the scene loads, since the start events are reported during the
  // load.
  createServiceManagers();
  tc::log::Capture log;
  startSingle(0);
  const auto& lines = log.lines();
  // Index of the first log line with exactly this text, or -1. Because -1 is below any real index,
  // the order check below also fails when the second event is missing.
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text == text) return int(i);
    return -1;
  };
  const int levelEvent = at("Logging an Event: mode1_level_0_start");
  ASSERT_GE(levelEvent, 0);
  EXPECT_GT(at("Logging an Event: single_gameplay"), levelEvent);
  keeperAside();
  for (int i = 0; i < 3; ++i) {
    miss();
    seconds(1.05);
  }
  // Drops the lines of the series itself, so an ad message found below can only come from the time
  // when the fail panel opens.
  log.clear();
  seconds(3.05);
  ASSERT_TRUE(shown(ShootManager::Instance->failPanel));
  // Either line proves that an interstitial was asked for, whether or not one was loaded by then.
  EXPECT_TRUE(log.contains("Interstitial ad is not ready yet.") || log.contains("Showing interstitial ad."));
  ASSERT_TRUE(AdsManagerNEW::Instance->rectBannerView());
  EXPECT_TRUE(AdsManagerNEW::Instance->rectBannerView()->isVisible());
  // Takes the scene down while the services and the store still exist; both are destroyed when the
  // test returns.
  tc::Engine::get().reset();
}

// A choice of 40 is past the end of the list, and the clamped number is written back to LevelNum
// rather than used just for the load.
TEST_F(MatchTest, TheLastLevelOffersNoNextAndAChoicePastTheEndPlaysTheLastLevel) {
  startSingle(40);
  EXPECT_EQ(MenuChoices::LevelNum, progress::kLastLevel);
  ASSERT_TRUE(SingleShootHandle::instance);
  EXPECT_EQ(SingleShootHandle::instance->gameObject().name(), "Level 14");
  EXPECT_FALSE(ShootManager::Instance->nextBtn->gameObject().activeSelf());
}

// Adds a keeper level as the test parameter to the match helpers.
class SeriesKeeperLevelTest : public MatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(SeriesKeeperLevelTest, TheLevelsOwnKeeperLevelIsInForceWhateverStartedLast) {
  const LevelBook& book = levelBook();
  int level = -1;
  // There is no break, so the last level with this keeper is the one played; -1 remains when the
  // book has none.
  for (int i = 0; i < int(book.single.size()); ++i)
    if (book.single[size_t(i)].keeper == GetParam()) level = i;
  ASSERT_GE(level, 0) << "no level with keeper " << GetParam();
  startSingle(level);
  // A few frames let the start methods run, as one that ran late could overwrite the level's
  // setting.
  frames(5);
  EXPECT_EQ(GoalKeeperLevel::share->_level, GetParam());
  // Handing the keeper to the computer again restores the same level.
  GoalKeeperHorizontalFly::share->setIsAIControl(true);
  EXPECT_EQ(GoalKeeperLevel::share->_level, GetParam());
}

// Each of these keeper levels must occur in the level book, or its case fails before a scene is
// loaded.
INSTANTIATE_TEST_SUITE_P(Levels, SeriesKeeperLevelTest, ::testing::Values(0, 6, 12));

TEST_F(MatchTest, TheComputerKicksFromThePlayersSpotWhileThePlayerKeepsGoalWithTheBackView) {
  TempStore store;
  startVersus(0);
  Ai* screen = Ai::Instance.get();
  AiShootHandler* match = AiShootHandler::instance.get();
  ASSERT_TRUE(screen && match);
  keeperAside();
  EXPECT_TRUE(SwitchCamera::share->IsFront());
  EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
  goal();
  EXPECT_EQ(marks(match->images[0], 1), 1);
  // A versus match changes turns 2 s after a verdict, where the series takes 1 s.
  seconds(2.05);
  // The computer's turn: the player keeps goal from behind it, at the player's keeper level.
  EXPECT_FALSE(SwitchCamera::share->IsFront());
  EXPECT_FALSE(GoalKeeperHorizontalFly::share->IsAIControl());
  EXPECT_EQ(GoalKeeperLevel::share->_level, 13);
  EXPECT_TRUE(CameraManager::share->_cameraBack->activeSelf());
  EXPECT_TRUE(tc::GameObject::find("You are in goal: hold left or right to move")->activeSelf());
  const size_t before = kickSpots.size();
  // Up to 0.05 s of the computer's wait has already passed, so this reaches about 1.95 s, and the
  // 0.2 s below carries it to about 2.15 s, past the two seconds.
  seconds(1.9);
  EXPECT_EQ(kickSpots.size(), before) << "the computer waits two seconds";
  seconds(0.2);
  ASSERT_EQ(kickSpots.size(), before + 1);
  // The first entry is the player's kick and the last is the computer's: both sides of a pair
  // shoot from the same spot.
  EXPECT_NEAR(kickSpots.back().x, kickSpots.front().x, 1e-4);
  EXPECT_NEAR(kickSpots.back().z, kickSpots.front().z, 1e-4);
  ASSERT_TRUE(untilVerdict(8));
  EXPECT_EQ(marks(match->aiImages[0], verdicts.back().isGoal ? 1 : 0), 1);
  seconds(2.05);
  // Back to the player's kick, from a new spot, against the level's own keeper.
  EXPECT_TRUE(SwitchCamera::share->IsFront());
  EXPECT_EQ(GoalKeeperLevel::share->_level, match->goalKepperDifficulity);
  EXPECT_NE(Shoot::share->transform().position().x, kickSpots.front().x);
}

TEST_F(MatchTest, AVersusMatchPlaysToItsEndAndShowsThePanelOfItsResult) {
  TempStore store;
  startVersus(0);
  Ai* screen = Ai::Instance.get();
  AiShootHandler* match = AiShootHandler::instance.get();
  keeperAside();
  for (int pair = 0; pair < match->maxTurn; ++pair) {
    goal();
    seconds(2.05);
    // The limit of 10 s includes the two seconds the computer waits before it kicks.
    ASSERT_TRUE(untilVerdict(10)) << "the computer's kick " << pair;
    seconds(2.05);
  }
  const int me = match->CountGoalMe(), cpu = match->CountGoalAi();
  EXPECT_EQ(me, match->maxTurn);
  EXPECT_EQ(match->PlayerCount, match->maxTurn);
  EXPECT_EQ(match->AiCount, match->maxTurn);
  // The player has scored with every kick and so cannot lose. The computer's kicks vary, which
  // leaves a tie or a win, and both are accepted.
  if (me == cpu) {
    EXPECT_TRUE(shown(screen->TiePanel));
    EXPECT_FALSE(shown(screen->pauseBTn));
    EXPECT_EQ(progress::cash(), 0);
  } else {
    EXPECT_GT(progress::cash(), 0);
    // A versus win unlocks in its own list and leaves the single series where it was.
    EXPECT_EQ(store->getInt("levels2"), 1);
    EXPECT_EQ(store->getInt("levels"), 0);
    seconds(2.0 + 4.5 + 0.05);
    EXPECT_TRUE(shown(screen->completePanel));
  }
}

TEST_F(MatchTest, TheDuelStandsTheWallOnPairsOneAndThreeAndSaysWhoWon) {
  load("Duel");
  auto* duel = tc::GameObject::find("SimpleMatchLogic")->getComponent<SimpleMatchLogic>();
  ASSERT_TRUE(duel);
  keeperAside();
  std::vector<bool> walls;
  // Even kicks are the player's and odd ones the computer's. Kick 5, for example, is the
  // computer's in the third pair, and the text shows 5 / 2 + 1 = 3.
  for (int kick = 0; kick < 2 * duel->maxTurn; ++kick) {
    walls.push_back(Wall::share->IsWall());
    EXPECT_EQ(duel->textCountTurn->text, std::to_string(kick / 2 + 1));
    if (kick % 2 == 0)
      miss();
    else
      ASSERT_TRUE(untilVerdict(10)) << kick;
    seconds(2.05);
  }
  // Pairs count from zero here: the wall stands for both kicks of pairs 1 and 3. Ten entries also
  // fix the duel at five pairs.
  EXPECT_EQ(walls, (std::vector<bool>{false, false, true, true, false, false, true, true, false, false}));
  ASSERT_TRUE(duel->panelResult->activeSelf());
  const int cpu = duel->CountGoalAi();
  // The player misses every kick, so one computer goal decides the duel; with none it is a draw,
  // which is shown as "Duel".
  EXPECT_EQ(duel->textResult->text, cpu > 0 ? "You Lose" : "Duel");
}

TEST_F(MatchTest, TheDuelsSkillSliderPicksTheComputersStep) {
  load("Duel");
  auto* duel = tc::GameObject::find("SimpleMatchLogic")->getComponent<SimpleMatchLogic>();
  auto* slider = tc::GameObject::find("SkillSlider")->getComponent<tc::ui::Slider>();
  // The steps agree with the whole part of three times the value: 0.5 gives 1.5 and step 1, 0.99
  // gives 2.97 and step 2, and step 3 needs the full 1.0. The level rises unevenly with the step:
  // 0, 0.4, 0.8, 1.
  const struct {
    float value;
    int step;
    float level;
  } cases[] = {{0.5f, 1, 0.4f}, {0.99f, 2, 0.8f}, {1.0f, 3, 1.0f}, {0.0f, 0, 0.0f}};
  for (const auto& c : cases) {
    slider->setValue(c.value);
    EXPECT_EQ(duel->textLevelShootAI->text, std::to_string(c.step)) << c.value;
    EXPECT_FLOAT_EQ(duel->_curveLevel, c.level);
    EXPECT_FLOAT_EQ(duel->_difficultyShootLevel, c.level);
  }
}

TEST_F(MatchTest, AnEditedStoreNeverIndexesPastItsLists) {
  TempStore store;
  store->setInt("SelecteBall", 9);
  store->setInt("levels", 250);
  startSingle(0);
  ShootManager* screen = ShootManager::Instance.get();
  ASSERT_TRUE(screen);
  // The stored ball 9 has no texture of its own here, so the first one is used.
  EXPECT_EQ(screen->FootBall_Mat[0]->mainTexture, screen->FootBall_tex[0]);
  EXPECT_EQ(progress::unlockedLevel(progress::Mode::Single), progress::kLastLevel);
}

TEST_F(MatchTest, TheChosenStadiumIsShownAndTheBeachBallWearsTheStreetsDust) {
  for (auto stadium : {progress::Stadium::Ground, progress::Stadium::Street, progress::Stadium::Beach}) {
    MenuChoices::chooseStadium(stadium);
    startSingle(0);
    ShootManager* screen = ShootManager::Instance.get();
    // Indexed by the enum's value, so the order must stay Ground, Street, Beach.
    const tc::Ref<tc::GameObject> objects[3] = {screen->groundMode, screen->streetMode, screen->beachMode};
    EXPECT_TRUE(shown(objects[int(stadium)]));
    ASSERT_FALSE(screen->footBallMaterial.empty());
    EXPECT_EQ(screen->footBallMaterial[0]->mainTexture,
              screen->footBallTexture[stadium == progress::Stadium::Ground ? 0 : 1]);
    // Clears the engine so that the next stadium is loaded from nothing.
    tc::Engine::get().reset();
  }
}

}  // namespace
}  // namespace scenes::test
