#include <cmath>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

// Distance in the plane across a post from point p to segment ab.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

enum class Post { Cylinder, Capsule, Box };

struct Shot {
  Post post;
  float offset;  // metres the ball's line passes beside the post's axis
  float speed;   // m/s
};

void PrintTo(const Shot& s, std::ostream* os) {
  static const char* names[] = {"cylinder", "capsule", "box"};
  *os << names[int(s.post)] << " offset " << s.offset << " m at " << s.speed << " m/s";
}

class TunnellingTest : public PhysicsTest, public ::testing::WithParamInterface<Shot> {};

// A vertical post of radius 0.06 m (or a 0.12 m square board) at the origin, and
// a ball fired along +z past it: every motion of the ball between two steps
// must stay clear of the post, and it must feel the hit.
TEST_P(TunnellingTest, AFastBallNeverPassesThroughAThinPost) {
  const Shot s = GetParam();
  GameObject* post = GameObject::create("Post");
  post->setTag("Obstacle");
  post->transform().setPosition({0, 1.22f, 0});
  switch (s.post) {
    case Post::Cylinder:
      post->addComponent<CylinderCollider>(kPostRadius, 2.44f, 1);
      break;
    case Post::Capsule:
      post->addComponent<CapsuleCollider>(kPostRadius, 2.44f, 1);
      break;
    case Post::Box:
      post->addComponent<BoxCollider>(glm::vec3(2 * kPostRadius, 2.44f, 2 * kPostRadius));
      break;
  }
  post->getComponent<Collider>()->setMaterial(kFrame);
  Rigidbody* rb = ball({s.offset, 1.0f, -6.0f});
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, s.speed});
  auto* log = rb->gameObject().addComponent<CollisionLog>();

  // A square board is widest along its diagonal only where the ball meets a corner.
  const float clearance = kBallRadius + kPostRadius - 0.01f;
  glm::vec2 last(s.offset, -6.0f);
  const int n = int(12.0f / (s.speed * kStep)) + 10;  // to 6 m past the post
  for (int i = 0; i < n; ++i) {
    steps(1);
    const glm::vec2 now(rb->position().x, rb->position().z);
    EXPECT_GE(segmentDistance({0, 0}, last, now), clearance) << "step " << i;
    last = now;
  }
  EXPECT_EQ(log->countWithTag("Obstacle"), 1);
  if (s.offset == 0) {
    EXPECT_LT(rb->velocity().z, -0.3f * s.speed);  // straight back off the post
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, TunnellingTest,
                         ::testing::Values(Shot{Post::Cylinder, 0.0f, 35}, Shot{Post::Cylinder, 0.1f, 35},
                                           Shot{Post::Cylinder, 0.18f, 35}, Shot{Post::Cylinder, 0.21f, 35},
                                           Shot{Post::Capsule, 0.0f, 35}, Shot{Post::Capsule, 0.15f, 35},
                                           Shot{Post::Capsule, 0.21f, 35}, Shot{Post::Box, 0.0f, 35},
                                           Shot{Post::Box, 0.2f, 35}, Shot{Post::Cylinder, 0.12f, 20},
                                           Shot{Post::Cylinder, 0.2f, 12}));

TEST_F(PhysicsTest, AFastBallStopsAtAThinBoardAndRebounds) {
  // A net board 2 cm thick, struck square at 35 m/s.
  GameObject* net = box({0, 1, 2}, {4, 2, 0.02f}, "Net");
  net->getComponent<BoxCollider>()->setMaterial(kFrame);
  Rigidbody* rb = ball({0, 1, -5});
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 35});
  for (int i = 0; i < 60; ++i) {
    steps(1);
    ASSERT_LT(rb->position().z, 2.0f - 0.01f - kBallRadius + 0.01f) << "step " << i;
  }
  EXPECT_LT(rb->velocity().z, -10.0f);
}

}  // namespace
}  // namespace tc::test
