/*
 * Checks how the judge turns the ball's position and speed after a kick into a single verdict: a
 * goal flag and an area. A test arms the judge with kick, then places the ball with at, which runs
 * one frame so the judge can look at it. The verdict comes back through a static event, and the
 * fixture's listener stores it in verdicts for the test to compare. Goals are reported on
 * crossing, while misses wait about a second, so many tests count frames or seconds around that
 * limit. As the event is static, the listener has to be removed before the fixture goes.
 */
#include "game/kick/GoalDetermine.h"

#include "game/kick/Shoot.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// A judge with the match's goal box, five zones and a ball moved by hand.
// Top spans x -2.6..2.6 and overlaps CornerLeft (x -3.66..-2) where x < -2.
class GoalDetermineTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    ball = tc::GameObject::create("Ball");
    ball->setTag("Ball");
    body = ball->addComponent<tc::Rigidbody>();
    // Without gravity the ball keeps the height a test gives it, even over seconds in which
    // nothing places it again.
    body->setUseGravity(false);
    auto* go = tc::GameObject::create("Judge");
    judge = go->addComponent<GoalDetermine>();
    judge->_ball = ball;
    auto marker = [](glm::vec3 p) {
      auto* m = tc::GameObject::create("Marker");
      m->transform().setPosition(p);
      return m;
    };
    // The markers span the goal box: x from -3.66 to 3.66, y from 0 to 2.44 and z from the line at
    // 0 to the net at 2.
    judge->_pointLeft = marker({-3.66f, 0, 0});
    judge->_pointRight = marker({3.66f, 0, 0});
    judge->_pointUp = marker({0, 2.44f, 0});
    judge->_pointDown = marker({0, 0, 0});
    judge->_pointBack = marker({0, 0, 2});
    judge->_areaTop = zone({-2.6f, 2.6f}, {1.9f, 2.44f});
    judge->_areaLeft = zone({-3.66f, -3.0f}, {0, 1.6f});
    judge->_areaRight = zone({3.0f, 3.66f}, {0, 1.6f});
    judge->_areaCornerLeft = zone({-3.66f, -2.0f}, {1.6f, 2.44f});
    judge->_areaCornerRight = zone({2.6f, 3.66f}, {1.6f, 2.44f});
    icon = tc::GameObject::create("Icon");
    iconMat = tc::Material::create("Unlit/Transparent");
    icon->addComponent<tc::MeshRenderer>(tc::Mesh::quad(), iconMat);
    judge->_goalSuccessIcon = icon;
    // The judge and the icon's renderer share this material, so the texture the judge sets can be
    // read from iconMat. The two textures are separate objects, and comparing pointers tells which
    // was chosen.
    judge->_matCenter = iconMat;
    judge->_centerNormal = tc::Texture::fromPixels(1, 1, {255, 255, 255, 255});
    judge->_centerCritical = tc::Texture::fromPixels(1, 1, {255, 200, 0, 255});
    GoalDetermine::EventFinishShoot.add(this, &GoalDetermineTest::onVerdict);
    frames(1);
  }
  void TearDown() override {
    // Left registered, the static event would call into a destroyed fixture on a later verdict.
    GoalDetermine::EventFinishShoot.remove(this, &GoalDetermineTest::onVerdict);
    GameTest::TearDown();
  }
  tc::Ref<tc::MeshRenderer> zone(glm::vec2 x, glm::vec2 y) {
    auto* z = tc::GameObject::create("Zone");
    // x and y are min and max pairs: -2.6 and 2.6 give centre 0 and width 5.2. In depth, 2.6
    // around 0.7 covers z -0.6 to 2.0, from just before the line to the back of the net.
    z->transform().setPosition({(x.x + x.y) / 2, (y.x + y.y) / 2, 0.7f});
    return z->addComponent<tc::MeshRenderer>(tc::Mesh::box({x.y - x.x, y.y - y.x, 2.6f}), tc::Material::create());
  }
  void onVerdict(bool g, Area a) { verdicts.push_back({g, a}); }
  void stopListening() { GoalDetermine::EventFinishShoot.remove(this, &GoalDetermineTest::onVerdict); }
  // The default 20 m/s keeps the ball well clear of the slow-ball rules, so only its position
  // matters.
  void at(glm::vec3 p, glm::vec3 velocity = {0, 0, 20}) {
    ball->transform().setPosition(p);
    body->setVelocity(velocity);
    frames(1);
  }
  void kick(glm::vec3 from = {0, 1, -5}) {
    // The ball is placed before arming, and no frame runs here: the first frame the armed judge
    // sees is the one in the next at.
    ball->transform().setPosition(from);
    judge->eventShoot();
  }

  tc::GameObject* ball = nullptr;
  tc::Rigidbody* body = nullptr;
  GoalDetermine* judge = nullptr;
  tc::GameObject* icon = nullptr;
  std::shared_ptr<tc::Material> iconMat;
  std::vector<std::pair<bool, Area>> verdicts;
};

