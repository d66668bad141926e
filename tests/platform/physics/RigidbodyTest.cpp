/*
 * Checks how a Rigidbody moves and reports its motion: gravity, drag, forces, teleports, sleep,
 * kinematic motion, and what a world reset keeps. Each test builds its bodies, advances the engine
 * by whole steps of 0.008 s, and compares the result with a value worked out by hand. Some checks
 * deliberately read state before a step and others after one, since certain changes take hold at
 * once and others when the simulation next runs. Gravity is often switched off so that a single
 * effect can be measured.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

TEST_F(PhysicsTest, FreeFallMatchesGravityTimesTime) {
  Rigidbody* rb = ball({0, 100, 0});
  const int n = 125;  // one second
  steps(n);
  const float t = n * kStep;
  EXPECT_NEAR(rb->velocity().y, -9.81f * t, 1e-3f);
  // Semi-implicit Euler: each step adds g dt to the velocity, then moves by it.
  const float fallen = 9.81f * kStep * kStep * n * (n + 1) / 2;
  // Adding up 1 to n steps gives the n(n + 1) / 2. One second comes to 4.944 m, against 4.905 for
  // the continuous formula, and the tolerance of a millimetre tells the two apart.
  EXPECT_NEAR(rb->transform().position().y, 100.0f - fallen, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 0, 1e-6f);
  EXPECT_NEAR(rb->velocity().z, 0, 1e-6f);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffOrChanged) {
  Rigidbody* floating = ball({0, 10, 0});
  floating->setUseGravity(false);
  Rigidbody* moon = ball({5, 10, 0});
  steps(10);
  EXPECT_FLOAT_EQ(floating->transform().position().y, 10.0f);
  EXPECT_NEAR(moon->velocity().y, -9.81f * 10 * kStep, 1e-4f);
  Physics::setGravity({0, -1.62f, 0});
  const float before = moon->velocity().y;
  steps(10);
  // The earlier fall stays in the velocity, so only the gain is compared: 10 steps at 1.62 add
  // about 0.13 m/s.
  EXPECT_NEAR(moon->velocity().y - before, -1.62f * 10 * kStep, 1e-4f);
  EXPECT_FLOAT_EQ(floating->transform().position().y, 10.0f);
}

TEST_F(PhysicsTest, VelocitiesRoundTripBeforeAndAfterTheBodyExists) {
  struct Case {
    glm::vec3 v, w;
  };
  // Linear motion alone, spin alone, then both together.
  const Case cases[] = {{{25, 3, -1}, {0, 0, 0}}, {{0, 0, 0}, {0, 40, 0}}, {{-7, 12, 30}, {5, -3, 9}}};
  for (const Case& c : cases) {
    // Set while the scene is being built (no body yet) and once it is live.
    Rigidbody* early = nullptr;
    Engine::get().registerScene("S", [&] {
      Time::setFixedDeltaTime(kStep);  // the step belongs to the scene
      early = ball({0, 50, 0});
      early->setUseGravity(false);
      early->setVelocity(c.v);
      early->setAngularVelocity(c.w);
    });
    // Runs the scene function above, which fills in early; the pointer is null until then.
    Engine::get().loadSceneNow("S");
    Rigidbody* live = ball({10, 50, 0});
    live->setUseGravity(false);
    live->setVelocity(c.v);
    live->setAngularVelocity(c.w);
    for (Rigidbody* rb : {early, live}) {
      // No step has run yet, so the values must read back exactly; after a step a small tolerance
      // is allowed.
      EXPECT_EQ(rb->velocity(), c.v);
      EXPECT_EQ(rb->angularVelocity(), c.w);
    }
    const glm::vec3 start = live->position();
    steps(1);
    for (Rigidbody* rb : {early, live}) {
      EXPECT_NEAR(glm::length(rb->velocity() - c.v), 0, 1e-4f);
      EXPECT_NEAR(glm::length(rb->angularVelocity() - c.w), 0, 1e-3f);
    }
    EXPECT_NEAR(glm::length(live->position() - (start + c.v * kStep)), 0, 1e-4f);
  }
}

TEST_F(PhysicsTest, DragDecaysVelocityExponentially) {
  Rigidbody* rb = ball({0, 50, 0}, 0.5f);
  rb->setUseGravity(false);
  rb->setVelocity({20, 0, 0});
  steps(250);  // two seconds
  // Two seconds at 0.5 per second leave 20 / e, about 7.36. The tolerance also accepts decay
  // applied step by step, 20 * 0.996^250, about 7.34.
  EXPECT_NEAR(rb->velocity().x, 20.0f * std::exp(-0.5f * 2.0f), 0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    glm::vec3 push;
    glm::vec3 expectedDv;  // after one step, for the 0.43 kg ball
  };
  const glm::vec3 p(4.3f, 0, -8.6f);
  // With p = (4.3, 0, -8.6) the expected changes are (0.08, 0, -0.16) for Force, (0.034, 0,
  // -0.069) for Acceleration, (10, 0, -20) for Impulse, and p itself for VelocityChange. Only the
  // first two depend on the step length, and only Force and Impulse on the mass.
  const Case cases[] = {
      {ForceMode::Force, p, p / kBallMass * kStep},
      {ForceMode::Acceleration, p, p * kStep},
      {ForceMode::Impulse, p, p / kBallMass},
      {ForceMode::VelocityChange, p, p},
  };
  for (const Case& c : cases) {
    Rigidbody* rb = ball({0, 50, 0});
    rb->setUseGravity(false);
    rb->addForce(c.push, c.mode);
    steps(1);
    EXPECT_NEAR(glm::length(rb->velocity() - c.expectedDv), 0, 1e-4f) << int(c.mode);
    // A force lasts for one step only.
    steps(1);
    EXPECT_NEAR(glm::length(rb->velocity() - c.expectedDv), 0, 1e-4f) << int(c.mode);
    // The next row puts its ball at the same point, so this one is removed first to keep the two
    // from colliding.
    destroy(&rb->gameObject());
    steps(1);
  }
}

TEST_F(PhysicsTest, ImpulseOffCentreSpinsTheBall) {
  Rigidbody* rb = ball({0, 50, 0});
  rb->setUseGravity(false);
  // A push at the ball's right side toward +z turns it about -y.
  rb->addForceAtPosition({0, 0, 1}, rb->position() + glm::vec3(kBallRadius, 0, 0), ForceMode::Impulse);
  steps(1);
  // The linear part ignores where the push lands: 1 / 0.43, about 2.33 m/s, the same as through
  // the centre.
  EXPECT_NEAR(rb->velocity().z, 1.0f / kBallMass, 1e-3f);
  // The turning part is the lever arm crossed with the push: (0.16, 0, 0) x (0, 0, 1) = (0, -0.16,
  // 0). Divided by the inertia, that is about -36.3 rad/s.
  EXPECT_LT(rb->angularVelocity().y, -1.0f);
  // Solid-sphere inertia 0.4 m r^2: w = r J / I.
  EXPECT_NEAR(rb->angularVelocity().y, -kBallRadius * 1.0f / (0.4f * kBallMass * kBallRadius * kBallRadius), 0.05f);
  const float before = rb->angularVelocity().y;
  rb->addTorque({0, 10, 0}, ForceMode::VelocityChange);
  // Read without a step: a VelocityChange torque shows in the angular velocity immediately.
  EXPECT_NEAR(rb->angularVelocity().y - before, 10.0f, 1e-3f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
  Rigidbody* rb = ball({0, 50, 0});
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 10});
  steps(5);
  rb->transform().setPosition({3, 1, -20});
  // A move made on the transform reaches the body in this step, which then also carries it one
  // step further, from z = -20 to -19.92.
  steps(1);
  EXPECT_NEAR(glm::length(rb->transform().position() - glm::vec3(3, 1, -20 + 10 * kStep)), 0, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);

  // Through the Rigidbody the move is immediate.
  rb->setPosition({-4, 2, 0});
  EXPECT_NEAR(glm::length(rb->position() - glm::vec3(-4, 2, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(rb->transform().position() - glm::vec3(-4, 2, 0)), 0, 1e-5f);
  const glm::quat turn = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
  rb->setRotation(turn);
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(std::abs(glm::dot(rb->rotation(), turn)), 1.0f, 1e-5f);
  steps(1);
  // The turn leaves the velocity alone: it is held in world axes, so the ball still moves 0.08
  // along +z.
  EXPECT_NEAR(glm::length(rb->transform().position() - glm::vec3(-4, 2, 10 * kStep)), 0, 1e-4f);
}

TEST_F(PhysicsTest, TurningTheParentMovesAChildBody) {
  // The ball frame turns about the origin; the ball at local z -20 goes with it.
  GameObject* frame = GameObject::create("Frame");
  Rigidbody* rb = ball({0, 0.16f, -20});
  rb->setUseGravity(false);
  rb->transform().setParent(&frame->transform());
  // Lets the body settle at its starting pose before the parent turns.
  steps(1);
  frame->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  steps(1);
  // A quarter turn about y carries (0, 0.16, -20) to (-20, 0.16, 0).
  EXPECT_NEAR(glm::length(rb->position() - glm::vec3(-20, 0.16f, 0)), 0, 1e-3f);
  // The local position must not change, or the body's pose would have been written back against
  // the wrong parent rotation.
  EXPECT_NEAR(glm::length(rb->transform().localPosition() - glm::vec3(0, 0.16f, -20)), 0, 1e-3f);
}

TEST_F(PhysicsTest, BodiesStayAwakeUnlessAllowedToSleep) {
  ground();
  Rigidbody* restless = ball({0, 0.16f, 0});
  Rigidbody* sleepy = ball({2, 0.16f, 0});
  sleepy->setSleepingAllowed(true);
  steps(500);  // four seconds at rest
  EXPECT_FALSE(restless->isSleeping());
  EXPECT_TRUE(sleepy->isSleeping());
  sleepy->setVelocity({0, 0, 3});
  // Setting a velocity wakes the body at once, without waiting for a step.
  EXPECT_FALSE(sleepy->isSleeping());
  steps(1);
  // One step at 3 m/s is 0.024 m, more than the 0.016 asked for, so the wake-up step already moved
  // the ball.
  EXPECT_GT(sleepy->position().z, 2 * kStep);
  // Put to sleep by hand, woken by hand, and awake for good after.
  restless->sleep();
  // Sleeping by hand works even though this body was never allowed to fall asleep by itself.
  EXPECT_TRUE(restless->isSleeping());
  restless->wakeUp();
  steps(500);
  EXPECT_FALSE(restless->isSleeping());
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformWithTheVelocityOfItsMotion) {
  GameObject* hand = GameObject::create("Hand");
  hand->addComponent<SphereCollider>(0.1f);
  auto* rb = hand->addComponent<Rigidbody>();
  rb->setKinematic(true);
  steps(1);
  for (int i = 1; i <= 10; ++i) {
    hand->transform().setPosition({0, 0, 5.0f * kStep * i});  // 5 m/s along z
    steps(1);
    EXPECT_NEAR(rb->position().z, 5.0f * kStep * i, 1e-5f);
    // The velocity was never set. It follows from the transform's motion: 0.04 m in 0.008 s is 5
    // m/s.
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
  }
  steps(1);  // standing still again
  EXPECT_NEAR(glm::length(rb->velocity()), 0, 1e-4f);
  // A teleport through the Rigidbody carries no velocity.
  rb->setPosition({0, 0, 40});
  // Taken as motion, the jump from 0.4 to 40 would be 4950 m/s, and anything the body touched
  // could be flung away.
  steps(1);
  EXPECT_NEAR(glm::length(rb->velocity()), 0, 1e-4f);
  EXPECT_NEAR(rb->transform().position().z, 40, 1e-5f);
}

TEST_F(PhysicsTest, ScaledObjectsScaleTheirColliders) {
  GameObject* big = box({0, 0, 0}, glm::vec3(1), "Big");
  big->transform().setLocalScale(glm::vec3(4));
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  // The unit box scaled by 4 has its top at 2; scaled by 2, at 1. The second cast shows that a
  // later change of scale is followed too.
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  big->transform().setLocalScale(glm::vec3(2));
  steps(1);
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, ResetGivesAFreshWorldAndKeepsLiveBodies) {
  ground();
  Rigidbody* rb = ball({0, 3, 0});
  Physics::setLayerCollision(0, 4, false);
  Physics::setGravity({0, -1, 0});
  steps(10);
  PhysicsSystem::instance().reset();
  // The reset puts gravity and the layer pairs back to their defaults, yet the ground and the ball
  // keep their bodies.
  EXPECT_TRUE(Physics::layersCollide(0, 4));
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
  EXPECT_EQ(PhysicsSystem::instance().bodyCount(), 2u);
  steps(500);
  EXPECT_NEAR(rb->position().y, kBallRadius, 0.01f);  // still falls, still lands
}

// The trigger encloses the ball's own solid sphere, so any response between colliders of one body
// would show up as a change in speed.
TEST_F(PhysicsTest, ATriggerOnAMovingBodyRidesAlongWithoutTouchingIt) {
  Rigidbody* rb = ball({0, 5, 0});
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 10});
  auto* zone = rb->gameObject().addComponent<SphereCollider>(1.0f);
  zone->setTrigger(true);
  EXPECT_EQ(zone->attachedRigidbody(), rb);
  steps(50);
  // The ball flew on, undisturbed by its own trigger, and the trigger is where it is.
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, rb->position().z}, {0, -1, 0}, 20, hit, ~0u, true));
  EXPECT_EQ(hit.collider, zone);
  EXPECT_EQ(hit.rigidbody, rb);
  // The trigger's top is one radius above the ball's centre, 5 + 1 = 6, so it has moved along with
  // the ball.
  EXPECT_NEAR(hit.point.y, 6.0f, 0.01f);
  ASSERT_TRUE(Physics::raycast({0, 10, rb->position().z}, {0, -1, 0}, 20, hit, ~0u, false));
  // With triggers left out, the same ray passes through the zone and reaches the solid sphere
  // inside it.
  EXPECT_NE(hit.collider, zone);
}

}  // namespace
}  // namespace tc::test
