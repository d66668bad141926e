/*
 * Drives Wall directly: how many players it lines up, where they stand, how it draws them from the
 * hidden pool, and how it sets their kit, numbers and transparency. The fixture builds a scene of
 * eight box players and two posts and wires them into the wall's lists. Its own `players` and
 * `renderers` stay complete while setWall moves players between _bodiesEditor, the pool, and
 * _bodies, the line-up. A test that wants a line-up must call setIsWall(true) before setWall; the
 * material tests need neither call.
 */
#include "game/wall/Wall.h"

#include <cmath>
#include <set>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/render/Render.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

constexpr float kDeg = 0.017453292f;

// A ball `distance` metres from the goal centre at `angle` degrees from straight
// on: positive on the -x side, as the wall measures it.
glm::vec3 ballAt(float angle, float distance = 22) {
  return {-distance * std::sin(angle * kDeg), 0.16f, -distance * std::cos(angle * kDeg)};
}

// A wall of eight bare players (each with one renderer of three materials) and
// the two posts of the match goal.
class WallTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
    tc::Random::seed(11);
    // Built like a scene, so the wall is wired before it wakes.
    tc::Engine::get().registerScene("WallTest", [this] {
      postLeft = post("PostLeft", -3.72f);
      postRight = post("PostRight", 3.72f);
      auto* root = tc::GameObject::create("Wall");
      // The scene function fills these lists itself, so they are emptied first; a second load
      // would otherwise append eight more to the old ones.
      players.clear();
      renderers.clear();
      for (int i = 0; i < 8; ++i) {
        auto* p = tc::GameObject::create("Player" + std::to_string(i), root);
        auto* r = p->addComponent<tc::MeshRenderer>();
        r->mesh = tc::Mesh::box({0.4f, 1.85f, 0.3f});
        r->setSharedMaterials({tc::Material::create("Transparent/Diffuse", {1, 1, 1, 1}),
                               tc::Material::create("Transparent/Diffuse", {1, 1, 1, 1}),
                               tc::Material::create("Diffuse", {0.8f, 0.2f, 0.1f, 1})});
        players.push_back(p);
        renderers.push_back(r);
      }
      wall = root->addComponent<Wall>();
      wall->_bodiesEditor = players;
      wall->_renderers = renderers;
      wall->_poleLeft = postLeft;
      wall->_poleRight = postRight;
    });
    tc::Engine::get().loadSceneNow("WallTest");
    frames(1);
  }

  static tc::GameObject* post(const char* name, float x) {
    auto* p = tc::GameObject::create(name);
    p->transform().setPosition({x, 1.25f, 0});
    return p;
  }
  int shown() const {
    int n = 0;
    for (auto& p : players) n += p->activeSelf() ? 1 : 0;
    return n;
  }
  // Where the line from the ball to the post crosses z = ball.z + 9.
  static float lineX(glm::vec3 ball, glm::vec3 post) {
    // t is the share of the way from ball to post at which the line is 9 m ahead in z, so the two
    // must differ in z. From (0, -20) to the right post at (3.72, 0), t = 9 / 20 = 0.45 and x =
    // 1.674.
    const float t = 9 / (post.z - ball.z);
    return ball.x + t * (post.x - ball.x);
  }

  tc::GameObject* postLeft = nullptr;
  tc::GameObject* postRight = nullptr;
  std::vector<tc::Ref<tc::GameObject>> players;
  std::vector<tc::Ref<tc::MeshRenderer>> renderers;
  Wall* wall = nullptr;
};

TEST_F(WallTest, WakingHidesThePoolAndRegistersTheWall) {
  EXPECT_EQ(Wall::share.get(), wall);
  EXPECT_FALSE(wall->IsWall());
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(wall->_bodies.empty());
}

