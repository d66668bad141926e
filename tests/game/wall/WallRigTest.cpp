// The wall players as the match scenes build them: their bodies, materials and
// colliders, and a ball that meets them.
#include <cmath>
#include <string>

#include "game/wall/Wall.h"
#include "platform/assets/Assets.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/Rigs.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Loads a scene in which scenes::buildWall makes the wall, then checks what came out: the hidden
// pool, the meshes, the materials and how a ball collides with the players. SetUp creates the two
// posts before the wall is built, loads the scene, runs one frame and takes the wall from
// Wall::share. Mesh and material tests read the pool as it wakes, while the collision test has to
// show a line-up first. Physics is one shared instance, so it is reset and added before each test
// and taken out afterwards.
class WallRigTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
    tc::PhysicsSystem::instance().reset();
    tc::Engine::get().addSystem(&tc::PhysicsSystem::instance());
    tc::Engine::get().registerScene("WallRig", [] {
      for (float x : {-3.72f, 3.72f}) {
        auto* post = tc::GameObject::create(x < 0 ? "PostLeft" : "PostRight");
        post->transform().setPosition({x, 1.25f, 0});
      }
      scenes::MatchSet set;
      scenes::buildWall(set, {});
    });
    tc::Engine::get().loadSceneNow("WallRig");
    frames(1);
    wall = Wall::share.get();
  }
  void TearDown() override {
    GameTest::TearDown();
    tc::Engine::get().removeSystem(&tc::PhysicsSystem::instance());
  }

  Wall* wall = nullptr;
};

TEST_F(WallRigTest, APoolOfEightHiddenPlayersTaggedWallWithBothPosts) {
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->_bodiesEditor.size(), 8u);
  EXPECT_EQ(wall->_renderers.size(), 8u);
  EXPECT_TRUE(wall->_poleLeft && wall->_poleLeft->name() == "PostLeft");
  EXPECT_TRUE(wall->_poleRight && wall->_poleRight->name() == "PostRight");
  for (auto& p : wall->_bodiesEditor) {
    EXPECT_EQ(p->tag(), "Wall");
    EXPECT_FALSE(p->activeSelf());
    EXPECT_FALSE(p->getComponents<tc::Collider>().empty());
  }
}

TEST_F(WallRigTest, PlayersAreLowPolyAndAboutOneEightyFiveTall) {
  for (auto& r : wall->_renderers) {
    ASSERT_TRUE(r->mesh);
    const tc::Bounds b = r->mesh->bounds();
    EXPECT_NEAR(b.min.y, 0, 0.01f);  // standing on the ground
    EXPECT_NEAR(b.max.y, 1.85f, 0.03f);
    EXPECT_LT(b.size().x, 0.5f);  // fits the half-metre spacing of the line
    EXPECT_LT(r->mesh->triangleCount(), 1000u);
    EXPECT_TRUE(r->castShadows);
  }
}

TEST_F(WallRigTest, NumbersOnBackAndFrontAndTheKitOnTheBody) {
  for (auto& r : wall->_renderers) {
    const auto& m = r->sharedMaterials();
    // Slots 0 and 1 hold the back and front numbers and slot 2 the kit. The submeshes follow the
    // same order, which the z check below relies on.
    ASSERT_GE(m.size(), 3u);
    ASSERT_GE(r->mesh->submeshCount(), 3u);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(m[size_t(i)]->mainTexture);
      EXPECT_EQ(m[size_t(i)]->mainTexture->path().rfind("Numbers/number", 0), 0u);
      EXPECT_TRUE(m[size_t(i)]->transparent());  // digits on a clear ground
    }
    ASSERT_TRUE(m[2]->mainTexture);
    EXPECT_EQ(m[2]->mainTexture->path(), "Uniform/UniformFootball_Spain");
    EXPECT_EQ(m[2]->shader(), "Diffuse");

    // Facing the kicker (-z): the back number behind the body, the front one before it.
    auto zRange = [&](size_t submesh) {
      const tc::Mesh::Submesh s = r->mesh->submesh(submesh);
      // Starts inside out, so the first vertex sets both ends; x then holds the smallest z and y
      // the largest.
      glm::vec2 z(1e9f, -1e9f);
      for (uint32_t i = s.firstIndex; i < s.firstIndex + s.indexCount; ++i) {
        const float v = r->mesh->positions[r->mesh->indices[i]].z;
        z = {std::min(z.x, v), std::max(z.y, v)};
      }
      return z;
    };
    // The edge nearest the body is tested, so the whole of each number has to lie more than 8 cm
    // from the mesh's z = 0 plane.
    EXPECT_GT(zRange(0).x, 0.08f);
    EXPECT_LT(zRange(1).y, -0.08f);
  }
}

