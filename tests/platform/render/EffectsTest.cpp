// Trails, particles, the light and the fog and sky settings: their CPU side.
#include <algorithm>
#include <cmath>
#include <set>

#include "RenderFixture.h"

namespace tc::test {
namespace {

class TrailTest : public RenderTest {
 protected:
  TrailRenderer* makeTrail(float time) {
    mover = GameObject::create("Ball");
    auto* t = mover->addComponent<TrailRenderer>();
    t->time = time;
    t->minVertexDistance = 0.05f;
    return t;
  }
  // One frame of 1/60 s with the object at x.
  void stepTo(float x) {
    mover->transform().setPosition({x, 0, 0});
    frames(1);
  }
  GameObject* mover = nullptr;
};

TEST_F(TrailTest, RecordsMovementAndForgetsPointsOlderThanItsTime) {
  TrailRenderer* t = makeTrail(0.5f);
  for (int i = 0; i < 60; ++i) stepTo(0.1f * float(i));  // one second at 6 m/s
  // Only the last half second is kept: 30 frames' worth, give or take one at the edge.
  EXPECT_NEAR(double(t->points().size()), 30, 1);
  EXPECT_NEAR(t->points().back().position.x, 5.9f, 1e-5f);
  for (const auto& p : t->points()) EXPECT_LE(Time::time() - p.time, 0.5 + 1e-6);
  // Standing still adds nothing; the old points age out, leaving at most a fresh
  // one at the object (a single point draws nothing).
  for (int i = 0; i < 40; ++i) stepTo(5.9f);
  ASSERT_EQ(t->points().size(), 1u);
  EXPECT_LE(Time::time() - t->points()[0].time, 0.5);
}

TEST_F(TrailTest, SmallMovesUnderTheMinimumDistanceAddNoPoint) {
  TrailRenderer* t = makeTrail(5);
  stepTo(0);
  stepTo(0.01f);
  stepTo(0.02f);
  EXPECT_EQ(t->points().size(), 1u);
  stepTo(0.2f);
  EXPECT_EQ(t->points().size(), 2u);
}

TEST_F(TrailTest, TimeZeroClearAndEmittingControlThePoints) {
  TrailRenderer* t = makeTrail(1);
  for (int i = 0; i < 10; ++i) stepTo(float(i));
  ASSERT_EQ(t->points().size(), 10u);
  t->time = 0;  // keeps none
  stepTo(10);
  EXPECT_TRUE(t->points().empty());
  t->time = 1;
  for (int i = 0; i < 5; ++i) stepTo(20 + float(i));
  EXPECT_EQ(t->points().size(), 5u);
  t->clear();
  EXPECT_TRUE(t->points().empty());
  // Not emitting: nothing new, though what is there still ages.
  stepTo(30);
  t->emitting = false;
  stepTo(31);
  stepTo(32);
  EXPECT_EQ(t->points().size(), 1u);
  // Switched off and on: the trail starts afresh at the object.
  t->emitting = true;
  stepTo(33);
  t->setEnabled(false);
  t->setEnabled(true);
  EXPECT_TRUE(t->points().empty());
}

TEST_F(TrailTest, RibbonFacesTheCameraAndTapersFromTheHead) {
  TrailRenderer* t = makeTrail(10);
  t->startWidth = 0.4f;
  t->endWidth = 0.0f;
  t->startColor = {1, 0, 0, 1};
  t->endColor = {0, 0, 1, 0};
  for (int i = 0; i <= 4; ++i) stepTo(float(i));
  std::vector<glm::vec3> pos;
  std::vector<glm::vec4> col;
  std::vector<glm::vec2> uv;
  const glm::vec3 eye(2, 0, -10);
  t->buildRibbon(eye, mover->transform().position(), pos, col, uv);
  ASSERT_EQ(pos.size(), 4u * 6u);  // four segments, two triangles each
  ASSERT_EQ(col.size(), pos.size());
  ASSERT_EQ(uv.size(), pos.size());
  // Along x and seen from -z, the ribbon spreads along y: it faces the camera.
  for (const glm::vec3& p : pos) EXPECT_NEAR(p.z, 0, 1e-5f);
  // The newest point is the widest and reddest; the ages set width and colour.
  float headHalfWidth = 0;
  for (size_t i = 0; i < pos.size(); ++i)
    if (std::abs(pos[i].x - 4) < 1e-4f) {
      headHalfWidth = std::max(headHalfWidth, std::abs(pos[i].y));
      EXPECT_GT(col[i].r, 0.9f);
      EXPECT_NEAR(uv[i].x, 1, 1e-5f);
    }
  EXPECT_NEAR(headHalfWidth, 0.2f, 0.01f);
  for (size_t i = 0; i < pos.size(); ++i)
    if (std::abs(pos[i].x) < 1e-4f) {
      EXPECT_LT(std::abs(pos[i].y), headHalfWidth);
      EXPECT_LT(col[i].a, 1);
    }
  // Empty or timeless trails give nothing.
  t->clear();
  pos.clear();
  t->buildRibbon(eye, {0, 0, 0}, pos, col, uv);
  EXPECT_TRUE(pos.empty());
}

TEST_F(RenderTest, ParticlesFlyWithinTheConeFallAndDie) {
  auto* go = GameObject::create("Sparks");
  go->transform().setPosition({0, 1, 0});
  go->transform().setEulerAngles({-90, 0, 0});  // forward is up
  auto* e = go->addComponent<ParticleEmitter>();
  e->spread = 20;
  e->startSpeed = 10;
  e->speedRandom = 0;
  e->lifetime = 1;
  e->lifetimeRandom = 0;
  e->atlasTiles = {4, 4};
  e->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  e->emit(200);
  ASSERT_EQ(e->particleCount(), 200u);
  std::set<int> tiles;
  for (const auto& p : e->particles()) {
    const glm::vec3 dir = glm::normalize(p.velocity);
    EXPECT_LE(std::acos(std::clamp(dir.y, -1.0f, 1.0f)), glm::radians(20.0f) + 1e-4f);
    EXPECT_NEAR(glm::length(p.velocity), 10, 1e-3f);
    EXPECT_TRUE(p.color == glm::vec4(1, 0, 0, 1) || p.color == glm::vec4(0, 1, 0, 1));
    EXPECT_GE(p.tile, 0);
    EXPECT_LT(p.tile, 16);
    tiles.insert(p.tile);
  }
  EXPECT_GT(tiles.size(), 8u);  // picked at random across the atlas
  // Gravity: after 0.5 s a particle thrown straight up at 10 m/s is 3.77 m higher.
  e->clear();
  e->spread = 0;
  e->emit(1);
  for (int i = 0; i < 50; ++i) e->simulate(0.01f);
  EXPECT_NEAR(e->particles()[0].position.y, 1 + 10 * 0.5f - 0.5f * 9.81f * 0.25f, 0.05f);
  // Past their lifetime they are gone; the engine's update runs on game time.
  frames(31);
  EXPECT_EQ(e->particleCount(), 0u);
}

TEST_F(RenderTest, ParticlesKeepToTheCapEmitByRateAndRepeatForASeed) {
  auto* e = GameObject::create("Confetti")->addComponent<ParticleEmitter>();
  e->maxParticles = 50;
  e->emit(80);
  EXPECT_EQ(e->particleCount(), 50u);
  e->clear();
  e->emissionRate = 100;  // per second
  e->simulate(0.25f);
  EXPECT_EQ(e->particleCount(), 25u);
  e->emissionRate = 0;
  // Time scale 0 freezes them.
  const glm::vec3 before = e->particles()[0].position;
  Time::setTimeScale(0);
  frames(5);
  EXPECT_EQ(e->particles()[0].position, before);
  Time::setTimeScale(1);
  // Its own random stream: the same seed gives the same burst, the game's draws stay put.
  auto burst = [&] {
    e->clear();
    e->seed(7);
    e->emit(5);
    return e->particles();
  };
  Random::seed(3);
  const float gameDraw = Random::value();
  Random::seed(3);
  const auto a = burst();
  EXPECT_EQ(Random::value(), gameDraw);
  const auto b = burst();
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].velocity, b[i].velocity);
}

