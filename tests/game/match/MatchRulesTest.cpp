// The rules of both modes on their own: verdicts raised as the judge would,
// panels and markers as plain objects.
#include "game/match/MatchRules.h"

#include <gtest/gtest.h>

#include "game/kick/GoalDetermine.h"
#include "game/match/MatchScreen.h"
#include "game/progress/Progress.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Every test starts and ends with cleared menu choices and a time scale of 1. Both are static
// state, and an end panel leaves the scale at 0, so a test that skipped the restore would hand its
// successor a frozen clock.
class MatchRulesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MenuChoices::clear();
    tc::Time::setTimeScale(1);
  }
  void TearDown() override {
    GameTest::TearDown();
    MenuChoices::clear();
    tc::Time::setTimeScale(1);
  }
  // Game time, stopping early once an end panel freezes it.
  void seconds(double s) {
    // The end is a point in game time, which stands still at time scale 0, so the loop also tests
    // the scale or it would never finish after a freeze. The 1e-9 tolerance keeps a sum of frame
    // steps that lands a rounding error short of the end from costing one more frame.
    const double end = tc::Time::time() + s;
    while (tc::Time::time() < end - 1e-9 && tc::Time::timeScale() > 0) frames(1);
  }
  static tc::GameObject* hidden(const std::string& name) {
    tc::GameObject* go = tc::GameObject::create(name);
    go->setActive(false);
    return go;
  }
  // Builds n hidden turn markers whose child order matters: "Miss" is child 0 and "Goal" is child
  // 1. The goalMark and missMark helpers read the children by index, so swapping the two lines
  // below would exchange their meaning.
  static std::vector<tc::Ref<tc::GameObject>> row(const std::string& name, int n) {
    std::vector<tc::Ref<tc::GameObject>> out;
    for (int i = 0; i < n; ++i) {
      tc::GameObject* m = hidden(name + std::to_string(i));
      hidden("Miss")->transform().setParent(&m->transform());
      hidden("Goal")->transform().setParent(&m->transform());
      out.emplace_back(m);
    }
    return out;
  }
  template <class Screen>
  void panels(Screen* s) {
    s->completePanel = hidden("Complete");
    s->failPanel = hidden("Fail");
    s->pausePanel = hidden("Pause");
    s->winPanel = hidden("Win");
    s->lossPanel = hidden("Loss");
    s->TiePanel = hidden("Tie");
    s->particles = hidden("Particles");
    s->confeteeParticles = hidden("Confetti");
    s->pauseBTn = tc::GameObject::create("PauseButton");
  }
  static bool on(const tc::Ref<tc::GameObject>& go) { return go && go->activeSelf(); }
  static bool goalMark(const tc::Ref<tc::GameObject>& m) {
    return m->transform().children()[1]->gameObject().activeSelf();
  }
  static bool missMark(const tc::Ref<tc::GameObject>& m) {
    return m->transform().children()[0]->gameObject().activeSelf();
  }
  // Raises the static event directly, so no ball, goal or keeper is needed. A miss carries
  // Area::None, a goal a plain Area::Normal.
  static void verdict(bool isGoal) {
    GoalDetermine::EventFinishShoot.raise(isGoal, isGoal ? Area::Normal : Area::None);
  }

  // A versus screen with one level of `kicks` a side, started.
  AiShootHandler* versus(int kicks, int markers = -1) {
    MenuChoices::vsAI = true;
    auto* screen = tc::GameObject::create("Ai")->addComponent<Ai>();
    panels(screen);
    // The level object starts inactive and gets its kick count and markers before any frame runs,
    // so the rules start with these values. The instance is read only after the frames have
    // passed.
    tc::GameObject* lvl = hidden("Level 0");
    auto* rules = lvl->addComponent<AiShootHandler>();
    rules->maxTurn = kicks;
    // A negative marker count means one marker per kick; a test passes its own count to make the
    // two disagree.
    rules->images = row("Me", markers < 0 ? kicks : markers);
    rules->aiImages = row("Cpu", markers < 0 ? kicks : markers);
    screen->levels.emplace_back(lvl);
    frames(2);
    return AiShootHandler::instance.get();
  }
  // A single-player screen with one level of `kicks`, started.
  SingleShootHandle* series(int kicks, int markers, int keeper = 0) {
    MenuChoices::single = true;
    auto* screen = tc::GameObject::create("ShootManager")->addComponent<ShootManager>();
    panels(screen);
    tc::GameObject* lvl = hidden("Level 0");
    auto* rules = lvl->addComponent<SingleShootHandle>();
    rules->TurnCount = kicks;
    rules->goalKepperDifficulity = keeper;
    rules->images = row("Me", markers);
    screen->levels.emplace_back(lvl);
    frames(3);
    return SingleShootHandle::instance.get();
  }
  // Both sides' kicks of one pair, each followed by the two seconds to the next.
  void pair(bool mine, bool theirs) {
    // The extra 0.05 s carries each wait just past the two-second pause, so the next verdict falls
    // into the other side's turn.
    verdict(mine);
    seconds(2.05);
    verdict(theirs);
    seconds(2.05);
  }
};

