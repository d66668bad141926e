// The Practice scene with its drivers: the computer kicking turn after turn,
// and the player in goal.
#include <string>

#include "game/camera/CameraManager.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "game/match/DemoGoalKeeper.h"
#include "game/match/DemoShootAI.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "game/wall/Wall.h"
#include "platform/ui/Ui.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

// Runs the Practice scene in its different setups, chosen in a PracticeDef before the load, with
// the computer kicking or the player in goal. Handlers on two static events count kicks and new
// turns and note their game times; the difference of the two times is the driver's delay since the
// latest turn. The tests step frame by frame until a kick or a verdict arrives, then look at the
// ball, camera, keeper and wall. Subscribing comes before any load, so the scene's first turn is
// counted too.
class PracticeTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Shoot::EventShoot.add(this, &PracticeTest::onShoot);
    Shoot::EventDidPrepareNewTurn.add(this, &PracticeTest::onNewTurn);
  }
  void TearDown() override {
    // Both events are static and hold a pointer to this fixture, so the handlers must go before it
    // is destroyed.
    Shoot::EventShoot.remove(this, &PracticeTest::onShoot);
    Shoot::EventDidPrepareNewTurn.remove(this, &PracticeTest::onNewTurn);
    SceneTest::TearDown();
  }
  void onShoot() {
    ++kicks;
    kickTime = tc::Time::time();
  }
  void onNewTurn() {
    ++newTurns;
    newTurnTime = tc::Time::time();
  }
  // Runs until the next kick, or `seconds` of game time; true when one came.
  bool untilKick(double seconds) {
    // Compares with the count at the call, so a kick that came earlier does not satisfy the wait.
    const int before = kicks;
    const double end = tc::Time::time() + seconds;
    while (kicks == before && tc::Time::time() < end) frames(1);
    return kicks > before;
  }
  // Tells a dive by the animator's state name; a scene without a keeper or animator never reports
  // one.
  static bool diving() {
    if (!GoalKeeper::share || !GoalKeeper::share->animator()) return false;
    const std::string& s = GoalKeeper::share->animator()->currentStateName();
    return s == "save" || s == "save center";
  }

  int kicks = 0, newTurns = 0;
  double kickTime = 0, newTurnTime = 0;
};

TEST_F(PracticeTest, TheComputerKicksFiftyTurnsInARowEachWithOneVerdict) {
  PracticeDef o;
  o.aiKicks = true;
  load("Practice", o);
  ASSERT_FALSE(ShootAI::shareAI->willBeShootByUser);
  EXPECT_TRUE(SwitchCamera::share->IsFront());
  const bool keeper = bool(GoalKeeper::share);
  int goals = 0, dives = 0;
  for (int turn = 0; turn < 50; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    const size_t verdictsBefore = verdicts.size();
    ASSERT_TRUE(untilKick(4));
    // The kick came the driver's delay after the new turn, with no verdict yet.
    EXPECT_NEAR(kickTime - newTurnTime, 1.5, 0.05);
    EXPECT_EQ(verdicts.size(), verdictsBefore);
    const glm::vec3 spot = Shoot::share->transform().position();
    // Where the camera is expected to head: four fifths of the ball's spot, 5 m up. A ball at x
    // 10, z -20 gives (8, 5, -16).
    const glm::vec3 flightEnd(spot.x * 0.8f, 5, spot.z * 0.8f);
    const glm::vec3 camStart = CameraManager::share->_cameraMain->transform().position();
    const float startGap = glm::length(flightEnd - camStart);
    float gap = startGap;
    bool dived = false;
    while (verdicts.size() == verdictsBefore && tc::Time::time() < kickTime + 8) {
      frames(1);
      // Sampled in every frame of the flight, because the dive may be over by the time the verdict
      // comes.
      dived = dived || diving();
      gap = glm::length(flightEnd - CameraManager::share->_cameraMain->transform().position());
    }
    ASSERT_EQ(verdicts.size(), verdictsBefore + 1);
    EXPECT_EQ(kicks, turn + 1);
    // The camera flies toward its end point, turned to the ball.
    EXPECT_LT(gap, startGap * 0.9f);
    EXPECT_EQ(CameraManager::share->_cameraMain->getComponent<tc::LookAtFollower>()->target.get(),
              &Shoot::share->gameObject());
    goals += verdicts.back().isGoal ? 1 : 0;
    dives += dived ? 1 : 0;
  }
  // No second verdict for any kick, and the next turn comes as before.
  EXPECT_FALSE(untilVerdict(2.5));
  EXPECT_EQ(verdicts.size(), 50u);
  RecordProperty("goals", goals);
  RecordProperty("dives", dives);
  EXPECT_GT(goals, 5);  // the computer's kicks reach the goal
  if (keeper) {
    EXPECT_GE(dives, 45);  // the keeper dives at nearly every kick
  }
}