TEST_F(WallRigTest, TheKitWrapsTheBodyShirtAboveShortsAboveSocks) {
  const tc::Mesh& mesh = *wall->_renderers[0]->mesh;
  const tc::Mesh::Submesh kit = mesh.submesh(2);
  // Texture v is checked against height on the body; heights from 0.55 to 0.7 and from 0.85 to 1.0
  // are not checked.
  for (uint32_t i = kit.firstIndex; i < kit.firstIndex + kit.indexCount; ++i) {
    const uint32_t v = mesh.indices[i];
    const float y = mesh.positions[v].y, tv = mesh.uvs[v].y;
    if (y > 1.0f) {
      EXPECT_GT(tv, 0.4f) << "shirt at " << y;
    } else if (y < 0.55f) {
      EXPECT_LT(tv, 0.15f) << "socks at " << y;
    } else if (y > 0.7f && y < 0.85f) {
      EXPECT_TRUE(tv > 0.15f && tv < 0.4f) << "shorts at " << y;
    }
  }
}

// A ball fired at a shown player from the kicker's side meets a collider tagged "Wall".
class BallProbe : public tc::Component {
 public:
  std::vector<std::string> tags;

 protected:
  void onCollisionEnter(const tc::Collision& c) override { tags.push_back(c.tag); }
};

TEST_F(WallRigTest, TheBallMeetsTheWallFromShinToHeadAndBetweenPlayers) {
  // Without the flag setWall would hide the players and the shots would meet nothing.
  wall->setIsWall(true);
  const glm::vec3 ballSpot(0, 0.16f, -20);
  wall->setWall(ballSpot);
  frames(1);
  // The line stands at z = -11 and each ball starts at -14. At 20 m/s it gets there in about 0.15
  // s, so in 0.4 s an unhindered ball would end near z = -6.
  const float wallZ = ballSpot.z + 9;
  // A ball straight in front of goal gets six players, so index 2 has a neighbour on both sides.
  // Adding 0.25, half the 0.5 m spacing, aims between two of them.
  const float x0 = wall->_bodies[2]->transform().position().x;
  const struct {
    float x, y;
  } shots[] = {{x0, 1.75f}, {x0, 0.3f}, {x0, 0.9f}, {x0, 1.3f}, {x0 + 0.25f, 1.2f}, {x0 + 0.25f, 0.5f}};
  for (const auto& s : shots) {
    auto* ball = tc::GameObject::create("Ball");
    ball->setTag("Ball");
    ball->transform().setPosition({s.x, s.y, wallZ - 3});
    auto* body = ball->addComponent<tc::Rigidbody>();
    body->setMass(0.43f);
    body->setUseGravity(false);
    ball->addComponent<tc::SphereCollider>(0.16f);
    auto* probe = ball->addComponent<BallProbe>();
    body->setVelocity({0, 0, 20});
    seconds(0.4);
    // One contact a collider met; between two players, one on each.
    EXPECT_FALSE(probe->tags.empty()) << "at x " << s.x << " y " << s.y;
    for (const std::string& tag : probe->tags) EXPECT_EQ(tag, "Wall");
    EXPECT_LT(ball->transform().position().z, wallZ) << "through at x " << s.x << " y " << s.y;
    tc::destroy(ball);
    frames(1);
  }
}

TEST_F(WallRigTest, AHiddenWallLetsTheBallThrough) {
  auto* ball = tc::GameObject::create("Ball");
  // The ball starts 3 m in front of a player that is still hidden and flies 8 m in 0.4 s. It goes
  // well past the player, so an empty tag list means no contact and not a short shot.
  ball->transform().setPosition(wall->_bodiesEditor[0]->transform().position() + glm::vec3(0, 1.2f, -3));
  auto* body = ball->addComponent<tc::Rigidbody>();
  body->setUseGravity(false);
  ball->addComponent<tc::SphereCollider>(0.16f);
  auto* probe = ball->addComponent<BallProbe>();
  body->setVelocity({0, 0, 20});
  seconds(0.4);
  EXPECT_TRUE(probe->tags.empty());
}

}  // namespace
}  // namespace game::test
