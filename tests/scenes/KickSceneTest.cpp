// The kick in the real Practice scene, headless, without a keeper in the way.
#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "game/kick/SlowMotion.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

// Drives the kick with simulated finger input and reads the result from the ball's velocity, the
// kick event and the scene's verdicts. Setup loads Practice, keeps a raw pointer to its Shoot and
// counts EventShoot calls in kicks, which a test sets back to zero where it expects exactly one
// per shot. A typical test places the ball, asks where it is on screen, swipes, then checks the
// launch in the ball frame or waits for a verdict. The input helpers run one frame per step, so
// their effect can be checked on the next line.
class KickTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    PracticeDef o;
    o.withKeeper = false;
    load("Practice", o);
    // Taken after load, because the pointer has to name the ball of the scene just loaded.
    shoot = Shoot::share.get();
    Shoot::EventShoot.add(this, &KickTest::onShoot);
  }
  void TearDown() override {
    // The event refers to this fixture, so the handler has to go before the fixture is destroyed;
    // otherwise a later kick would call into a dead object.
    Shoot::EventShoot.remove(this, &KickTest::onShoot);
    SceneTest::TearDown();
  }
  void onShoot() { ++kicks; }
  // A new turn at (x, z) through the practice loop, so the camera follows.
  void placeBall(float x, float z) {
    // Both coordinates have to be in place before Reset starts the turn there.
    shoot->setBallPositionX(x);
    shoot->setBallPositionZ(z);
    DemoShoot::share->Reset(false);
    frames(1);
  }
  // The launch velocity in the ball frame (x across, y up, z toward the goal).
  glm::vec3 frameVelocity() const { return shoot->_ballParent->inverseTransformDirection(shoot->_ball->velocity()); }
  void press(glm::vec2 p) {
    tc::Input::press(p);
    frames(1);
  }
  void moveTo(glm::vec2 p) {
    tc::Input::move(p);
    frames(1);
  }
  void release(glm::vec2 p) {
    tc::Input::release(p);
    frames(1);
  }

  Shoot* shoot = nullptr;
  int kicks = 0;
};

TEST_F(KickTest, ASwipeOfExactlyTheMinimumLengthKicksAndOnePixelLessDoesNot) {
  ASSERT_FLOAT_EQ(shoot->minDistance, 75);  // 720 px high
  press({640, 396});
  moveTo({640, 470});  // 74 px, over the goal
  EXPECT_EQ(kicks, 0);
  // Lifting the finger ends this attempt, so the next press measures from its own start.
  release({640, 470});
  press({640, 395});
  moveTo({640, 470});  // 75 px
  // 470 - 395 = 75, so a swipe equal to the minimum already counts as long enough.
  EXPECT_EQ(kicks, 1);
  EXPECT_TRUE(shoot->_isShoot);
}

TEST_F(KickTest, DownwardOrSidewaysSwipesNeverKick) {
  press({640, 600});
  // Both moves exceed the 75 px minimum (150 px down, then 260 px right), so only their direction
  // can hold the kick back.
  moveTo({640, 450});
  moveTo({900, 450});
  release({900, 450});
  EXPECT_EQ(kicks, 0);
}

TEST_F(KickTest, TheKickLeavesOnTheFirstMoveOffTheBallWithTheLengthFromThePress) {
  const glm::vec2 b = ballOnScreen();
  press(b);
  moveTo(b + glm::vec2(0, 12));  // still on the ball
  EXPECT_EQ(kicks, 0);
  moveTo({b.x, 300});  // off the ball, but the ray finds nothing to aim at
  EXPECT_EQ(kicks, 0);
  moveTo({b.x, 460});
  ASSERT_EQ(kicks, 1);
  const glm::vec3 v = frameVelocity();
  EXPECT_NEAR(v.x, 0, 1e-3f);  // straight ahead: no side speed
  // The upward speed uses the whole way from the press at b.y to 460, not just the last move from
  // 300; each pixel is worth 16.32 / 720.
  EXPECT_NEAR(v.y, (460 - b.y) * 16.32f / 720, 1e-3f);
  EXPECT_NEAR(v.z, shoot->_zVelocity, 1e-3f);
  EXPECT_NEAR(shoot->_ball->angularVelocity().y, 0, 1e-4f);  // and no spin
}