TEST_F(PracticeTest, ComputerKicksArriveAtTheirAimThreeMetresOut) {
  PracticeDef o;
  o.withKeeper = false;
  load("Practice", o);
  ShootAI* ai = ShootAI::shareAI.get();
  // No driver is asked for in this scene, so the kick is handed to the computer here and fired
  // directly below.
  ai->willBeShootByUser = false;
  for (int k = 0; k < 10; ++k) {
    DemoShoot::share->Reset(true);
    frames(1);
    ai->shoot();
    // The first point of the path is the aim, and it is read straight after the kick has set the
    // path.
    const glm::vec3 aim = ai->_ballPath.front();
    glm::vec3 prev = ai->transform().position(), at(0);
    // The ball flies from negative z toward the goal line at 0. The loop ends on the first frame
    // at or past -3, or after 300 frames.
    for (int f = 0; f < 300 && ai->transform().position().z < -3; ++f) {
      prev = ai->transform().position();
      frames(1);
    }
    const glm::vec3 cur = ai->transform().position();
    // The plane is crossed between two frames, so the place is interpolated. With z -3.2 before
    // and -2.8 after, t is 0.2 / 0.4 = 0.5, halfway between the two positions.
    const float t = (-3 - prev.z) / (cur.z - prev.z);
    at = prev + (cur - prev) * t;
    EXPECT_NEAR(at.x, aim.x, 0.35f) << "kick " << k;
    EXPECT_NEAR(at.y, aim.y, 0.35f) << "kick " << k;
    // The result does not matter here; the wait lets this kick finish before the next turn is set
    // up.
    untilVerdict(4);
  }
}

TEST_F(PracticeTest, WithAutoShootOffTheDriverStillCancelsItsKickButSchedulesNone) {
  PracticeDef o;
  o.aiKicks = true;
  o.withKeeper = false;
  load("Practice", o);
  auto* driver = tc::GameObject::find("DemoShootAI")->getComponent<DemoShootAI>();
  ASSERT_TRUE(driver);
  EXPECT_TRUE(driver->AutoShoot());
  frames(30);  // the first turn's kick is pending
  driver->setAutoShoot(false);
  DemoShoot::share->Reset(true);  // a new turn: the pending kick goes
  // Five seconds is well past the 1.5 s delay, so neither the cancelled kick nor a newly scheduled
  // one could be missed.
  EXPECT_FALSE(untilKick(5));
  driver->setAutoShoot(true);
  DemoShoot::share->Reset(true);
  EXPECT_TRUE(untilKick(2));
  EXPECT_NEAR(kickTime - newTurnTime, 1.5, 0.05);
}

TEST_F(PracticeTest, ANewTurnBeforeTheKickPostponesItToTheDelayAfterTheLatestTurn) {
  PracticeDef o;
  o.aiKicks = true;
  o.withKeeper = false;
  load("Practice", o);
  // One second in, the first turn's kick is due half a second later. The new turn must move it to
  // 1.5 s after itself, and the count of one shows that the old kick did not come as well.
  frames(60);
  DemoShoot::share->Reset(true);
  EXPECT_TRUE(untilKick(3));
  EXPECT_EQ(kicks, 1);
  EXPECT_NEAR(kickTime - newTurnTime, 1.5, 0.05);
}

TEST_F(PracticeTest, ThePlayerInGoalSeesTheBackViewAndTheComputerKicksEveryTurn) {
  PracticeDef o;
  o.playerKeeps = true;
  o.wall = true;
  load("Practice", o);
  EXPECT_FALSE(SwitchCamera::share->IsFront());
  EXPECT_FALSE(CameraManager::share->_cameraMain->activeSelf());
  EXPECT_TRUE(CameraManager::share->_cameraBack->activeSelf());
  // The back view makes the wall see-through.
  for (auto& r : Wall::share->_renderers) EXPECT_EQ(r->sharedMaterials()[2]->shader(), "Transparent/Diffuse");
  if (GoalKeeperHorizontalFly::share) {
    EXPECT_FALSE(GoalKeeperHorizontalFly::share->IsAIControl());
  }
  for (int turn = 0; turn < 4; ++turn) {
    ASSERT_TRUE(untilKick(4)) << turn;
    EXPECT_NEAR(kickTime - newTurnTime, 1.5, 0.05);
    ASSERT_TRUE(untilVerdict(8)) << turn;
  }
  // With the player's keeper in goal, swipes kick no more.
  if (GoalKeeperHorizontalFly::share) {
    // Prepares a fresh turn first, so that the swipe is refused because the player keeps goal and
    // not because the ball has already been kicked.
    DemoShoot::share->Reset(true);
    const int before = kicks;
    swipe({640, 200}, {640, 470}, 0.2f);
    EXPECT_EQ(kicks, before);
  }
}

