/*
 * Checks the line and plane intersection, the tracker that marks where the ball will cross the end
 * plane, and the slow-motion counter with its pause. The tracker tests move a ball body by hand,
 * run one frame and read the marker; parking the marker at an odd spot first shows whether it was
 * written at all. The slow-motion tests call the component directly, then read its armed flag or
 * the global time scale.
 */
#include "game/kick/BallTarget.h"
#include "game/kick/LineIntersection.h"
#include "game/kick/Shoot.h"
#include "game/kick/SlowMotion.h"
#include "platform/physics/Physics.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(LineIntersectionTest, MeetsThePlaneOrReportsParallel) {
  glm::vec3 p;
  EXPECT_TRUE(linePlaneIntersection(p, {1, 1, -10}, {0, 0, 1}, {0, 0, 1}, {0, 0, -0.5f}));
  expectNear(p, {1, 1, -0.5f});
  EXPECT_TRUE(linePlaneIntersection(p, {0, 0, 5}, {0, 0, 1}, {0, 0, 1}, {0, 0, -0.5f}));  // behind the point
  expectNear(p, {0, 0, -0.5f});
  EXPECT_FALSE(linePlaneIntersection(p, {0, 1, -10}, {1, 0, 0}, {0, 0, 1}, {0, 0, -0.5f}));
  // p still held the previous hit, so the zeros show that a failed call overwrites its output.
  expectNear(p, {0, 0, 0});
}

// The tracker with a ball body moved by hand (no physics world steps here).
class BallTargetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tc::Time::setFixedDeltaTime(1.0f / 60);
    ball = tc::GameObject::create("Ball");
    body = ball->addComponent<tc::Rigidbody>();
    body->setUseGravity(false);
    marker = tc::GameObject::create("Target");
    auto* end = tc::GameObject::create("EndPoint");
    end->transform().setPosition({0, 0, -0.5f});
    // Turns the object's y axis onto z, so that a plane with that axis as its normal stands
    // upright across the pitch.
    end->transform().setEulerAngles({90, 0, 0});
    tracker = tc::GameObject::create("Tracker")->addComponent<BallTarget>();
    tracker->_ball = ball;
    tracker->_ballTarget = marker;
    tracker->_endPoint = end;
    frames(1);
  }
  // Position and velocity must both be set before the frame, in which the tracker reads them and
  // moves the marker.
  glm::vec3 targetFor(glm::vec3 position, glm::vec3 velocity) {
    body->setPosition(position);
    body->setVelocity(velocity);
    frames(1);
    return marker->transform().position();
  }
  tc::GameObject* ball = nullptr;
  tc::Rigidbody* body = nullptr;
  tc::GameObject* marker = nullptr;
  BallTarget* tracker = nullptr;
};

TEST_F(BallTargetTest, TracksOnlyBetweenKickAndVerdictAndClampsToTheGoalMouth) {
  marker->transform().setPosition({9, 9, 9});
  targetFor({0, 1, -20}, {0, 0, 20});
  expectNear(marker->transform().position(), {9, 9, 9});  // not armed yet
  Shoot::EventShoot.raise();
  struct Case {
    glm::vec3 p, v, expected;
  };
  // From z -20 the plane is 19.5 m away, or 1.95 s at 10 m/s. Sideways speed 10 would reach x
  // 19.5, cut to 5; upward speed 5 would reach y 10.75, cut to 3; downward speed 5 would reach
  // -8.75, cut to 0. A speed of 0.01 already counts as rest.
  const Case cases[] = {
      {{0, 1, -20}, {0, 0, 20}, {0, 1, -0.5f}},      {{0, 1, -20}, {10, 0, 10}, {5, 1, -0.5f}},  // x clamped to 5
      {{0, 1, -20}, {0, 5, 10}, {0, 3, -0.5f}},                                                  // y clamped to 3
      {{0, 1, -20}, {0, -5, 10}, {0, 0, -0.5f}},                                                 // y clamped to 0
      {{2, 1.5f, -20}, {3, 0, 0}, {2, 1.5f, -0.5f}},  // parallel course: level with the ball on the plane
      {{2, 1.5f, -20}, {0, 0, 0.01f}, {0, 0, 0}},     // at rest: parked at the origin
  };
  for (const Case& c : cases) expectNear(targetFor(c.p, c.v), c.expected);
  tracker->shootFinish(true, Area::Top);
  marker->transform().setPosition({7, 7, 7});
  targetFor({0, 1, -20}, {0, 0, 20});
  expectNear(marker->transform().position(), {7, 7, 7});
}

class SlowMotionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    slow = tc::GameObject::create("Slow")->addComponent<SlowMotion>();
    frames(1);
  }
  std::vector<bool> armedOver(int kicks) {
    std::vector<bool> out;
    for (int i = 0; i < kicks; ++i) {
      slow->eventShootStart();
      out.push_back(slow->_slowMotion);
    }
    return out;
  }
  SlowMotion* slow = nullptr;
};

TEST_F(SlowMotionTest, CountsKicksByMode) {
  struct Case {
    std::string mode;
    int after;
    std::vector<bool> armed;
  };
  // "Sometimes" arms on every fourth kick when the count is 4. A count of 0 arms every kick in all
  // three modes, even "Never".
  const Case cases[] = {
      {"Sometimes", 4, {false, false, false, true, false, false, false, true}},
      {"Sometimes", 0, {true, true, true}},
      {"Always", 4, {true, true, true, true, true}},
      {"Always", 0, {true, true}},
      {"Never", 4, {false, false, false, false, false}},
      {"Never", 0, {true, true}},
  };
  for (const Case& c : cases) {
    // The cases share one component, so kicks left over from the previous case would shift the
    // pattern.
    slow->_count = 0;
    slow->_mode = c.mode;
    slow->_slowMotionAfterCount = c.after;
    EXPECT_EQ(armedOver(int(c.armed.size())), c.armed) << c.mode << " " << c.after;
  }
}

TEST_F(SlowMotionTest, PauseHoldsZeroAndUnpauseRestores) {
  // Differs from the normal scale of 1, so unPause() must bring back the remembered value rather
  // than a fixed one.
  tc::Time::setTimeScale(0.5f);
  slow->pause();
  EXPECT_FALSE(slow->enabled());
  frames(10);
  EXPECT_FLOAT_EQ(tc::Time::timeScale(), 0.0f);
  slow->unPause();
  EXPECT_FLOAT_EQ(tc::Time::timeScale(), 0.5f);
  // Unlike unPause(), this ignores the earlier 0.5 and goes to normal speed.
  slow->reset();
  EXPECT_FLOAT_EQ(tc::Time::timeScale(), 1.0f);
  EXPECT_TRUE(slow->enabled());
}

}  // namespace
}  // namespace game::test