// Six players below 10 degrees, one fewer for each further ten, and never below two. An exact ten
// belongs to the smaller wall: 19.99 gives 5 and 20 gives 4. The sign of the angle does not
// matter.
TEST(WallSize, StepsDownEveryTenDegreesOnEitherSide) {
  const struct {
    float angle;
    int size;
  } cases[] = {{0, 6},  {9.99f, 6},  {10, 5}, {19.99f, 5}, {20, 4}, {29.99f, 4},
               {30, 3}, {39.99f, 3}, {40, 2}, {60, 2},     {89, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(Wall::wallSize(c.angle), c.size) << c.angle;
    EXPECT_EQ(Wall::wallSize(-c.angle), c.size) << -c.angle;
  }
}

// The angles near a step stay half a degree away from it. setWall is given a position and has to
// work the angle back out, where rounding could tip an exact 10 either way.
TEST_F(WallTest, LinesUpAsManyPlayersAsTheAngleAsksFor) {
  wall->setIsWall(true);
  const struct {
    float angle;
    int size;
  } cases[] = {{0, 6},  {5, 6},     {9.5f, 6}, {10.5f, 5}, {15, 5}, {20.5f, 4},
               {25, 4}, {30.5f, 3}, {35, 3},   {40.5f, 2}, {55, 2}};
  for (const auto& c : cases)
    for (float sign : {1.0f, -1.0f}) {
      wall->setWall(ballAt(sign * c.angle));
      EXPECT_EQ(int(wall->_bodies.size()), c.size) << sign * c.angle;
      EXPECT_EQ(shown(), c.size) << sign * c.angle;  // the pool stays hidden
      // The walls follow each other without a reset, so each call has to return the last line-up
      // to the pool before it draws a new one.
      EXPECT_EQ(wall->_bodies.size() + wall->_bodiesEditor.size(), 8u);
    }
}

TEST_F(WallTest, StandsNineMetresBeforeTheBallAcrossItsLineToTheNearPost) {
  wall->setIsWall(true);
  const struct {
    glm::vec3 ball;
    tc::GameObject* nearPost;
    float step;  // metres from one player to the next, along x
  } cases[] = {
      {ballAt(25), postLeft, 0.5f},     // -x side: the left post, lining up toward +x
      {ballAt(-25), postRight, -0.5f},  // +x side: the right post, lining up toward -x
      {ballAt(7, 30), postLeft, 0.5f},    {ballAt(-38, 18), postRight, -0.5f},
      {{0, 0.16f, -20}, postRight, 0.5f},  // straight on: the right post with a positive step
  };
  for (const auto& c : cases) {
    wall->setWall(c.ball);
    const float x1 = lineX(c.ball, c.nearPost->transform().position());
    ASSERT_FALSE(wall->_bodies.empty());
    for (size_t j = 0; j < wall->_bodies.size(); ++j) {
      const glm::vec3 p = wall->_bodies[j]->transform().position();
      // Half a step outside the line, then on it, then toward the middle.
      EXPECT_NEAR(p.x, x1 - c.step + float(j) * c.step, 1e-4f) << "player " << j << " ball x " << c.ball.x;
      EXPECT_FLOAT_EQ(p.y, 0);
      EXPECT_NEAR(p.z, c.ball.z + 9, 1e-4f);
    }
  }
}

TEST_F(WallTest, PlayersAreDrawnFromThePoolAndOnlyMovedNeverMadeOrDestroyed) {
  wall->setIsWall(true);
  frames(1);
  const size_t objects = tc::Engine::get().objectCount();
  // Holds ordered line-ups, so the same six players in another order count as a new one. Six out
  // of eight in order gives 20160 possibilities, which makes repeats in 40 kicks rare.
  std::set<std::vector<tc::GameObject*>> lineUps;
  for (int k = 0; k < 40; ++k) {
    const float angle = tc::Random::range(-8.0f, 8.0f);  // six-player walls
    wall->setWall(ballAt(angle, tc::Random::range(17.0f, 30.0f)));
    frames(1);
    std::vector<tc::GameObject*> lineUp;
    std::set<tc::GameObject*> seen;
    for (auto& p : wall->_bodies) {
      ASSERT_TRUE(p);
      EXPECT_TRUE(p->activeSelf());
      lineUp.push_back(p.get());
      seen.insert(p.get());
    }
    for (auto& p : wall->_bodiesEditor) {
      ASSERT_TRUE(p);
      EXPECT_FALSE(p->activeSelf());
      seen.insert(p.get());
    }
    // A player in both lists would fail one of the two active checks above, and a player missing
    // from both would leave this set short of eight.
    EXPECT_EQ(seen.size(), 8u);  // every player in exactly one list
    lineUps.insert(lineUp);
    EXPECT_EQ(tc::Engine::get().objectCount(), objects);
  }
  for (auto& p : players) EXPECT_TRUE(p);
  EXPECT_GT(lineUps.size(), 30u);  // the players and their order change from kick to kick
}

TEST_F(WallTest, WithoutTheFlagSetWallOnlyHides) {
  wall->setIsWall(true);
  wall->setWall(ballAt(0));
  ASSERT_EQ(shown(), 6);
  wall->setIsWall(false);
  EXPECT_EQ(shown(), 0);
  wall->OnToggle_Wall(true);  // shows players, flag untouched
  // The toggle reaches the two players left in the pool as well as the six in the line-up.
  EXPECT_EQ(shown(), 8);
  EXPECT_FALSE(wall->IsWall());
  wall->setWall(ballAt(20));
  EXPECT_EQ(shown(), 0);
}

TEST_F(WallTest, TheFlagAloneShowsEveryPlayerWhereItLastStood) {
  wall->setIsWall(true);
  wall->setWall(ballAt(30));
  const glm::vec3 first = wall->_bodies[0]->transform().position();
  wall->setIsWall(false);
  wall->setIsWall(true);
  // Setting the flag shows all eight, not just the three lined up for 30 degrees. Clearing it
  // hides the players but leaves _bodies and their positions alone, so the first one is still
  // where setWall put it.
  EXPECT_EQ(shown(), 8);
  EXPECT_EQ(wall->_bodies[0]->transform().position(), first);
}

TEST_F(WallTest, SeeThroughAndBackRestoresShaderAndAlphaOnAllThreeMaterials) {
  wall->setWallAlpha(false);
  for (auto& r : renderers) {
    const auto& m = r->sharedMaterials();
    // Slot 2 is the one built as Diffuse, so its shader has to change for the see-through state
    // and change back later. The number slots are transparent from the start and differ in alpha
    // alone.
    EXPECT_EQ(m[2]->shader(), "Transparent/Diffuse");
    EXPECT_EQ(m[0]->shader(), "Transparent/Diffuse");
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m[size_t(i)]->color.a, 0.4f);
    EXPECT_EQ(glm::vec3(m[2]->color), glm::vec3(0.8f, 0.2f, 0.1f));  // colour kept
  }
  wall->setWallAlpha(true);
  for (auto& r : renderers) {
    const auto& m = r->sharedMaterials();
    EXPECT_EQ(m[2]->shader(), "Diffuse");
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m[size_t(i)]->color.a, 1.0f);
    EXPECT_EQ(glm::vec3(m[2]->color), glm::vec3(0.8f, 0.2f, 0.1f));
  }
}

