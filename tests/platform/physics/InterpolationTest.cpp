#include <cmath>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

// Reads what the renderer would draw, in the render phase after physics.
struct DrawSpy : System {
  Transform* watched = nullptr;
  glm::vec3 drawn{0};
  void render() override { drawn = glm::vec3(watched->renderMatrix()[3]); }
};

class InterpolationTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Engine::get().addSystem(&spy);
  }
  void TearDown() override {
    Engine::get().removeSystem(&spy);
    PhysicsTest::TearDown();
  }
  DrawSpy spy;
};

TEST_F(InterpolationTest, DrawnPoseSitsBetweenTheLastTwoStepsByTheStepFraction) {
  Rigidbody* rb = ball({0, 5, 0});
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 10});  // 8 cm a step
  spy.watched = &rb->transform();
  steps(3);
  const float before = rb->position().z;
  // Frames a quarter step long: the drawn ball glides a quarter step at a time,
  // one step behind the simulation.
  struct Frame {
    float alpha;  // fraction of a step after the frame
    bool stepped;
  };
  const Frame frames[] = {{0.25f, false}, {0.5f, false}, {0.75f, false}, {0.0f, true}, {0.25f, false}};
  float prev = before - 10 * kStep, cur = before;
  for (const Frame& f : frames) {
    Engine::get().frame(kStep / 4);
    if (f.stepped) {
      prev = cur;
      cur = rb->position().z;
      EXPECT_NEAR(cur - prev, 10 * kStep, 1e-4f);
    }
    EXPECT_NEAR(Engine::get().fixedStepAlpha(), f.alpha, 1e-4f);
    EXPECT_NEAR(spy.drawn.z, prev + (cur - prev) * f.alpha, 1e-4f) << f.alpha;
    EXPECT_GE(spy.drawn.z, prev - 1e-5f);
    EXPECT_LE(spy.drawn.z, cur + 1e-5f);
    // The override lasts for the frame's drawing only.
    EXPECT_NEAR(rb->transform().renderMatrix()[3].z, rb->transform().position().z, 1e-5f);
  }
  // Children are drawn with their interpolated parent.
  GameObject* mesh = GameObject::create("Mesh", &rb->gameObject());
  mesh->transform().setLocalPosition({0, 1, 0});
  spy.watched = &mesh->transform();
  Engine::get().frame(kStep / 4);
  EXPECT_NEAR(spy.drawn.z, prev + (cur - prev) * 0.5f, 1e-4f);
  EXPECT_NEAR(spy.drawn.y, 6.0f, 1e-4f);
}

TEST_F(InterpolationTest, NoOverrideWhenOffOrAfterTheGameMovedTheBody) {
  Rigidbody* rb = ball({0, 5, 0});
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 10});
  spy.watched = &rb->transform();
  steps(2);
  rb->setInterpolate(false);
  Engine::get().frame(kStep / 2);
  EXPECT_NEAR(spy.drawn.z, rb->position().z, 1e-5f);

  // Moved by game code after the step: drawn where it was put.
  rb->setInterpolate(true);
  struct Mover : Component {
    void update() override { transform().setPosition({7, 5, 0}); }
  };
  auto* m = rb->gameObject().addComponent<Mover>();
  Engine::get().frame(kStep);
  EXPECT_NEAR(glm::length(spy.drawn - glm::vec3(7, 5, 0)), 0, 1e-5f);
  destroy(m);
  // A teleport draws no glide from the old place to the new one.
  Engine::get().frame(kStep / 2);
  EXPECT_NEAR(spy.drawn.x, 7.0f, 1e-4f);
}

TEST_F(InterpolationTest, RotationIsInterpolatedToo) {
  Rigidbody* rb = ball({0, 5, 0});
  rb->setUseGravity(false);
  rb->setAngularVelocity({0, 10, 0});  // 0.08 rad a step
  spy.watched = &rb->transform();
  struct AngleSpy : System {
    Transform* t = nullptr;
    float yaw = 0;
    void render() override {
      const glm::mat4 m = t->renderMatrix();
      yaw = std::atan2(m[2][0], m[2][2]);
    }
  } angles;
  angles.t = &rb->transform();
  Engine::get().addSystem(&angles);
  steps(2);
  const glm::quat cur = rb->rotation();
  Engine::get().frame(kStep / 2);
  Engine::get().removeSystem(&angles);
  const float curYaw = std::atan2((cur * glm::vec3(0, 0, 1)).x, (cur * glm::vec3(0, 0, 1)).z);
  EXPECT_NEAR(angles.yaw, curYaw - 0.04f, 2e-3f);
}

}  // namespace
}  // namespace tc::test