TEST_F(GoalDetermineTest, CrossingPointDecidesGoalAndAreaFirstZoneWins) {
  struct Case {
    glm::vec3 p;
    bool goal;
    // Normal stands for a goal inside the box but in no zone, None for a miss.
    Area area;
  };
  const Case cases[] = {
      {{0, 1, 0.3f}, true, Area::Normal},
      {{0, 2.2f, 0.3f}, true, Area::Top},
      {{-2.3f, 2.2f, 0.3f}, true, Area::Top},  // inside both Top and CornerLeft
      {{-3.3f, 2.2f, 0.3f}, true, Area::CornerLeft},
      {{3.3f, 2.2f, 0.3f}, true, Area::CornerRight},
      {{-3.3f, 0.5f, 0.3f}, true, Area::Left},
      {{3.3f, 0.5f, 0.3f}, true, Area::Right},
      {{0, 1, 2.0f}, true, Area::Normal},  // on the back of the net is still in
      // On the box edges is out: wide, over, or beyond the net.
      {{-3.66f, 1, 0.3f}, false, Area::None},
      {{3.66f, 1, 0.3f}, false, Area::None},
      {{0, 0, 0.3f}, false, Area::None},
      {{0, 2.44f, 0.3f}, false, Area::None},
      {{0, 1, 2.01f}, false, Area::None},
  };
  for (const Case& c : cases) {
    verdicts.clear();
    kick();
    at({c.p.x, c.p.y, -0.5f});
    // Placing the ball again each frame holds it at the point despite its speed. A miss needs
    // about 60 frames at 60 a second, so 80 leaves room for it.
    for (int i = 0; i < 80 && verdicts.empty(); ++i) at(c.p);
    ASSERT_EQ(verdicts.size(), 1u) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_EQ(verdicts[0].first, c.goal) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_EQ(verdicts[0].second, c.area) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_FALSE(judge->_goalCheck);
  }
}

TEST_F(GoalDetermineTest, PastTheLineButOutsideIsAMissAfterOneSecondNotBefore) {
  kick();
  at({6, 1, 0.5f});
  // With the frame run by at this makes about 0.97 s, just short of the limit; the next 0.1 s
  // passes it.
  seconds(0.95);
  EXPECT_TRUE(verdicts.empty());
  seconds(0.1);
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_FALSE(verdicts[0].first);
}

TEST_F(GoalDetermineTest, AWoodworkTouchMakesAGoalCornerLeftAtTheTouchPointAndAMissStaysNone) {
  kick();
  // The area passed in is Right, and the ball goes in by the right post, yet the verdict is
  // CornerLeft: any touch before a goal gives that area.
  judge->hitPole(Area::Right, {3.66f, 1.2f, 0});
  at({3.0f, 1.0f, 0.4f});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0], (std::pair<bool, Area>{true, Area::CornerLeft}));
  EXPECT_TRUE(icon->activeSelf());
  // The icon stands at the touch, x 3.66, not where the ball went in at x 3.0.
  EXPECT_FLOAT_EQ(icon->transform().position().x, 3.66f);
  EXPECT_EQ(iconMat->mainTexture, judge->_centerCritical);

  verdicts.clear();
  kick();
  judge->hitPole(Area::Top, {0, 2.5f, 0});
  at({0, 3, 0.5f});
  seconds(1.2);
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0], (std::pair<bool, Area>{false, Area::None}));
}

TEST_F(GoalDetermineTest, TouchesWhileDisarmedAreIgnored) {
  // This touch comes before the kick arms the judge. Were it remembered, the goal below would be
  // CornerLeft with the critical texture.
  judge->hitPole(Area::Left, {-3.66f, 1, 0});
  kick();
  at({0, 1, 0.3f});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].second, Area::Normal);
  EXPECT_EQ(iconMat->mainTexture, judge->_centerNormal);
}

