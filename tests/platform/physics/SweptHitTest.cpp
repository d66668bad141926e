#include <algorithm>
#include <cmath>
#include <tuple>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

// A swept (continuous) ball fired along +z at a keeper-sized target: a head,
// a standing limb, a limb lying across the shot, or a box for comparison. The target has never moved (static), was
// moved once and stands still (kinematic), backs away on a kinematic
// Rigidbody, or steps toward the ball as a lone collider following its
// transform.
enum class Target { Sphere, Capsule, LyingCapsule, Box };
enum class Motion { Static, Parked, Retreating, Approaching };

constexpr float kHeadRadius = 0.12f;
constexpr float kLimbRadius = 0.1f;
constexpr float kLimbHeight = 0.8f;
constexpr float kBoxEdge = 0.24f;
constexpr float kTargetSpeed = 1.5f;  // m/s along the shot, when it moves

using Hit = std::tuple<Target, Motion, float /*speed*/, float /*offset*/>;

// Distance from a point, relative to the target's centre, to the target's surface.
float surfaceDistance(Target t, const glm::vec3& p) {
  switch (t) {
    case Target::Sphere:
      return glm::length(p) - kHeadRadius;
    case Target::Capsule: {
      const float half = kLimbHeight * 0.5f - kLimbRadius;
      return glm::length(p - glm::vec3(0, std::clamp(p.y, -half, half), 0)) - kLimbRadius;
    }
    case Target::LyingCapsule: {
      const float half = kLimbHeight * 0.5f - kLimbRadius;
      return glm::length(p - glm::vec3(std::clamp(p.x, -half, half), 0, 0)) - kLimbRadius;
    }
    case Target::Box: {
      const glm::vec3 out = glm::max(glm::abs(p) - glm::vec3(kBoxEdge * 0.5f), glm::vec3(0));
      return glm::length(out);
    }
  }
  return 0;
}

class SweptHitTest : public PhysicsTest, public ::testing::WithParamInterface<Hit> {};

TEST_P(SweptHitTest, TheBallHitsOnceOnEachSideAndMovesOn) {
  const auto [target, motion, speed, offset] = GetParam();
  GameObject* go = GameObject::create("Target");
  go->setTag("Player");
  go->transform().setPosition({0, 1, 0});
  Collider* col = nullptr;
  switch (target) {
    case Target::Sphere:
      col = go->addComponent<SphereCollider>(kHeadRadius);
      break;
    case Target::Capsule:
      col = go->addComponent<CapsuleCollider>(kLimbRadius, kLimbHeight, 1);
      break;
    case Target::LyingCapsule:
      col = go->addComponent<CapsuleCollider>(kLimbRadius, kLimbHeight, 0);
      break;
    case Target::Box:
      col = go->addComponent<BoxCollider>(glm::vec3(kBoxEdge));
      break;
  }
  col->setMaterial(kBody);
  if (motion == Motion::Retreating) go->addComponent<Rigidbody>()->setKinematic(true);
  auto* targetLog = go->addComponent<CollisionLog>();
  if (motion == Motion::Parked) {
    go->transform().setPosition({0, 1, 0.01f});
    steps(1);
    go->transform().setPosition({0, 1, 0});
    steps(2);  // a follower now, at rest
  }

  Rigidbody* rb = ball({offset, 1, -6});
  ASSERT_TRUE(rb->continuousCollision());
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, speed});
  auto* ballLog = rb->gameObject().addComponent<CollisionLog>();

  const float targetVz = motion == Motion::Retreating    ? kTargetSpeed
                         : motion == Motion::Approaching ? -kTargetSpeed
                                                         : 0;
  // The target may close in by a step of its own motion after the ball stopped at it.
  const float slack = 0.01f + kTargetSpeed * kStep;
  glm::vec3 last = rb->position() - go->transform().position();
  const int n = int(12.0f / (speed * kStep)) + 20;
  for (int i = 0; i < n; ++i) {
    if (targetVz != 0) go->transform().setPosition({0, 1, targetVz * kStep * float(i + 1)});
    steps(1);
    // The ball's path between steps, seen from the target, stays outside it.
    const glm::vec3 now = rb->position() - go->transform().position();
    for (int k = 0; k <= 16; ++k) {
      const glm::vec3 p = glm::mix(last, now, float(k) / 16.0f);
      ASSERT_GE(surfaceDistance(target, p), kBallRadius - slack) << "step " << i;
    }
    last = now;
  }

  const glm::vec3 p = rb->position(), v = rb->velocity();
  ASSERT_EQ(ballLog->hits.size(), 1u) << "ball at " << p.x << " " << p.y << " " << p.z << ", velocity " << v.z;
  ASSERT_EQ(targetLog->hits.size(), 1u);
  const Collision& onBall = ballLog->hits[0];
  EXPECT_EQ(onBall.collider, col);
  EXPECT_NEAR(onBall.relativeVelocity.z, targetVz - speed, 0.1f);
  ASSERT_FALSE(onBall.contacts.empty());
  EXPECT_LT(onBall.contacts[0].normal.z, -0.3f);  // from the target back toward the ball
  EXPECT_EQ(targetLog->hits[0].gameObject, &rb->gameObject());

  // Not parked against it: well away by now and still fast, seen from the target.
  EXPECT_GT(surfaceDistance(target, last), 1.0f);
  const glm::vec3 targetV(0, 0, targetVz);
  EXPECT_GT(glm::length(v - targetV), 0.25f * (speed - targetVz));
  if (offset == 0) {
    // Straight back with the full impact speed times the combined restitution:
    // nothing lost to the gap the ball stopped short by.
    const float e = kBallSurface.restitution * kBody.restitution;
    EXPECT_NEAR(v.z, targetVz - e * (speed - targetVz), 0.1f);
  }
}

