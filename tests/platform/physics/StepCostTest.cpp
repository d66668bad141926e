// The cost of one physics step in a free-kick scene. Measured, never asserted:
// run it by hand with
//   build-phys/tests/test_physics --gtest_also_run_disabled_tests --gtest_filter='*StepCost*'
#include <chrono>
#include <cmath>
#include <cstdio>

#include "PhysicsFixture.h"

namespace tc::test {
namespace {

// Moves its object on a small loop every fixed step, like an animated bone.
class Swing : public Component {
 public:
  glm::vec3 home{0};
  float phase = 0;

 protected:
  // Works from home and the phase rather than from the last position, so errors can't build up.
  // The phase grows 3 radians per second of game time, so one loop takes about 2.1 s.
  void fixedUpdate() override {
    phase += kStep * 3;
    transform().setPosition(home + glm::vec3(0.3f * std::sin(phase), 0.2f * std::cos(phase), 0));
    transform().setRotation(glm::angleAxis(0.5f * std::sin(phase), glm::vec3(0, 0, 1)));
  }
};

TEST_F(PhysicsTest, DISABLED_StepCostOfAFreeKickScene) {
  ground();
  const float postX = 3.72f;
  auto pole = [](glm::vec3 at, int axis, float length) {
    GameObject* p = GameObject::create("Pole");
    p->setTag("Obstacle");
    p->transform().setPosition(at);
    p->addComponent<CylinderCollider>(kPostRadius, length, axis)->setMaterial(kFrame);
  };
  pole({-postX, 1.25f, 0}, 1, 2.56f);
  pole({postX, 1.25f, 0}, 1, 2.56f);
  // With a post radius of 0.06 m, 2 * 3.72 + 2 * 0.06 = 7.56, so the bar ends flush with the outer
  // sides of the posts.
  pole({0, 2.5f, 0}, 0, 7.56f);
  box({0, 1.25f, 2.05f}, {7.44f, 2.5f, 0.1f}, "Net");
  box({0, 2.55f, 1}, {7.44f, 0.1f, 2}, "Net");
  box({-postX - 0.05f, 1.25f, 1}, {0.1f, 2.5f, 2}, "Net");
  box({postX + 0.05f, 1.25f, 1}, {0.1f, 2.5f, 2}, "Net");
  GameObject* aim = box({0, 12.5f, 0}, {80, 25, 0.1f}, "Aim");
  aim->getComponent<BoxCollider>()->setLayer(9);
  // The board lies across the ball's path at z = 0; with this pair left on, it would stop anything
  // on layer 0.
  Physics::setLayerCollision(0, 9, false);
  // The keeper: 16 bones, and 4 more limbs, animated every step.
  for (int i = 0; i < 20; ++i) {
    GameObject* bone = GameObject::create("Bone");
    bone->setTag("Player");
    auto* s = bone->addComponent<Swing>();
    s->home = {-1.0f + 0.1f * i, 0.2f + 0.08f * i, -0.5f};
    // Staggered phases keep the bones from moving in unison.
    s->phase = 0.3f * i;
    bone->transform().setPosition(s->home);
    bone->addComponent<CapsuleCollider>(0.08f, 0.4f, 1)->setMaterial(kBody);
  }
  // The wall: 8 players standing still.
  for (int i = 0; i < 8; ++i) {
    GameObject* p = box({-1.75f + 0.5f * i, 0.925f, -9.15f}, glm::vec3(1), "Wall");
    // The helper's box gives way to a capsule, centred at half its 1.85 m height so that it stands
    // on y = 0.
    destroy(p->getComponent<BoxCollider>());
    p->addComponent<CapsuleCollider>(0.22f, 1.85f, 1)->setMaterial(kBody);
  }
  Rigidbody* rb = ball({0, kBallRadius, -20});
  rb->setDrag(kBallDrag);
  // One untimed step lets the new scene settle in before any clock runs.
  steps(1);

  // Clocks on either side of the physics system time its step inside real frames.
  using Clock = std::chrono::steady_clock;
  // Two of these share one start time and one total: the first writes the start, the second adds
  // the time elapsed since.
  struct Stopwatch : System {
    Clock::time_point* start;
    Clock::duration* total;
    bool stops;
    void physicsStep(float) override {
      if (stops)
        *total += Clock::now() - *start;
      else
        *start = Clock::now();
    }
  };
  Clock::time_point started;
  Clock::duration inPhysics{0}, inFrames{0};
  Stopwatch before, after;
  before.start = after.start = &started;
  before.total = after.total = &inPhysics;
  before.stops = false;
  after.stops = true;
  auto& sys = PhysicsSystem::instance();
  // Physics is taken out and put back so that it sits between the two watches; the timing depends
  // on systems stepping in the order they were added.
  Engine::get().removeSystem(&sys);
  Engine::get().addSystem(&before);
  Engine::get().addSystem(&sys);
  Engine::get().addSystem(&after);

  const int kicks = 20, stepsPerKick = 500;  // 4 s of game time each
  for (int k = 0; k < kicks; ++k) {
    rb->setPosition({0.1f * (k % 7) - 0.3f, kBallRadius, -20});
    // The remainders by 5 and 4 repeat together only after 20 kicks, so no two kicks share a
    // velocity. Kick 8 gets x = 0.3 and y = 5.0.
    rb->setVelocity({0.3f * (k % 5) - 0.6f, 5.0f + 0.2f * (k % 4), 25});
    rb->setAngularVelocity({0, 0, 0});
    for (int i = 0; i < stepsPerKick; ++i) {
      const auto a = Clock::now();
      Engine::get().frame(kStep);
      inFrames += Clock::now() - a;
    }
  }
  // The watches are locals, so the engine must let go of them before the test returns.
  Engine::get().removeSystem(&before);
  Engine::get().removeSystem(&after);
  const double n = kicks * stepsPerKick;
  const double frameUs = std::chrono::duration<double, std::micro>(inFrames).count() / n;
  const double stepUs = std::chrono::duration<double, std::micro>(inPhysics).count() / n;
  std::printf("bodies %zu: %.2f us per physics step, %.2f us per one-step frame with 20 animated bones\n",
              sys.bodyCount(), stepUs, frameUs);
  // At 20 us per frame this gives 10 ms and 400x.
  std::printf("a 4 s kick (500 steps) takes %.2f ms: %.0fx real time\n", frameUs * 500 / 1000, 4.0e6 / (frameUs * 500));
}

}  // namespace
}  // namespace tc::test
