// The practice turn loop in the real Practice scene, headless, without a keeper.
#include "game/kick/DemoShoot.h"

#include "game/camera/CameraManager.h"
#include "game/hud/PracticeTally.h"
#include "game/kick/ShootAI.h"
#include "game/wall/Wall.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

class DemoShootTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // These events are static, so TearDown removes both handlers before the fixture goes away.
    Shoot::EventDidPrepareNewTurn.add(this, &DemoShootTest::onNewTurn);
    Shoot::EventChangeSpeedZ.add(this, &DemoShootTest::onSpeed);
  }
  void TearDown() override {
    Shoot::EventDidPrepareNewTurn.remove(this, &DemoShootTest::onNewTurn);
    Shoot::EventChangeSpeedZ.remove(this, &DemoShootTest::onSpeed);
    SceneTest::TearDown();
  }
  void loadPractice(bool wall = false) {
    PracticeDef o;
    o.withKeeper = false;
    o.wall = wall;
    load("Practice", o);
    // The shared instances belong to the loaded scene, so they are fetched only after load().
    ai = ShootAI::shareAI.get();
    demo = DemoShoot::share.get();
    // Turns announced while the scene loads must not count toward a test's total.
    newTurns = 0;
  }
  void onNewTurn() { ++newTurns; }
  void onSpeed(float s) { lastSpeed = s; }
  // A computer kick to its verdict.
  void kickToVerdict() {
    ai->willBeShootByUser = false;
    ai->shoot();
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(untilVerdict(8));
  }
  // Frames for `s` seconds of game time, counting the new turns they bring.
  void run(double s) {
    // Measured on the game clock in whole frames, so it can overshoot by part of a frame, and it
    // needs a time scale above 0 to end.
    const double end = tc::Time::time() + s;
    while (tc::Time::time() < end) frames(1);
  }
  glm::vec3 ballAt() const { return ai->transform().position(); }

  ShootAI* ai = nullptr;
  DemoShoot* demo = nullptr;
  int newTurns = 0;
  float lastSpeed = 0;
};

TEST_F(DemoShootTest, AVerdictBringsOneNewTurnAfterTheResetDelay) {
  loadPractice();
  kickToVerdict();
  newTurns = 0;
  // Together with the next 0.2 s this places the automatic reset between 1.4 and 1.6 s after the
  // verdict.
  run(1.4);
  EXPECT_EQ(newTurns, 0);
  run(0.2);
  EXPECT_EQ(newTurns, 1);
  run(3);
  EXPECT_EQ(newTurns, 1);
}

TEST_F(DemoShootTest, AButtonBeforeTheAutomaticResetGivesExactlyOneNewTurn) {
  loadPractice();
  // Both buttons run in one scene, so the second pass also shows that a turn opened by a button
  // can be played to its verdict.
  for (bool samePosition : {false, true}) {
    kickToVerdict();
    newTurns = 0;
    run(0.5);
    if (samePosition) {
      demo->OnClick_NewTurnSamePosition();
    } else {
      demo->OnClick_NewTurnRandomPosition();
    }
    EXPECT_EQ(newTurns, 1);
    run(3);  // the pending automatic reset was cancelled by the button's placement
    EXPECT_EQ(newTurns, 1);
  }
}

TEST_F(DemoShootTest, SamePositionReproducesSpotAndSpeedAndRandomDrawsANewOne) {
  loadPractice();
  demo->Reset(true);
  const glm::vec3 spot = ballAt();
  const float speed = ai->_zVelocity;
  ASSERT_FLOAT_EQ(lastSpeed, speed);
  kickToVerdict();
  ASSERT_GT(glm::length(ballAt() - spot), 5.0f);  // the ball has flown
  // Cleared so that the value checked below must come from a new announcement, even though the
  // speed itself is unchanged.
  lastSpeed = 0;
  demo->Reset(false);
  EXPECT_EQ(ballAt(), spot);
  EXPECT_FLOAT_EQ(ai->_zVelocity, speed);
  EXPECT_FLOAT_EQ(lastSpeed, speed);
  EXPECT_EQ(ai->_ball->velocity(), glm::vec3(0));
  EXPECT_FALSE(ai->_isShootByAI);
  demo->Reset(true);
  EXPECT_GT(glm::length(ballAt() - spot), 0.01f);
  // Drawn spots lie between 16.5 and 30 m in front of the goal line.
  EXPECT_GE(ballAt().z, -30.0f);
  EXPECT_LE(ballAt().z, -16.5f);
}

TEST_F(DemoShootTest, AResetMidFlightOpensANewTurnWithoutAVerdict) {
  loadPractice();
  ai->willBeShootByUser = false;
  ai->shoot();
  frames(20);
  ASSERT_TRUE(GoalDetermine::share->_goalCheck);
  demo->Reset(true);
  // The reset closes the judge's check at once; the wait after it shows that no late verdict
  // follows from the abandoned ball.
  EXPECT_FALSE(GoalDetermine::share->_goalCheck);
  EXPECT_FALSE(untilVerdict(3));
}

