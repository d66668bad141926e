// The ball and the surfaces of a match, as the game defines them, in a bare
// physics world: bounces, rolls and rebounds a player would recognise.
#include <cmath>

#include "game/core/Pitch.h"
#include "scenes/MatchPhysics.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace tc::test {
namespace {

using scenes::matchPhysics;

class MaterialTest : public PhysicsTest {
 protected:
  // A football as the game makes one: its body and its surface.
  Rigidbody* football(const glm::vec3& at) {
    const scenes::BallBodyDef& feel = matchPhysics().ball;
    Rigidbody* rb = ball(at, feel.drag);
    rb->setAngularDrag(feel.angularDrag);
    rb->setMass(feel.mass);
    rb->gameObject().getComponent<SphereCollider>()->setMaterial(matchPhysics().football);
    return rb;
  }
  GameObject* turf() { return ground(matchPhysics().grass); }
};

TEST_F(MaterialTest, TheBallIsAFootballAndTheDefinitionIsValid) {
  const scenes::BallBodyDef& b = matchPhysics().ball;
  EXPECT_FLOAT_EQ(b.radius, pitch::kBallRadius);
  EXPECT_FLOAT_EQ(b.radius, kBallRadius);  // the fixture's ball is the same size
  EXPECT_FLOAT_EQ(b.mass, kBallMass);
  EXPECT_GT(b.drag, 0.0f);
  EXPECT_LT(b.drag, 0.5f);  // a light touch: the kick controller tunes its own flight
  EXPECT_EQ(scenes::validate(matchPhysics()), "");
}

TEST_F(MaterialTest, ValidationNamesTheFirstUnphysicalValue) {
  struct Case {
    void (*spoil)(scenes::MatchPhysicsDef&);
    const char* why;
  };
  const Case cases[] = {
      {[](scenes::MatchPhysicsDef& d) { d.ball.mass = 0; }, "the ball needs a radius and a mass above 0"},
      {[](scenes::MatchPhysicsDef& d) { d.ball.drag = -1; }, "the ball's drags must not be negative"},
      {[](scenes::MatchPhysicsDef& d) { d.net.restitution = 1.5f; }, "net: restitution outside 0..1"},
      {[](scenes::MatchPhysicsDef& d) { d.grass.rollingFriction = -0.1f; }, "grass: a friction below 0"},
  };
  for (const Case& c : cases) {
    scenes::MatchPhysicsDef d = scenes::defaultMatchPhysicsDef();
    c.spoil(d);
    EXPECT_EQ(scenes::validate(d), c.why);
  }
}

TEST_F(MaterialTest, ADropFromTwoMetresBouncesBackToAboutEightyCentimetres) {
  turf();
  Rigidbody* rb = football({0, 2.0f + kBallRadius, 0});
  bool fell = false;
  float apex = 0;
  for (int i = 0; i < 250; ++i) {
    steps(1);
    const float vy = rb->velocity().y;
    if (!fell && vy > 0) fell = true;  // the first bounce
    if (fell) apex = std::max(apex, rb->position().y - kBallRadius);
    if (fell && vy < 0) break;
  }
  ASSERT_TRUE(fell);
  EXPECT_GT(apex, 0.6f);
  EXPECT_LT(apex, 1.0f);
  // Restitution 0.85 x 0.75 squared, less a little air.
  EXPECT_NEAR(apex, 2.0f * 0.6375f * 0.6375f, 0.08f);
}

TEST_F(MaterialTest, ABallRollingAtFiveMetresASecondStopsWithinTenToTwentyFiveMetres) {
  turf();
  Rigidbody* rb = football({0, kBallRadius, 0});
  steps(5);
  rb->setVelocity({5, 0, 0});
  rb->setAngularVelocity({0, 0, -5 / kBallRadius});  // rolling, not sliding
  int i = 0;
  for (; i < 125 * 30 && glm::length(rb->velocity()) > 0.02f; ++i) steps(1);
  const float distance = rb->position().x;
  EXPECT_GT(distance, 10.0f);
  EXPECT_LT(distance, 25.0f);
  EXPECT_LT(i, 125 * 30) << "still rolling after 30 s";
  EXPECT_NEAR(rb->position().y, kBallRadius, 0.01f);
  EXPECT_NEAR(rb->position().z, 0.0f, 0.01f);
}

TEST_F(MaterialTest, AHorizontalKickFliesLandsAndRunsOn) {
  GameObject* g = turf();
  auto* groundLog = g->addComponent<CollisionLog>();
  Rigidbody* rb = football({0, 1.0f, 0});
  rb->setVelocity({0, 0, 25});
  float landedAt = -1;
  float lowest = 1;
  for (int i = 0; i < 125 * 3; ++i) {
    steps(1);
    lowest = std::min(lowest, rb->position().y);
    if (landedAt < 0 && !groundLog->hits.empty()) landedAt = rb->position().z;
  }
  // 0.84 m of fall takes 0.41 s: about 10 m at 25 m/s, a little less for the air.
  EXPECT_GT(landedAt, 9.0f);
  EXPECT_LT(landedAt, 10.6f);
  EXPECT_GT(lowest, kBallRadius - 0.04f);  // never sinks into the turf
  EXPECT_GT(rb->position().z, landedAt + 20.0f);
  EXPECT_GT(rb->velocity().z, 5.0f);      // still going after three seconds
  EXPECT_GE(groundLog->hits.size(), 2u);  // it bounced
}

TEST_F(MaterialTest, PostsReboundAndNetsSoakUp) {
  struct Case {
    const char* name;
    PhysicsMaterial surface;
    float minBack, maxBack;  // rebound speed as a fraction of 20 m/s
  };
  const Case cases[] = {
      {"goal frame", matchPhysics().goalFrame, 0.6f, 0.75f},
      {"net", matchPhysics().net, 0.0f, 0.15f},
      {"player", matchPhysics().body, 0.25f, 0.45f},
  };
  for (const Case& c : cases) {
    GameObject* wall = box({0, 1, 3}, {4, 4, 0.2f}, "Wall");
    wall->getComponent<BoxCollider>()->setMaterial(c.surface);
    Rigidbody* rb = ball({0, 1, 0});
    rb->gameObject().getComponent<SphereCollider>()->setMaterial(matchPhysics().football);
    rb->setUseGravity(false);
    rb->setVelocity({0, 0, 20});
    steps(60);
    const float back = -rb->velocity().z / 20.0f;
    EXPECT_GE(back, c.minBack) << c.name;
    EXPECT_LE(back, c.maxBack) << c.name;
    fresh();
  }
}

}  // namespace
}  // namespace tc::test