TEST_F(RenderTest, LightShinesAlongItsForwardAndTheFirstEnabledIsMain) {
  EXPECT_EQ(Light::main(), nullptr);
  auto* a = GameObject::create("a")->addComponent<Light>();
  auto* b = GameObject::create("b")->addComponent<Light>();
  EXPECT_EQ(Light::main(), a);
  a->setEnabled(false);
  EXPECT_EQ(Light::main(), b);
  b->transform().setEulerAngles({90, 0, 0});
  expectNear(b->direction(), {0, -1, 0});
}

TEST_F(RenderTest, FogAmountFollowsItsMode) {
  EXPECT_EQ(RenderSettings::fogFactor(1000), 0);  // off by default
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 10;
  RenderSettings::fogEndDistance = 110;
  RenderSettings::fogDensity = 0.02f;
  const struct {
    FogMode mode;
    float distance, want;
  } cases[] = {
      {FogMode::Linear, 0, 0},
      {FogMode::Linear, 10, 0},
      {FogMode::Linear, 60, 0.5f},
      {FogMode::Linear, 500, 1},
      {FogMode::Exponential, 0, 0},
      {FogMode::Exponential, 50, 1 - std::exp(-1.0f)},
      {FogMode::ExponentialSquared, 50, 1 - std::exp(-1.0f)},
      {FogMode::ExponentialSquared, 25, 1 - std::exp(-0.25f)},
      {FogMode::ExponentialSquared, 200, 1 - std::exp(-16.0f)},
  };
  for (const auto& c : cases) {
    RenderSettings::fogMode = c.mode;
    EXPECT_NEAR(RenderSettings::fogFactor(c.distance), c.want, 1e-5f) << int(c.mode) << " at " << c.distance;
  }
  RenderSettings::reset();
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogMode, RenderDefaults{}.fogMode);
}