TEST_F(DemoShootTest, AShotAbandonedMidFlightIsNotCountedAndTheNextShotIsJudged) {
  loadPractice();
  tc::GameObject* canvas = tc::GameObject::find("Tally Canvas");
  ASSERT_TRUE(canvas);
  const PracticeTally* tally = canvas->getComponent<PracticeTally>();
  ASSERT_TRUE(tally);
  ai->willBeShootByUser = false;
  for (int abandoned = 0; abandoned < 5; ++abandoned) {  // the buttons pressed again and again
    ai->shoot();
    frames(10);
    // Alternates the buttons, beginning with the random one, so both ways of leaving a shot in
    // flight are covered.
    abandoned % 2 ? demo->OnClick_NewTurnSamePosition() : demo->OnClick_NewTurnRandomPosition();
  }
  EXPECT_EQ(tally->shots(), 0);
  EXPECT_TRUE(verdicts.empty());
  kickToVerdict();
  EXPECT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(tally->shots(), 1);
}

TEST_F(DemoShootTest, AWallKickRebuildsTheWallForEveryNewBallPosition) {
  loadPractice(true);
  Wall* wall = Wall::share.get();
  ASSERT_TRUE(wall);
  EXPECT_TRUE(wall->IsWall());  // from the first turn
  ASSERT_FALSE(wall->_bodies.empty());
  // The wall stands 9 m from the ball, measured along z rather than along the line to the goal.
  EXPECT_NEAR(wall->_bodies[0]->transform().position().z, ballAt().z + 9, 1e-3f);
  for (int k = 0; k < 12; ++k) {
    demo->Reset(true);
    const glm::vec3 b = ballAt();
    const glm::vec3 v = glm::normalize(-b);
    // The angle is 0 for a ball straight in front and positive for one at negative x. A ball at
    // (-10, -20) gives 90 - 63.4 = 26.6 degrees, so the left pole is the near one.
    const float angle = 90 - std::atan2(v.z, v.x) * 57.29578f;
    // Stops the test here on a wrong size, before the second player is read by index.
    ASSERT_EQ(int(wall->_bodies.size()), Wall::wallSize(angle));
    int shown = 0;
    for (auto& p : wall->_bodies) {
      EXPECT_TRUE(p->activeSelf());
      EXPECT_NEAR(p->transform().position().z, b.z + 9, 1e-3f);
      shown += 1;
    }
    for (auto& p : wall->_bodiesEditor) EXPECT_FALSE(p->activeSelf());
    // The second player stands on the line from the ball to the near post.
    const glm::vec3 post = (angle > 0 ? wall->_poleLeft : wall->_poleRight)->transform().position();
    // Similar triangles: 9 m is the fraction 9 / (post.z - b.z) of the way to the post. For a ball
    // at (-10, -20) and a post at x -3.66, z 0, that is 0.45 of the way, so x is -10 + 0.45 x
    // 6.34, about -7.15.
    const float x1 = b.x + 9 / (post.z - b.z) * (post.x - b.x);
    EXPECT_NEAR(wall->_bodies[1]->transform().position().x, x1, 1e-3f);
    EXPECT_EQ(shown, Wall::wallSize(angle));
  }
  // Turning the wall kick off hides the players immediately, without a new turn, and the reset
  // after it must not bring them back.
  demo->setIsWallKick(false);
  for (auto& p : wall->_bodies) EXPECT_FALSE(p->activeSelf());
  demo->Reset(true);
  EXPECT_FALSE(wall->IsWall());
  for (auto* list : {&wall->_bodies, &wall->_bodiesEditor})
    for (auto& p : *list) EXPECT_FALSE(p->activeSelf());
}

// Covers both sets of players, since a reset that showed either one would leave figures on the
// pitch.
TEST_F(DemoShootTest, WithoutAWallKickTheWallStaysHidden) {
  loadPractice(false);
  for (int k = 0; k < 3; ++k) {
    demo->Reset(true);
    for (auto* list : {&Wall::share->_bodies, &Wall::share->_bodiesEditor})
      for (auto& p : *list) EXPECT_FALSE(p->activeSelf());
  }
}

TEST_F(DemoShootTest, EveryResetPlacesTheCameraBehindTheNewSpot) {
  loadPractice();
  for (int k = 0; k < 4; ++k) {
    demo->Reset(true);
    const glm::vec3 b = ballAt();
    const glm::vec3 cam = CameraManager::share->_cameraMain->transform().position();
    // The goal centre is the origin, so the negated ball position points at it; the y of this
    // vector holds the world z.
    const glm::vec2 toGoal = glm::normalize(glm::vec2(-b.x, -b.z));
    // The camera is 5 m behind the ball on the line from the goal centre: a ball at (0, -20) puts
    // it at z -25.
    EXPECT_NEAR(cam.x, b.x - 5 * toGoal.x, 1e-3f);
    EXPECT_NEAR(cam.z, b.z - 5 * toGoal.y, 1e-3f);
  }
}

}  // namespace
}  // namespace scenes::test
