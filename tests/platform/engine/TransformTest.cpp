/*
 * Pins down the conventions of transforms: which way angles turn, the order they combine in, and
 * how local and world poses relate through a parent. At rest forward is +z, right is +x and up is
 * +y. Setting either the local or the world position must keep the other consistent with the
 * current parent.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "EngineFixture.h"

namespace tc::test {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(EngineTest, PositiveYawTurnsForwardTowardRight) {
  auto* go = GameObject::create("g");
  go->transform().setEulerAngles({0, 90, 0});
  expectNear(go->transform().forward(), {1, 0, 0});
  go->transform().setEulerAngles({6, 0, 0});  // positive pitch looks down
  EXPECT_LT(go->transform().forward().y, 0);
}

TEST_F(EngineTest, EulerAnglesApplyZThenXThenYAndRoundTrip) {
  const std::vector<glm::vec3> cases = {{10, 20, 30}, {350, 5, 0}, {0, 270, 45}, {45, 180, 10}, {89, 10, 0}};
  for (glm::vec3 e : cases) {
    glm::quat q = eulerToQuat(e);
    // Quaternion products apply right to left, so z turns first and y last.
    glm::quat manual = glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
                       glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
    // q and -q are the same rotation, so the dot product is compared by absolute value.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-5f);
    // Rotations are compared, not angles, because different angle triples can describe one
    // rotation.
    glm::quat back = eulerToQuat(quatToEuler(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST_F(EngineTest, WorldAndLocalFollowTheParent) {
  auto* parent = GameObject::create("p");
  auto* child = GameObject::create("c", parent);
  parent->transform().setPosition({1, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  child->transform().setLocalPosition({0, 0, 2});
  // The parent's yaw turns local (0,0,2) into (2,0,0), and its position adds (1,0,0).
  expectNear(child->transform().position(), {3, 0, 0});
  child->transform().setPosition({1, 1, -2});
  // The offset from the parent is (0,1,-2), and undoing the 90 degree yaw gives (2,1,0).
  expectNear(child->transform().localPosition(), {2, 1, 0});
  expectNear(parent->transform().inverseTransformPoint({1, 1, -2}), {2, 1, 0});
  // Reparenting keeps the world pose.
  auto* other = GameObject::create("o");
  other->transform().setPosition({0, 5, 0});
  child->transform().setParent(&other->transform());
  expectNear(child->transform().position(), {1, 1, -2});
  // The new parent has no rotation, so this is a plain difference: (1,1,-2) - (0,5,0).
  expectNear(child->transform().localPosition(), {1, -4, -2});
}

TEST_F(EngineTest, LookAtPointsForwardAtTheTarget) {
  auto* go = GameObject::create("cam");
  go->transform().setPosition({0, 1, 10});
  go->transform().lookAt({0, 1, -20});
  expectNear(go->transform().forward(), {0, 0, -1});
  expectNear(go->transform().up(), {0, 1, 0});
}

}  // namespace
}  // namespace tc::test
