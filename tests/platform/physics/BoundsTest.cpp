/*
 * Checks that a collider's bounds are the axis-aligned world box of its shape after position,
 * rotation and scale. A table pairs each shape and pose with the corners worked out by hand, and
 * one helper compares them. A second test moves an object after creation and compares its box with
 * where a ray hits, so bounds and physics queries must agree on the same pose.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

void expectBox(const Bounds& b, const glm::vec3& min, const glm::vec3& max, const char* name) {
  // The length of the difference limits the corner's total distance, not each axis separately.
  EXPECT_NEAR(glm::length(b.min - min), 0, 1e-4f) << name;
  EXPECT_NEAR(glm::length(b.max - max), 0, 1e-4f) << name;
}

TEST_F(PhysicsTest, ColliderBoundsAreWorldBoxesOfTheShape) {
  const glm::quat quarterZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  const glm::quat eighthY = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  // Cosine of 45 degrees, about 0.707. A box with half sides of 1 turned by 45 degrees reaches cos
  // + sin = 2h, about 1.414, along x and z.
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and take their
    // sizes as literals.
    Collider* (*make)(GameObject&);
    glm::vec3 at;
    glm::quat rot;
    glm::vec3 scale;
    glm::vec3 min, max;
  };
  // A rotation of {1, 0, 0, 0} is the identity, as w comes first. Round shapes take the largest
  // scale that affects their radius: the sphere scaled by (1,3,2) has radius 0.5 * 3 = 1.5, and
  // the post scaled by 2 in x and 1 in z has radius 0.12 both ways. Capsule heights include the
  // caps, so 1.8 reaches 0.9 each way. The last capsule or cylinder argument picks the axis: 0 is
  // x, 1 is y, 2 is z.
  const Case cases[] = {
      {"sphere",
       [](GameObject& g) -> Collider* { return g.addComponent<SphereCollider>(0.16f); },
       {1, 2, 3},
       {1, 0, 0, 0},
       glm::vec3(1),
       {0.84f, 1.84f, 2.84f},
       {1.16f, 2.16f, 3.16f}},
      {"sphere scaled",
       [](GameObject& g) -> Collider* { return g.addComponent<SphereCollider>(0.5f); },
       {0, 0, 0},
       {1, 0, 0, 0},
       {1, 3, 2},
       glm::vec3(-1.5f),
       glm::vec3(1.5f)},
      {"box off centre",
       [](GameObject& g) -> Collider* {
         auto* b = g.addComponent<BoxCollider>(glm::vec3(2, 1, 4));
         b->setCenter({0, 1, 0});
         return b;
       },
       {0, 0, 0},
       {1, 0, 0, 0},
       glm::vec3(1),
       {-1, 0.5f, -2},
       {1, 1.5f, 2}},
      {"box turned",
       [](GameObject& g) -> Collider* { return g.addComponent<BoxCollider>(glm::vec3(2, 2, 2)); },
       {0, 0, 0},
       eighthY,
       glm::vec3(1),
       {-2 * h, -1, -2 * h},
       {2 * h, 1, 2 * h}},
      {"box centre turned",
       [](GameObject& g) -> Collider* {
         auto* b = g.addComponent<BoxCollider>(glm::vec3(1, 1, 1));
         // The centre is in local space, so the quarter turn about z carries (2,0,0) to (0,2,0)
         // and the box spans 1.5 to 2.5 in y.
         b->setCenter({2, 0, 0});
         return b;
       },
       {0, 0, 0},
       quarterZ,
       glm::vec3(1),
       {-0.5f, 1.5f, -0.5f},
       {0.5f, 2.5f, 0.5f}},
      {"upright capsule",
       [](GameObject& g) -> Collider* { return g.addComponent<CapsuleCollider>(0.25f, 1.8f, 1); },
       {0, 0.9f, 0},
       {1, 0, 0, 0},
       glm::vec3(1),
       {-0.25f, 0, -0.25f},
       {0.25f, 1.8f, 0.25f}},
      {"capsule laid down by rotation",
       [](GameObject& g) -> Collider* { return g.addComponent<CapsuleCollider>(0.25f, 1.8f, 1); },
       {0, 0, 0},
       quarterZ,
       glm::vec3(1),
       {-0.9f, -0.25f, -0.25f},
       {0.9f, 0.25f, 0.25f}},
      {"capsule along z",
       [](GameObject& g) -> Collider* { return g.addComponent<CapsuleCollider>(0.1f, 1.0f, 2); },
       {0, 0, 0},
       {1, 0, 0, 0},
       glm::vec3(1),
       {-0.1f, -0.1f, -0.5f},
       {0.1f, 0.1f, 0.5f}},
      {"crossbar",
       [](GameObject& g) -> Collider* { return g.addComponent<CylinderCollider>(0.06f, 7.56f, 0); },
       {0, 2.5f, 0},
       {1, 0, 0, 0},
       glm::vec3(1),
       {-3.78f, 2.44f, -0.06f},
       {3.78f, 2.56f, 0.06f}},
      {"post scaled",
       [](GameObject& g) -> Collider* { return g.addComponent<CylinderCollider>(0.06f, 1.0f, 1); },
       {0, 0, 0},
       {1, 0, 0, 0},
       {2, 2.44f, 1},
       {-0.12f, -1.22f, -0.12f},
       {0.12f, 1.22f, 0.12f}},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::create(c.name);
    go->transform().setPosition(c.at);
    go->transform().setRotation(c.rot);
    go->transform().setLocalScale(c.scale);
    // The collider is added after the pose is set, so it has to pick up a transform that is
    // already in place.
    expectBox(c.make(*go)->bounds(), c.min, c.max, c.name);
  }
  GameObject* pitch = GameObject::create("Pitch");
  const Bounds plane = pitch->addComponent<PlaneCollider>()->bounds();
  // A plane has no edges, so its box must hold points a million units out.
  EXPECT_TRUE(plane.contains({1e6f, 0, -1e6f}));
}

TEST_F(PhysicsTest, BoundsFollowTheObjectAndMatchWhatRaysHit) {
  GameObject* go = box({0, 0, 0}, {1, 2, 1}, "Crate");
  // Moved after the collider was made, so bounds cached at creation would still lie around the
  // origin. The box now spans 4.5 to 5.5 in x and 0 to 2 in y.
  go->transform().setPosition({5, 1, 0});
  const Bounds b = go->getComponent<BoxCollider>()->bounds();
  EXPECT_TRUE(b.contains({5, 1.9f, 0}));
  EXPECT_FALSE(b.contains({5, 2.1f, 0}));
  EXPECT_TRUE(b.intersects({{5.4f, 0, 0}, {6, 1, 1}}));
  EXPECT_FALSE(b.intersects({{5.6f, 0, 0}, {6, 1, 1}}));
  RaycastHit hit;
  // No frame runs after the move, so the ray must already see the new position. It comes straight
  // down and meets the top face at y = 2.
  ASSERT_TRUE(Physics::raycast({5, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, b.max.y, 1e-3f);
}

}  // namespace
}  // namespace tc::test