// Where the ball was each time it heard of a hit.
class HitPlaces : public Component {
 public:
  std::vector<glm::vec3> at;
  void onCollisionEnter(const Collision&) override { at.push_back(gameObject().transform().position()); }
};

// The ball is stopped at a head in one step and meant to bounce in the next;
// game code gets in between. Whatever it does, the bounce that was due must
// not happen somewhere else.
TEST_F(PhysicsTest, WhatHappensBetweenTheStopAndTheBounceIsHonoured) {
  enum class Then { Teleport, Destroy, Disable };
  for (Then then : {Then::Teleport, Then::Destroy, Then::Disable}) {
    GameObject* head = GameObject::create("Head");
    head->setTag("Player");
    head->transform().setPosition({0, 1, 0});
    auto* col = head->addComponent<SphereCollider>(kHeadRadius);
    col->setMaterial(kBody);
    Rigidbody* rb = ball({0, 1, -6});
    rb->setUseGravity(false);
    rb->setVelocity({0, 0, 30});
    auto* places = rb->gameObject().addComponent<HitPlaces>();
    const float touching = -(kBallRadius + kHeadRadius);

    // Step until a step falls short of the ball's full motion: it stopped at the head.
    bool stopped = false;
    for (int i = 0; i < 100 && !stopped; ++i) {
      const float z = rb->position().z;
      steps(1);
      stopped = rb->position().z - z < 0.9f * 30 * kStep;
    }
    ASSERT_TRUE(stopped) << int(then);
    ASSERT_NEAR(rb->position().z, touching, 0.01f) << int(then);
    ASSERT_TRUE(places->at.empty()) << int(then);

    switch (then) {
      case Then::Teleport:
        rb->setPosition({0, 1, -6});
        break;  // flies in again
      case Then::Destroy:
        destroy(head);
        Engine::get().frame(0);  // gone at the end of a frame with no step
        break;
      case Then::Disable:
        col->setEnabled(false);
        break;
    }
    steps(60);
    if (then == Then::Teleport) {
      // One hit, made at the head the second time, not where the ball was put
      // (heard after the step that bounced it 8 cm back).
      ASSERT_EQ(places->at.size(), 1u);
      EXPECT_NEAR(places->at[0].z, touching, 0.1f);
      EXPECT_LT(rb->velocity().z, -5.0f);
    } else {
      EXPECT_TRUE(places->at.empty()) << int(then);
      EXPECT_GT(rb->position().z, 5.0f) << int(then);  // straight on through where it was
      EXPECT_NEAR(rb->velocity().z, 30.0f, 1e-3f) << int(then);
    }
    fresh();
  }
}

// Two fists on one kinematic body: the ball hits the right one, hears which,
// and comes back off it.
TEST_F(PhysicsTest, ASweptBallBouncesOffOneSphereOfACompoundBody) {
  for (float speed : {20.0f, 35.0f}) {
    GameObject* fists = GameObject::create("Fists");
    fists->setTag("Player");
    fists->transform().setPosition({0, 1, 0});
    auto* left = fists->addComponent<SphereCollider>(kHeadRadius);
    left->setCenter({-0.3f, 0, 0});
    auto* right = fists->addComponent<SphereCollider>(kHeadRadius);
    right->setCenter({0.3f, 0, 0});
    for (auto* c : {left, right}) c->setMaterial(kBody);
    fists->addComponent<Rigidbody>()->setKinematic(true);
    auto* fistsLog = fists->addComponent<CollisionLog>();
    Rigidbody* rb = ball({0.3f, 1, -6});
    rb->setUseGravity(false);
    rb->setVelocity({0, 0, speed});
    auto* ballLog = rb->gameObject().addComponent<CollisionLog>();
    steps(int(12.0f / (speed * kStep)));
    ASSERT_EQ(ballLog->hits.size(), 1u) << speed;
    EXPECT_EQ(ballLog->hits[0].collider, right) << speed;
    ASSERT_EQ(fistsLog->hits.size(), 1u) << speed;
    EXPECT_LT(rb->velocity().z, -0.25f * speed) << speed;
    EXPECT_LT(rb->position().z, -1.0f) << speed;
    fresh();
  }
}

std::string rowName(const ::testing::TestParamInfo<Hit>& info) {
  static const char* targets[] = {"Sphere", "Capsule", "LyingCapsule", "Box"};
  static const char* motions[] = {"Static", "Parked", "Retreating", "Approaching"};
  const auto [target, motion, speed, offset] = info.param;
  return std::string(targets[int(target)]) + motions[int(motion)] + "At" + std::to_string(int(speed)) + "Offset" +
         std::to_string(int(std::lround(offset * 100))) + "cm";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SweptHitTest,
    ::testing::Combine(::testing::Values(Target::Sphere, Target::Capsule, Target::LyingCapsule, Target::Box),
                       ::testing::Values(Motion::Static, Motion::Parked, Motion::Retreating, Motion::Approaching),
                       ::testing::Values(20.0f, 27.0f, 35.0f), ::testing::Values(0.0f, 0.12f, 0.22f)),
    rowName);

}  // namespace
}  // namespace tc::test