TEST_F(KickTest, AnAngledSwipeHeadsForWhereItCrossedTheGoalLine) {
  // Off centre, so the ball frame is turned against the world axes and a mix-up of the two would
  // show.
  placeBall(-6, -22);
  const glm::vec2 b = ballOnScreen();
  const glm::vec2 to{b.x + 260, 470};
  tc::RaycastHit hit;
  const tc::Ray ray = tc::Camera::main()->screenPointToRay(to);
  // The expected aim point is found before the kick, through the same mask the swipe uses, while
  // the camera still stands where it did at the press.
  ASSERT_TRUE(tc::Physics::raycast(ray, 100, hit, shoot->_swipeRayMask));
  press(b);
  moveTo(to);
  ASSERT_EQ(kicks, 1);
  const glm::vec3 v = frameVelocity();
  // Height is dropped because only the heading matters. Subtracting two points in the ball frame
  // leaves the direction from ball to aim, and comparing x / z makes its length irrelevant.
  glm::vec3 aim = shoot->_ballParent->inverseTransformPoint({hit.point.x, 0, hit.point.z}) -
                  shoot->_ballParent->inverseTransformPoint(shoot->transform().position());
  EXPECT_GT(v.x, 0);
  EXPECT_NEAR(v.x / v.z, aim.x / aim.z, 0.02f);
  EXPECT_NEAR(shoot->_ball->angularVelocity().y, v.x, 1e-3f);  // spin follows the side speed
}

TEST_F(KickTest, AfterTouchBendsTheBallUntilTheControlLimitAndNeverAfter) {
  placeBall(0, -25);
  const glm::vec2 b = ballOnScreen();
  press(b);
  moveTo({b.x, 460});
  ASSERT_EQ(kicks, 1);
  const float vx0 = frameVelocity().x;
  moveTo({b.x + 100, 460});  // 100 px right: + 100 x 15.04 / 1280 x 0.8
  // 100 x 15.04 / 1280 x 0.8 = 0.94 of side speed, added to what the kick already had.
  EXPECT_NEAR(frameVelocity().x - vx0, 100 * 15.04f / 1280 * 0.8f, 0.02f);
  // Hold until the ball passes -limit, then drag: nothing changes.
  while (shoot->transform().position().z < -shoot->_ballControlLimit) moveTo({b.x + 100, 460});
  moveTo({b.x + 101, 460});  // this move only notices the limit
  EXPECT_FALSE(shoot->_canControlBall);
  const glm::vec3 before = frameVelocity();
  // With control still on, 300 px to the right would add about 2.8 of side speed, far beyond the
  // 0.05 tolerance below.
  moveTo({b.x + 400, 700});
  EXPECT_NEAR(frameVelocity().x, before.x, 0.05f);
  // Even a ball that comes back stays out of control.
  shoot->_ball->setPosition({0, 1, -10});
  moveTo({b.x - 200, 300});
  EXPECT_FALSE(shoot->_canControlBall);
}

TEST_F(KickTest, TheNetKeepsAThirdOfTheVelocityAndEndsTheHold) {
  press(ballOnScreen());
  moveTo({640, 460});
  ASSERT_EQ(kicks, 1);
  shoot->_ball->setVelocity({3, 6, 24});
  tc::Collision net;
  net.tag = "Net";
  // The handler is called directly, with no physics step in between, so the velocity is exactly a
  // third: {3, 6, 24} becomes {1, 2, 8}.
  tc::ComponentCalls::collisionEnter(*shoot, net);
  const glm::vec3 v = shoot->_ball->velocity();
  EXPECT_NEAR(v.x, 1, 1e-4f);
  EXPECT_NEAR(v.y, 2, 1e-4f);
  EXPECT_NEAR(v.z, 8, 1e-4f);
  EXPECT_FALSE(shoot->_isShooting);
  tc::Collision ground;
  ground.tag = "Ground";
  // The net has just cleared the flag, so it is raised again; otherwise the ground check would
  // have nothing to preserve.
  shoot->_isShooting = true;
  tc::ComponentCalls::collisionEnter(*shoot, ground);  // the pitch is not one of the stoppers
  EXPECT_TRUE(shoot->_isShooting);
}

