/*
 * Casts rays at a row of three boards and at a few extra shapes, checking which collider is
 * reported, at what distance, and with which normal. The boards are rebuilt for each test and sit
 * on different layers, so a mask alone can choose between them. Most queries run without a physics
 * step after the scene is built, so they also show that rays see colliders as they stand at the
 * time of the call.
 */
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

// Three 1 m boards across the +z axis, near faces at z = 4.5, 9.5 and 14.5,
// on layers 1, 2 and 0.
class RaycastTest : public PhysicsTest {
 protected:
  // The base set-up comes first because it resets the engine, which would clear boards made
  // earlier.
  void SetUp() override {
    PhysicsTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      boards[i] = box({0, 0, 5.0f * (i + 1)}, {1, 1, 1}, "Board" + std::to_string(i));
      boards[i]->getComponent<BoxCollider>()->setLayer(layerOf[i]);
    }
  }
  // Indexed like boards, so board 0 is on layer 1, and the mask 1u << 1 selects it.
  const int layerOf[3] = {1, 2, 0};
  GameObject* boards[3] = {};
};

TEST_F(RaycastTest, ReturnsTheNearestHitOnAMaskedLayerWithinRange) {
  struct Case {
    const char* name;
    uint32_t mask;
    float maxDistance;
    int board;  // -1: no hit
  };
  // Bit n of the mask admits layer n. For layers 0 and 2 the mask is 5: board 0 on layer 1 is
  // passed over, and board 1 at 9.5 wins over board 2 at 14.5.
  const Case cases[] = {
      {"everything", ~0u, 100, 0},
      {"layer 2 only", 1u << 2, 100, 1},
      {"layers 0 and 2", (1u << 0) | (1u << 2), 100, 1},
      {"layer 0 only", 1u << 0, 100, 2},
      {"nothing", 1u << 7, 100, -1},
      {"short of the first", ~0u, 4.4f, -1},
      {"just reaching the first", ~0u, 4.6f, 0},
      {"short of layer 0", 1u << 0, 14.0f, -1},
      {"unbounded", 1u << 0, std::numeric_limits<float>::infinity(), 2},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, hit, c.mask);
    ASSERT_EQ(found, c.board >= 0) << c.name;
    if (!found) continue;
    EXPECT_EQ(hit.gameObject, boards[c.board]) << c.name;
    EXPECT_EQ(hit.collider, boards[c.board]->getComponent<BoxCollider>()) << c.name;
    EXPECT_EQ(hit.rigidbody, nullptr) << c.name;
    // Centres are 5 m apart and near faces half a metre closer: for board 1, 5 * 2 - 0.5 = 9.5.
    EXPECT_NEAR(hit.distance, 5.0f * (c.board + 1) - 0.5f, 1e-3f) << c.name;
    EXPECT_NEAR(glm::length(hit.point - glm::vec3(0, 0, hit.distance)), 0, 1e-3f) << c.name;
    EXPECT_NEAR(glm::length(hit.normal - glm::vec3(0, 0, -1)), 0, 1e-3f) << c.name;
  }
}

// Distance is in metres, not in multiples of the direction given: a direction of length 40 still
// reports 4.5.
TEST_F(RaycastTest, DirectionNeedNotBeUnitAndARayCanBePassedWhole) {
  RaycastHit a, b;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 40}, 100, a));
  // Coming back from z = 20, the mask skips boards 2 and 1, and the ray meets board 0 on its far
  // face at z = 5.5, so the distance is 14.5 and the normal faces +z.
  ASSERT_TRUE(Physics::raycast(Ray{{0, 0, 20}, {0, 0, -1}}, 100, b, 1u << 1));
  EXPECT_NEAR(a.distance, 4.5f, 1e-3f);
  EXPECT_EQ(b.gameObject, boards[0]);
  EXPECT_NEAR(b.distance, 20 - 5.5f, 1e-3f);
  EXPECT_NEAR(b.normal.z, 1.0f, 1e-3f);
  RaycastHit none;
  // A direction of zero length or a range of zero gives no hit.
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, 100, none));
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 0, none));
}