TEST_F(MatchRulesTest, VersusEndsInAWinALossOrATie) {
  // By goals the cases are 2 to 1 (a win, the only one that pays), 1 to 2 (a loss) and 2 to 2 (a
  // tie).
  const struct {
    bool me[3], cpu[3];
    const char* panel;
    bool paid;
  } cases[] = {
      {{true, true, false}, {false, true, false}, "Complete", true},
      {{true, false, false}, {true, true, false}, "Fail", false},
      {{true, false, true}, {false, true, true}, "Tie", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    // A fresh store for each case keeps the coins and unlocks of the winning case from showing up
    // in the ones after it.
    TempStore store;
    AiShootHandler* m = versus(3);
    Ai* screen = Ai::Instance.get();
    for (int i = 0; i < 3; ++i) pair(c.me[i], c.cpu[i]);
    // Markers fill from index 0 on both rows.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(goalMark(m->images[size_t(i)]), c.me[i]);
      EXPECT_EQ(missMark(m->images[size_t(i)]), !c.me[i]);
      EXPECT_EQ(goalMark(m->aiImages[size_t(i)]), c.cpu[i]);
    }
    // A tie shows its panel and freezes time as soon as the last pair is over, while a win or a
    // loss reaches its end panel only after a delay.
    if (std::string(c.panel) == "Tie") {
      EXPECT_TRUE(on(screen->TiePanel));
      EXPECT_FALSE(on(screen->pauseBTn));
      EXPECT_EQ(tc::Time::timeScale(), 0);
    } else {
      // Eight seconds is an upper bound: the wait returns early once the end panel sets the time
      // scale to 0.
      seconds(8);
      const tc::Ref<tc::GameObject>& shown = c.paid ? screen->completePanel : screen->failPanel;
      EXPECT_TRUE(on(shown));
      EXPECT_EQ(tc::Time::timeScale(), 0);
    }
    EXPECT_EQ(progress::cash() > 0, c.paid);
    EXPECT_EQ(progress::unlockedLevel(progress::Mode::Versus), c.paid ? 1 : 0);
    EXPECT_EQ(progress::unlockedLevel(progress::Mode::Single), 0);
    // The next case builds a new screen and level, so the engine is emptied first, and the scale
    // that the end panel left at 0 is put back.
    tc::Engine::get().reset();
    tc::Time::setTimeScale(1);
  }
}

TEST_F(MatchRulesTest, AVersusLevelWithoutKicksIsATieAtTheFirstTurn) {
  versus(0);
  EXPECT_TRUE(on(Ai::Instance->TiePanel));
  EXPECT_EQ(AiShootHandler::instance->CountGoalMe(), 0);
}