TEST_F(KickTest, ResetToAGivenSpotReproducesSpotYawAndSpeed) {
  struct Placed {
    glm::vec3 ball;
    glm::quat frame;
    float speed;
  };
  auto place = [&](float x, float z) {
    shoot->reset(x, z);
    return Placed{shoot->transform().position(), shoot->_ballParent->rotation(), shoot->_zVelocity};
  };
  const Placed a = place(-7, -24);
  // A different spot in between, so the second placing cannot match merely because nothing moved.
  place(5, -18);
  const Placed b = place(-7, -24);
  EXPECT_EQ(a.ball, b.ball);
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(a.frame, b.frame)), 1, 1e-6f);
  EXPECT_FLOAT_EQ(a.speed, b.speed);
  EXPECT_NEAR(glm::length(a.ball - glm::vec3(-7, 0.16f, -24)), 0, 1e-4f);
  // The frame faces the goal centre; speed follows the distance between 16.5 and 30.
  const glm::vec3 ahead = shoot->_ballParent->rotation() * glm::vec3(0, 0, 1);
  const glm::vec3 toGoal = glm::normalize(glm::vec3(7, 0, 24));
  EXPECT_NEAR(glm::dot(ahead, toGoal), 1, 1e-5f);
  // (-7, -24) is sqrt(49 + 576) = 25 from the goal centre, so t = 8.5 / 13.5 = 0.63 and the speed
  // is about 25.6.
  const float t = (25.0f - 16.5f) / (30 - 16.5f);
  EXPECT_NEAR(a.speed, 18 + 12 * t, 1e-3f);
  // Distances beyond either end are clamped: 16 gives the lowest speed, 34 the highest.
  EXPECT_FLOAT_EQ(place(0, -16).speed, 18);
  EXPECT_FLOAT_EQ(place(0, -34).speed, 30);
}

TEST_F(KickTest, ATurnedScreenRecomputesEveryFactor) {
  tc::Input::setScreenSize(720, 1280);
  // The new size is picked up during a frame, so the factors are read only after one has run.
  frames(1);
  EXPECT_FLOAT_EQ(shoot->screenHeight, 1280);
  EXPECT_FLOAT_EQ(shoot->factorUp, 16.32f / 1280);
  EXPECT_FLOAT_EQ(shoot->factorDown, 5.76f / 1280);
  // Swipe length and the up and down factors follow the height, giving about 133 px here; only the
  // left-right factor follows the width.
  EXPECT_FLOAT_EQ(shoot->minDistance, 1280 * 100.0f / 960);
  EXPECT_FLOAT_EQ(shoot->factorLeftRight, 15.04f / 720);
}

TEST_F(KickTest, AStraightSwipeFromTwentyMetresScores) {
  placeBall(0, -20);
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  ASSERT_EQ(kicks, 1);
  ASSERT_TRUE(untilVerdict(3));
  EXPECT_TRUE(verdicts.back().isGoal);
}

TEST_F(KickTest, MissesWideAndOverTheBarAreJudgedQuickly) {
  struct Case {
    const char* what;
    glm::vec2 from, to;
  };
  const Case cases[] = {
      {"far to the side", {640, 165}, {1270, 470}},
      {"a lob over the bar", {640, 10}, {640, 520}},
  };
  for (const Case& c : cases) {
    placeBall(0, -20);
    // Taken before the swipe, so the 2.5 second limit below includes the swipe itself.
    const double kicked = tc::Time::time();
    swipe(c.from, c.to, 0.05f);
    ASSERT_EQ(kicks, 1) << c.what;
    // Cleared for the next case, which again expects exactly one kick.
    kicks = 0;
    ASSERT_TRUE(untilVerdict(4)) << c.what;
    EXPECT_FALSE(verdicts.back().isGoal) << c.what;
    EXPECT_LT(verdicts.back().time - kicked, 2.5) << c.what;
  }
}