// Measured from the first turn, its kick is due at 1.5 s and the second turn's at 2.5 s. The first
// wait covers 1 to 2 s and must stay empty; the next covers 2 to 3 s and must find the kick.
TEST_F(PracticeTest, InGoalANewTurnByButtonDropsTheEarlierTurnsKick) {
  PracticeDef o;
  o.playerKeeps = true;
  o.withKeeper = false;
  load("Practice", o);
  frames(60);  // 1 s into the first turn
  DemoShoot::share->Reset(true);
  EXPECT_FALSE(untilKick(1));  // the first turn's kick would have come 0.5 s later
  EXPECT_TRUE(untilKick(1));   // only the second turn's, 1.5 s after it
  EXPECT_NEAR(kickTime - newTurnTime, 1.5, 0.05);
  EXPECT_EQ(kicks, 1);
}

TEST_F(PracticeTest, AHeldFingerSideStepsThePlayersKeeperByScreenHalf) {
  PracticeDef o;
  o.playerKeeps = true;
  load("Practice", o);
  auto* fly = GoalKeeperHorizontalFly::share.get();
  if (!fly || !GoalKeeper::share || !GoalKeeper::share->animator()) GTEST_SKIP() << "no keeper in the scene yet";
  tc::Animator* animator = GoalKeeper::share->animator();
  // The halves meet at x 640: one pixel to the left of it steps left (-1), one pixel to the right
  // steps right (1).
  const struct {
    float x;
    int move;
  } cases[] = {{200, -1}, {1100, 1}, {639, -1}, {641, 1}};
  for (const auto& c : cases) {
    tc::Input::press({c.x, 300});
    frames(2);
    EXPECT_EQ(animator->getInteger("move"), c.move) << c.x;
    tc::Input::release({c.x, 300});
    frames(2);
    EXPECT_EQ(animator->getInteger("move"), 0) << "a step lasts only while the finger is down";
  }
}

TEST_F(PracticeTest, APressOnThePanelsStepButtonIsLeftToThePanel) {
  PracticeDef o;
  o.playerKeeps = true;
  load("Practice", o);
  if (!GoalKeeper::share || !GoalKeeper::share->animator() || !GKHorizontalFlyDebug::share ||
      !GKHorizontalFlyDebug::share->_buttonGKLeft)
    GTEST_SKIP() << "no keeper or keeper panel in the scene";
  frames(1);  // lay the interface out
  auto* rect = GKHorizontalFlyDebug::share->_buttonGKLeft->getComponent<tc::ui::RectTransform>();
  const glm::vec2 button = rect->screenRect().center();
  ASSERT_GT(button.x, 640);  // on the right half, where a bare press would step right
  tc::Input::press(button);
  frames(2);
  // The button itself may step the keeper left, so both 0 and -1 are accepted; 1 would mean the
  // press had also reached the keeper as a bare touch.
  EXPECT_NE(GoalKeeper::share->animator()->getInteger("move"), 1);
  tc::Input::release(button);
  frames(1);
}

TEST_F(PracticeTest, TheWallWearsTheChosenKit) {
  // The kit is applied when the scene is built, so each one gets a load of its own.
  for (const char* kit : {"Brazil", "CoteDivoire"}) {
    PracticeDef o;
    o.kit = kitCountry(kit);
    o.wall = true;
    load("Practice", o);
    ASSERT_TRUE(Wall::share);
    for (auto& r : Wall::share->_renderers)
      EXPECT_EQ(r->sharedMaterials()[2]->mainTexture->path(), std::string("Uniform/UniformFootball_") + kit);
  }
}

TEST_F(PracticeTest, DressingTheWallLeavesTheSpotsOfASeedAsTheyWere) {
  PracticeDef o;
  o.withKeeper = false;
  tc::Random::seed(21);
  load("Practice", o);
  const glm::vec3 first = Shoot::share->transform().position();
  o.kit = Country::Japan;
  // Seeded again right before the second load, so both loads draw the same random sequence. If
  // dressing the wall took a number from it, the ball's first spot would shift.
  tc::Random::seed(21);
  load("Practice", o);
  EXPECT_EQ(Shoot::share->transform().position(), first);
}

}  // namespace
}  // namespace scenes::test