// The loss display comes up at once and the fail panel follows within about three seconds. Neither
// pays coins.
TEST_F(MatchRulesTest, ASeriesWithoutKicksIsLostAtOnce) {
  TempStore store;
  SingleShootHandle* s = series(0, 0);
  EXPECT_TRUE(on(ShootManager::Instance->lossPanel));
  seconds(3.05);
  EXPECT_TRUE(on(ShootManager::Instance->failPanel));
  EXPECT_EQ(progress::cash(), 0);
  EXPECT_EQ(s->CountGoalMe(), 0);
}

// With 5 kicks and 3 markers the level plays 3, and keeper difficulty 17 comes down to 12, the top
// of its range. Each correction is logged with the level's name, the given value and the value
// used.
TEST_F(MatchRulesTest, ALevelItsMarkersOrKeeperCannotPlayIsRefusedAndClamped) {
  tc::log::Capture log;
  SingleShootHandle* s = series(5, 3, 17);
  EXPECT_EQ(s->TurnCount, 3);
  EXPECT_EQ(s->goalKepperDifficulity, 12);
  EXPECT_TRUE(log.contains(tc::log::Level::Warning, "Level 0: 5 kicks but 3 turn markers; playing 3"));
  EXPECT_TRUE(log.contains(tc::log::Level::Warning,
                           "Level 0: keeper difficulty 17 is not a computer keeper level (0..12); playing 12"));
  // The single-player level and its log lines are dropped first, so the checks below can only be
  // met by the versus level.
  tc::Engine::get().reset();
  log.clear();
  AiShootHandler* m = versus(4, 2);
  EXPECT_EQ(m->maxTurn, 2);
  EXPECT_TRUE(log.contains(tc::log::Level::Warning, "Level 0: 4 kicks a side but 2 turn markers; playing 2"));
}

TEST_F(MatchRulesTest, LeavingDuringTheWinDisplayKeepsTheCoinsAndTheUnlock) {
  TempStore store;
  SingleShootHandle* s = series(3, 3);
  // Two goals out of three win the series. The waits of just over a second carry the rules from
  // one kick to the next.
  verdict(true);
  seconds(1.05);
  verdict(true);
  seconds(1.05);
  verdict(false);
  seconds(1.05);
  // The sum is taken before the engine reset, which ends the level object that s points to.
  const int paid = s->RewardLevel + s->timeBonus;
  EXPECT_FALSE(on(ShootManager::Instance->completePanel));
  tc::Engine::get().reset();  // the player goes home before the completion panel
  // Committing and reopening reads the values back from storage. The completion panel never came
  // up, so the coins and the unlock must have been written before it.
  store->commit();
  store.reopen();
  EXPECT_EQ(progress::cash(), paid);
  EXPECT_EQ(progress::unlockedLevel(progress::Mode::Single), 1);
}

TEST_F(MatchRulesTest, TheRewardsAreDrawnFromTheLevelsRanges) {
  // Twenty one-kick levels sample the draw. Both ends of each range are allowed: 80 to 99 for the
  // level reward and 100 to 149 for the time bonus.
  for (int i = 0; i < 20; ++i) {
    SingleShootHandle* s = series(1, 1);
    EXPECT_GE(s->RewardLevel, 80);
    EXPECT_LE(s->RewardLevel, 99);
    EXPECT_GE(s->timeBonus, 100);
    EXPECT_LE(s->timeBonus, 149);
    tc::Engine::get().reset();
  }
}

TEST_F(MatchRulesTest, VerdictsAfterTheEndChangeNothing) {
  TempStore store;
  SingleShootHandle* s = series(1, 1);
  verdict(true);
  seconds(1.05);
  // The one-kick series is already won and paid here, so the second goal must change neither the
  // goal count nor this amount.
  const int cash = progress::cash();
  verdict(true);
  EXPECT_EQ(s->CountGoalMe(), 1);
  EXPECT_EQ(progress::cash(), cash);
}

}  // namespace
}  // namespace game::test