TEST_F(KickTest, ABallStoppedShortOfTheLineIsAMissAfterOneSecond) {
  placeBall(0, -20);
  swipe(ballOnScreen(), {640, 460}, 0.05f);
  // Lets the ball get under way before it is stopped by hand.
  frames(10);
  // As if a wall player had stopped it dead.
  shoot->_isShooting = false;
  shoot->_ball->setPosition({0, 0.16f, -12});
  shoot->_ball->setVelocity(glm::vec3(0));
  const double stopped = tc::Time::time();
  ASSERT_TRUE(untilVerdict(3));
  EXPECT_FALSE(verdicts.back().isGoal);
  EXPECT_NEAR(verdicts.back().time - stopped, 1.0, 0.1);
}

TEST_F(KickTest, EveryFourthKickTurnsToSlowMotionNearTheGoal) {
  std::vector<float> lowestScale;
  for (int k = 0; k < 4; ++k) {
    placeBall(0, -20);
    swipe(ballOnScreen(), {640, 460}, 0.05f);
    float lowest = 1;
    const size_t before = verdicts.size();
    // Samples the time scale each frame until this kick's verdict arrives; the cap of 600 frames
    // keeps a missing verdict from hanging the test.
    for (int i = 0; i < 600 && verdicts.size() == before; ++i) {
      frames(1);
      lowest = std::min(lowest, tc::Time::timeScale());
    }
    lowestScale.push_back(lowest);
  }
  const float slow = SlowMotion::share->_slowMotionTimeScale;
  EXPECT_LT(slow, 1);
  // Exact equality also demands that the first three kicks never dip below full speed. The check
  // above that slow is under 1 keeps this from passing with no slowdown at all.
  EXPECT_EQ(lowestScale, (std::vector<float>{1, 1, 1, slow}));
}

// Random swipes with random after-touch: every kick gets exactly one verdict.
TEST_F(KickTest, ThousandRandomSwipesEachGetExactlyOneVerdict) {
  // The fixed seed repeats the same swipes on each run, so a failing shot number can be
  // reproduced.
  std::mt19937 rng(2024);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  int kicked = 0, missed = 0, scored = 0;
  for (int shot = 0; shot < 1000; ++shot) {
    DemoShoot::share->Reset(true);
    frames(1);
    kicks = 0;
    const size_t before = verdicts.size();
    const glm::vec2 b = ballOnScreen();
    // Starts on or near the ball, and the end point lies well above, so most swipes are real kicks
    // while a few may fall short.
    const glm::vec2 from = b + glm::vec2(uni(-20, 20), uni(-30, 20));
    const glm::vec2 to{uni(300, 980), uni(380, 720)};
    tc::Input::press(from);
    frames(1);
    const int steps = 1 + int(uni(0, 8));
    for (int i = 1; i <= steps; ++i) {
      tc::Input::move(from + (to - from) * (float(i) / float(steps)));
      frames(1);
    }
    // After-touch: the finger wanders for a while before it lifts.
    glm::vec2 p = to;
    const int drags = int(uni(0, 40));
    for (int i = 0; i < drags; ++i) {
      p = glm::clamp(p + glm::vec2(uni(-40, 40), uni(-40, 40)), glm::vec2(0), glm::vec2(1280, 720));
      tc::Input::move(p);
      frames(1);
    }
    tc::Input::release(p);
    // Waits at most 720 frames and stops at the first verdict.
    for (int i = 0; i < 60 * 12 && verdicts.size() == before; ++i) frames(1);
    frames(30);  // a second verdict would show up here
    const size_t got = verdicts.size() - before;
    // A swipe that never kicked must not be judged, and it counts in none of the totals.
    if (kicks == 0) {
      EXPECT_EQ(got, 0u) << "shot " << shot << " never kicked";
      continue;
    }
    ++kicked;
    // The after-touch drags belong to the same hold and must not fire a second kick.
    ASSERT_EQ(kicks, 1) << "shot " << shot;
    ASSERT_EQ(got, 1u) << "shot " << shot;
    (verdicts.back().isGoal ? scored : missed)++;
  }
  // These floors keep the loop from passing because hardly any swipe kicked or all of them ended
  // the same way.
  EXPECT_GT(kicked, 900);
  EXPECT_GT(scored, 10);  // random fingers mostly miss, but not always
  EXPECT_GT(missed, 50);
}

}  // namespace
}  // namespace scenes::test