TEST_F(RenderTest, SkyIsSolidOrAGradientThroughTheHorizon) {
  RenderSettings::skyTopColor = {0, 0, 1};
  RenderSettings::skyHorizonColor = {1, 1, 1};
  RenderSettings::skyBottomColor = {0, 0, 0};
  RenderSettings::skyMode = SkyMode::Gradient;
  expectNear(RenderSettings::skyColorAt({0, 1, 0}), {0, 0, 1});
  expectNear(RenderSettings::skyColorAt({1, 0, 0}), {1, 1, 1});
  expectNear(RenderSettings::skyColorAt({0, -5, 0}), {0, 0, 0});
  const glm::vec3 up45 = RenderSettings::skyColorAt({0, 1, 1});
  EXPECT_LT(up45.r, 1);
  EXPECT_GT(up45.r, 0);
  RenderSettings::skyMode = SkyMode::SolidColor;
  RenderSettings::skyColor = {0.1f, 0.2f, 0.3f};
  expectNear(RenderSettings::skyColorAt({0, 1, 0}), {0.1f, 0.2f, 0.3f});
  expectNear(RenderSettings::skyColorAt({0, -1, 0}), {0.1f, 0.2f, 0.3f});
}

// ---- LookAtFollower ----------------------------------------------------------------

class FollowerTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    cam = GameObject::create("Main Camera");
    cam->transform().setPosition({0, 2, -20});
    follower = cam->addComponent<LookAtFollower>();
    ball = GameObject::create("Ball");
    ball->transform().setPosition({5, 0.16f, -10});
  }
  float angleToBall() const {
    const glm::vec3 to = glm::normalize(ball->transform().position() - cam->transform().position());
    return std::acos(std::clamp(glm::dot(to, cam->transform().forward()), -1.0f, 1.0f));
  }
  GameObject *cam = nullptr, *ball = nullptr;
  LookAtFollower* follower = nullptr;
};

TEST_F(FollowerTest, SmoothFollowConvergesOnTheTargetAtItsDamping) {
  EXPECT_EQ(follower->damping, 6);
  EXPECT_TRUE(follower->smooth);
  follower->target = ball;
  const float start = angleToBall();
  frames(1);
  const float afterOne = angleToBall();
  // One slerp step of dt x damping = 0.1 of the way.
  EXPECT_NEAR(afterOne, start * 0.9f, start * 0.01f);
  frames(60);
  EXPECT_LT(angleToBall(), 1e-3f);
  // It keeps up with a moving target, and the camera stays upright.
  for (int i = 0; i < 120; ++i) {
    ball->transform().setPosition({5 - 0.05f * float(i), 0.16f + 0.02f * float(i), -10 + 0.1f * float(i)});
    frames(1);
  }
  frames(60);
  EXPECT_LT(angleToBall(), 1e-3f);
  EXPECT_NEAR(cam->transform().right().y, 0, 1e-4f);
  // Its position is not its business.
  expectNear(cam->transform().position(), {0, 2, -20});
}

TEST_F(FollowerTest, HardFollowLooksAtOnceAndNoTargetIsIdle) {
  follower->smooth = false;
  frames(3);  // no target: the rotation stays
  expectNear(cam->transform().forward(), {0, 0, 1});
  follower->target = ball;
  frames(1);
  EXPECT_LT(angleToBall(), 1e-4f);
  const glm::quat held = cam->transform().rotation();
  destroy(ball);
  frames(2);  // the target is gone: the reference reads null and the camera holds
  EXPECT_FALSE(follower->target);
  EXPECT_NEAR(std::abs(glm::dot(cam->transform().rotation(), held)), 1, 1e-6f);
}

TEST_F(FollowerTest, LookRotationMatchesTransformLookAt) {
  const glm::vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 1}, {-3, 2, -1}, {0, 1, 0}};
  for (const glm::vec3& d : dirs) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
    const glm::quat q = lookRotation(d);
    expectNear(q * glm::vec3(0, 0, 1), glm::normalize(d));
    if (std::abs(d.y) < glm::length(d) * 0.99f) {
      cam->transform().lookAt(cam->transform().position() + d);
      EXPECT_NEAR(std::abs(glm::dot(q, cam->transform().rotation())), 1, 1e-5f);
    }
  }
}

}  // namespace
}  // namespace tc::test