TEST_F(GoalDetermineTest, ABallAtRestShortOfTheLineIsAMissAfterOneSecond) {
  kick({1, 0.16f, -8});
  at({1, 0.16f, -8}, {0, 0, 0});
  seconds(0.9);
  EXPECT_TRUE(verdicts.empty());
  seconds(0.2);
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_FALSE(verdicts[0].first);
}

TEST_F(GoalDetermineTest, SlowBallsDriftingOffTheLineAreMissesAfterOneSecond) {
  struct Case {
    // Squared, 1.2 m/s gives 1.44, under 2, and 0.5 m/s gives 0.25, under 0.3.
    glm::vec3 velocity;  // sets the squared speed the judge sees
    float x0, dx;        // per frame
  };
  const Case cases[] = {
      {{0, 0, 1.2f}, 4.5f, 0.01f},  // squared speed under 2, more than 4 off and drifting out
      {{0, 0, 0.5f}, 0.5f, 0.0f},   // squared speed under 0.3 anywhere off x = 0
  };
  for (const Case& c : cases) {
    verdicts.clear();
    kick({c.x0, 0.16f, -6});
    float x = c.x0, z = -6;
    int frames_ = 0;
    while (verdicts.empty() && frames_ < 200) {
      x += c.dx;
      z += 0.005f;  // still creeping toward the goal
      at({x, 0.16f, z}, c.velocity);
      ++frames_;
    }
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_FALSE(verdicts[0].first);
    // About 60 frames, give or take three.
    EXPECT_NEAR(frames_ / 60.0, 1.0, 0.05);
  }
}

// After a save the ball may roll along the line, creeping forward by millimetres a
// step: that is no threat, and the turn ends a second after the ball stops
// getting nearer, while a slow ball still rolling in keeps its chance.
TEST_F(GoalDetermineTest, ABallCreepingForwardIsAMissAfterOneSecondASlowRollerIsNot) {
  struct Case {
    float dz;  // metres a frame toward the goal
    bool miss;
  };
  for (const Case c : {Case{0.0005f, true}, Case{0.002f, true}, Case{0.003f, true}, Case{0.01f, false}}) {
    SCOPED_TRACE(c.dz);
    verdicts.clear();
    kick({0, 0.16f, -6});
    float z = -6;
    int n = 0;
    // Even the fastest roller covers only 0.8 m in 80 frames, from z -6 to -5.2, so no case can
    // end by crossing the line.
    while (verdicts.empty() && n < 80) {
      z += c.dz;
      // The velocity matches the movement: 0.01 m a frame is 0.6 m/s.
      at({0, 0.16f, z}, {0, 0, c.dz * 60});
      ++n;
    }
    if (c.miss) {
      ASSERT_EQ(verdicts.size(), 1u);
      EXPECT_FALSE(verdicts[0].first);
      EXPECT_NEAR(n / 60.0, 1.0, 0.05);
    } else {
      EXPECT_TRUE(verdicts.empty());
    }
    // A roller without a verdict leaves the judge armed, so it is disarmed by hand.
    judge->_goalCheck = false;
  }
}

TEST_F(GoalDetermineTest, OneVerdictPerArmingAndAResetGivesNone) {
  kick();
  at({0, 1, 0.3f});
  at({0, 1, 0.6f});
  seconds(2);
  EXPECT_EQ(verdicts.size(), 1u);
  kick();
  judge->reset();
  // The same crossing scored above, but the reset disarmed the judge, so the count stays at one.
  at({0, 1, 0.3f});
  seconds(2);
  EXPECT_EQ(verdicts.size(), 1u);
}

TEST_F(GoalDetermineTest, TheVerdictEventStartsEmptyAndIsNotRaisedWithoutListeners) {
  stopListening();
  // Also shows that the fixture's listener was the only one, with none left over from earlier
  // tests.
  EXPECT_TRUE(GoalDetermine::EventFinishShoot.empty());
  kick();
  at({0, 1, 0.3f});  // no listener: no raise, and no failure
  EXPECT_FALSE(judge->_goalCheck);
  // Put back so that TearDown has a listener to remove. Inside a TEST_F body, this points to a
  // class derived from the fixture; the cast gives the same pointer type that SetUp registered.
  GoalDetermine::EventFinishShoot.add(static_cast<GoalDetermineTest*>(this), &GoalDetermineTest::onVerdict);
}

}  // namespace
}  // namespace game::test