TEST_F(RaycastTest, TriggersAreHitOnlyWhenAsked) {
  GameObject* zone = box({0, 0, 2}, {1, 1, 0.2f}, "Zone");
  zone->getComponent<BoxCollider>()->setTrigger(true);
  RaycastHit hit;
  // The zone's near face is at 1.9, ahead of the first board. The last argument decides whether it
  // counts; when it does not, the ray carries on to the board behind.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, hit, ~0u, true));
  EXPECT_EQ(hit.gameObject, zone);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, hit, ~0u, false));
  EXPECT_EQ(hit.gameObject, boards[0]);
}

TEST_F(RaycastTest, AllHitsComeNearestFirstOncePerCollider) {
  ground();
  const auto hits = Physics::raycastAll({0, 0.2f, 0}, {0, 0, 1}, 100);
  // The ray runs parallel to the ground at a height of 0.2, so the plane adds no fourth hit.
  ASSERT_EQ(hits.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hits[size_t(i)].gameObject, boards[i]);
  EXPECT_LT(hits[0].distance, hits[1].distance);
  EXPECT_LT(hits[1].distance, hits[2].distance);
  EXPECT_EQ(Physics::raycastAll({0, 0.2f, 0}, {0, 0, 1}, 100, 1u << 2).size(), 1u);
  // Down onto the plane: one hit, not one per triangle.
  const auto down = Physics::raycastAll({3, 5, 3}, {0, -1, 0}, 100);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].gameObject->tag(), "Ground");
}

TEST_F(RaycastTest, PlanesFaceTheirObjectsUpAxis) {
  GameObject* ramp = GameObject::create("Ramp");
  ramp->transform().setPosition({0, 0, -10});
  ramp->transform().setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
  ramp->addComponent<PlaneCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, -10}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.gameObject, ramp);
  // The ray goes straight down through the ramp's own origin, which lies on the plane whatever its
  // tilt, so the height there is 0.
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  const glm::vec3 up = ramp->transform().up();
  EXPECT_NEAR(glm::length(hit.normal - up), 0, 1e-3f);
  // A ball dropped on it rolls down its slope (toward -z for a +30 degree pitch about x).
  Rigidbody* rb = ball(glm::vec3(0, 0, -10) + up * (kBallRadius + 0.01f));
  steps(125);
  EXPECT_GT(glm::length(rb->velocity()), 1.0f);
  // Distance from the plane along its normal: one radius means the ball neither sank in nor left
  // the slope.
  EXPECT_NEAR(glm::dot(rb->position() - glm::vec3(0, 0, -10), up), kBallRadius, 0.02f);
}

TEST_F(RaycastTest, HitsNameTheChildColliderAndItsRigidbody) {
  GameObject* bell = GameObject::create("Bell");
  bell->transform().setPosition({10, 0, 0});
  auto* low = bell->addComponent<SphereCollider>(0.3f);
  low->setCenter({0, -1, 0});
  low->setLayer(4);
  auto* high = bell->addComponent<SphereCollider>(0.3f);
  high->setCenter({0, 1, 0});
  high->setLayer(5);
  auto* rb = bell->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  struct Case {
    float y;
    uint32_t mask;
    Collider* expected;
  };
  // In the third row the ray passes at the upper sphere's height, but the mask admits only the
  // lower one's layer and that sphere is 2 m below, so nothing is hit.
  const Case cases[] = {{-1, ~0u, low}, {1, ~0u, high}, {1, 1u << 4, nullptr}, {-1, 1u << 4, low}};
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::raycast({0, c.y, 0}, {1, 0, 0}, 100, hit, c.mask);
    ASSERT_EQ(found, c.expected != nullptr) << c.y;
    if (!found) continue;
    EXPECT_EQ(hit.collider, c.expected);
    // Both spheres belong to the same body, so the Rigidbody is the same whichever one is struck.
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 9.7f, 1e-3f);
  }
}

TEST_F(RaycastTest, DisabledAndMovedCollidersAreSeenAtOnce) {
  RaycastHit hit;
  boards[0]->getComponent<BoxCollider>()->setEnabled(false);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.gameObject, boards[1]);
  boards[0]->getComponent<BoxCollider>()->setEnabled(true);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.gameObject, boards[0]);
  // A moved collider is found at its new place before the next step.
  boards[0]->transform().setPosition({0, 0, 2});
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  // The centre is now at 2, so the near face is at 1.5.
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace tc::test
