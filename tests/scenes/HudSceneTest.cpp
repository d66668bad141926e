// What the player is told over the picture: the verdict banner, the first-kick
// hint and Practice's tally.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "game/core/Pitch.h"
#include "game/hud/PracticeTally.h"
#include "game/hud/SwipeHint.h"
#include "game/hud/VerdictBanner.h"
#include "game/kick/DemoShoot.h"
#include "game/progress/Progress.h"
#include "platform/store/Store.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

template <class T>
T* find() {
  for (tc::GameObject* go : tc::Engine::get().objects())
    if (T* c = go->getComponent<T>()) return c;
  return nullptr;
}

class HudTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("tc-hud-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    openStore();
  }
  void TearDown() override {
    SceneTest::TearDown();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  void openStore() {
    store.reset();
    store = std::make_unique<tc::Settings>(dir.string());
    tc::Settings::setCurrent(store.get());
  }
  // Sends the ball from its spot so that its centre passes `target` (on the goal
  // line, or the keeper's plane) about `seconds` later, whatever the swipe would
  // do: it is steered every frame until it is a metre short, then flies free.
  void kickToward(glm::vec3 target, float seconds) {
    swipe(ballOnScreen(), {640, 460}, 0.1f);  // a real kick: the judge and the keeper are armed
    ASSERT_TRUE(Shoot::share->_isShoot);
    tc::Rigidbody* body = Shoot::share->_ball.get();
    for (float left = seconds; left > 0; left -= kDt) {
      const glm::vec3 at = body->transform().position();
      if (at.z > target.z - 1) break;
      glm::vec3 v = (target - at) / left;
      v.y += 0.5f * 9.81f * left;  // gravity's drop over what is left of the flight
      body->setVelocity(v);
      body->setAngularVelocity(glm::vec3(0));
      frames(1);
    }
  }
  std::filesystem::path dir;
  std::unique_ptr<tc::Settings> store;
};

struct BannerCase {
  const char* name;
  bool keeper;
  glm::vec3 target;
  const char* title;
};

class BannerWords : public HudTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerWords, EachVerdictShowsItsWordOnceBelowTheBallAndTheKeeper) {
  const BannerCase c = GetParam();
  PracticeDef def;
  def.withKeeper = c.keeper;
  load("Practice", def);
  auto* banner = find<VerdictBanner>();
  ASSERT_NE(banner, nullptr);
  DemoShoot::share->Reset(false);
  frames(1);
  EXPECT_FALSE(banner->showing());
  kickToward(c.target, 0.75f);
  ASSERT_TRUE(untilVerdict(4));
  EXPECT_TRUE(banner->showing());
  EXPECT_EQ(banner->_title->text, c.title);
  // Ball and keeper stay in sight: both are on screen above the banner's top edge.
  frames(1);
  const float bannerTop = banner->_banner->screenRect().max.y;
  EXPECT_GT(ballOnScreen().y, bannerTop);
  // One banner per verdict: it goes by itself and does not come back without one.
  frames(int(3 / kDt));
  EXPECT_FALSE(banner->showing());
  EXPECT_EQ(verdicts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, BannerWords,
    ::testing::Values(BannerCase{"Goal", false, {1.5f, 1.2f, 0.5f}, "GOAL!"},
                      BannerCase{"Saved", true, {0, 1.1f, -0.5f}, "SAVED"},
                      BannerCase{"Missed", false, {9, 1.0f, 0}, "MISSED"},
                      BannerCase{
                          "OffThePost", false, {pitch::kPostInnerX + pitch::kPoleRadius, 1.0f, 0}, "OFF THE POST"},
                      BannerCase{"OffTheBar", false, {0.5f, pitch::kBarHeight + pitch::kPoleRadius, 0}, "OFF THE BAR"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(BannerText, CriticalGoalsNameTheirPartOfTheGoal) {
  EXPECT_EQ(VerdictBanner::subtitle(Area::CornerLeft), "TOP LEFT CORNER");
  EXPECT_EQ(VerdictBanner::subtitle(Area::Top), "UNDER THE BAR");
  EXPECT_EQ(VerdictBanner::subtitle(Area::Normal), "");
  EXPECT_EQ(VerdictBanner::subtitle(Area::None), "");
}

TEST_F(HudTest, TheHintShowsOnAFreshInstallUntilTheFirstKickAndNeverAgainAfterIt) {
  load("Practice");
  auto* hint = find<SwipeHint>();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->showing());
  EXPECT_TRUE(hint->_root->gameObject().activeSelf());
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  ASSERT_TRUE(Shoot::share->_isShoot);
  EXPECT_FALSE(hint->showing());
  EXPECT_TRUE(progress::swipeHintLearned());
  ASSERT_TRUE(untilVerdict(4));
  frames(int(2.5f / kDt));  // the next turn
  EXPECT_FALSE(hint->showing());

  // The next run, with the same store, starts without it.
  store->commit();
  tc::Engine::get().reset();
  openStore();
  load("Practice");
  EXPECT_FALSE(find<SwipeHint>()->showing());
}

TEST_F(HudTest, ASwipeThatEndsBelowTheGoalShowsTheHintAgain) {
  progress::learnSwipeHint();
  load("Practice");
  auto* hint = find<SwipeHint>();
  EXPECT_FALSE(hint->showing());
  const glm::vec2 b = ballOnScreen();
  swipe(b, b + glm::vec2(10, 90), 0.1f);  // up a little, released well below the goal
  EXPECT_FALSE(Shoot::share->_isShoot);
  EXPECT_TRUE(hint->showing());
}

TEST_F(HudTest, TheComputersKicksNeitherShowNorTeachTheHint) {
  PracticeDef def;
  def.playerKeeps = true;  // the player in goal: every kick is the computer's
  load("Practice", def);
  auto* hint = find<SwipeHint>();
  frames(1);
  EXPECT_FALSE(hint->_root->gameObject().activeSelf());
  ASSERT_TRUE(untilVerdict(8));
  EXPECT_FALSE(hint->_root->gameObject().activeSelf());
  EXPECT_FALSE(progress::swipeHintLearned());
}

TEST_F(HudTest, ThePracticeTallyCountsJudgedShotsAndTheRunOfGoals) {
  PracticeDef def;
  def.withKeeper = false;
  load("Practice", def);
  auto* tally = find<PracticeTally>();
  ASSERT_NE(tally, nullptr);
  for (glm::vec3 target : {glm::vec3(1, 1, 0.5f), glm::vec3(-1, 1, 0.5f), glm::vec3(9, 1, 0)}) {
    DemoShoot::share->Reset(false);
    frames(1);
    kickToward(target, 0.75f);
    ASSERT_TRUE(untilVerdict(4));
  }
  EXPECT_EQ(tally->shots(), 3);
  EXPECT_EQ(tally->goals(), 2);
  EXPECT_EQ(tally->streak(), 0);
  EXPECT_EQ(tally->bestStreak(), 2);
  EXPECT_EQ(tally->_text->text, "GOALS 2 / 3    STREAK 0 (BEST 2)");
}

TEST_F(HudTest, InGoalTheTallyCountsTheSaves) {
  PracticeDef def;
  def.playerKeeps = true;
  load("Practice", def);
  auto* tally = find<PracticeTally>();
  ASSERT_TRUE(untilVerdict(8));
  const bool saved = !verdicts.back().isGoal;
  EXPECT_EQ(tally->shots(), 1);
  EXPECT_EQ(tally->goals(), saved ? 1 : 0);
  EXPECT_EQ(tally->_text->text.rfind("SAVES ", 0), 0u) << tally->_text->text;
}

}  // namespace
}  // namespace scenes::test