int numberOf(const tc::Material& m) {
  const std::string prefix = "Numbers/number";
  // Searching from position 0 makes this a starts-with test. No texture, or one with another path,
  // gives -1, which lies outside the range of shirt numbers and so fails the checks that use it;
  // "Numbers/number7" gives 7.
  if (!m.mainTexture || m.mainTexture->path().rfind(prefix, 0) != 0) return -1;
  return std::stoi(m.mainTexture->path().substr(prefix.size()));
}

TEST_F(WallTest, AKitByCountryNameAndFreshShirtNumbersEachTime) {
  const struct {
    Country country;
    const char* path;
  } kits[] = {{Country::Brazil, "Uniform/UniformFootball_Brazil"},
              {Country::CoteDivoire, "Uniform/UniformFootball_CoteDivoire"},
              {Country::None, "Uniform/UniformFootball_None"}};
  for (const auto& k : kits) {
    wall->setWallUniform(k.country);
    for (auto& r : renderers) {
      ASSERT_TRUE(r->sharedMaterials()[2]->mainTexture) << k.path;
      EXPECT_EQ(r->sharedMaterials()[2]->mainTexture->path(), k.path);
    }
  }

  std::vector<int> first, second;
  std::set<int> numbers;
  // Each pass records 16 numbers, player by player and slot 0 before slot 1, so entries i and i +
  // 1 with i even belong to one player.
  for (std::vector<int>* pass : {&first, &second}) {
    wall->setWallUniform(Country::Spain);
    for (auto& r : renderers)
      for (int i = 0; i < 2; ++i) {
        const int n = numberOf(*r->sharedMaterials()[size_t(i)]);
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 21);
        pass->push_back(n);
        numbers.insert(n);
      }
    for (auto& r : renderers) EXPECT_EQ(r->sharedMaterials()[2]->mainTexture->path(), "Uniform/UniformFootball_Spain");
  }
  EXPECT_NE(first, second);
  EXPECT_GT(numbers.size(), 8u);  // 32 draws from 20 numbers
  // The two numbers of a player are drawn apart.
  int sameOnBoth = 0;
  for (size_t i = 0; i < first.size(); i += 2) sameOnBoth += first[i] == first[i + 1] ? 1 : 0;
  // With 20 numbers a match has a chance of 1 in 20, or about 0.4 expected over eight players. One
  // number shared by both sides would give 8.
  EXPECT_LT(sameOnBoth, 4);
}

TEST_F(WallTest, NumbersCoverTheWholeRangeTwoToTwentyOne) {
  std::set<int> numbers;
  for (int k = 0; k < 40; ++k) {
    wall->setWallUniform(Country::Italy);
    for (auto& r : renderers)
      for (int i = 0; i < 2; ++i) numbers.insert(numberOf(*r->sharedMaterials()[size_t(i)]));
  }
  // 40 rounds of 16 give 640 draws, so a number missing by chance is next to impossible. A texture
  // that is not a number would add -1 and break the count too.
  EXPECT_EQ(numbers.size(), 20u);
  EXPECT_EQ(*numbers.begin(), 2);
  EXPECT_EQ(*numbers.rbegin(), 21);
}

}  // namespace
}  // namespace game::test
