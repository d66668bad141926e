#pragma once
// A fresh engine and physics world per test, 125 steps per second, and the
// small scene pieces the tests build from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/Physics.h"

namespace tc::test {

constexpr float kStep = 0.008f;       // seconds per physics step
constexpr float kBallRadius = 0.16f;  // metres
constexpr float kBallMass = 0.43f;    // kilograms
constexpr float kPostRadius = 0.06f;  // metres
// Surfaces of the kind a match uses (the game's own live in src/scenes).
constexpr PhysicsMaterial kBallSurface{0.85f, 0.5f, 0.0f, 0.0f};
constexpr PhysicsMaterial kTurf{0.75f, 1.0f, 0.025f, 0.01f};
constexpr PhysicsMaterial kFrame{0.8f, 0.5f, 0.0f, 0.0f};
constexpr PhysicsMaterial kBody{0.4f, 0.8f, 0.0f, 0.0f};
constexpr float kBallDrag = 0.1f;  // per second

// Keeps every collision it hears of.
class CollisionLog : public Component {
 public:
  std::vector<Collision> hits;
  int countWithTag(const std::string& tag) const {
    int n = 0;
    for (const auto& h : hits) n += h.tag == tag;
    return n;
  }
  void onCollisionEnter(const Collision& c) override { hits.push_back(c); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh();
    PhysicsSystem::instance().reset();
    Engine::get().addSystem(&PhysicsSystem::instance());
  }
  // An empty scene again (between the rows of a table); the engine resets its clocks too.
  void fresh() {
    Engine::get().reset();
    Time::setFixedDeltaTime(kStep);
  }
  void TearDown() override {
    Engine::get().reset();
    Engine::get().removeSystem(&PhysicsSystem::instance());
    PhysicsSystem::instance().reset();
  }

  // One frame of exactly one physics step.
  void steps(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(kStep);
  }

  // A football: sphere, 0.43 kg, the football material, drag off unless asked.
  Rigidbody* ball(const glm::vec3& at, float drag = 0.0f) {
    GameObject* go = GameObject::create("Ball");
    go->setTag("Ball");
    go->transform().setPosition(at);
    auto* col = go->addComponent<SphereCollider>(kBallRadius);
    col->setMaterial(kBallSurface);
    auto* rb = go->addComponent<Rigidbody>();
    rb->setMass(kBallMass);
    rb->setDrag(drag);
    rb->setAngularDrag(0);
    return rb;
  }

  GameObject* ground(const PhysicsMaterial& m = kTurf) {
    GameObject* go = GameObject::create("Ground");
    go->setTag("Ground");
    go->addComponent<PlaneCollider>()->setMaterial(m);
    return go;
  }

  GameObject* box(const glm::vec3& at, const glm::vec3& size, const std::string& tag = "Wall") {
    GameObject* go = GameObject::create(tag);
    go->setTag(tag);
    go->transform().setPosition(at);
    go->addComponent<BoxCollider>(size);
    return go;
  }
};

}  // namespace tc::test
