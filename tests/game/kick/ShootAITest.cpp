#include "game/kick/ShootAI.h"

#include <array>
#include <cmath>

#include "game/tuning/ShootAIDebug.h"
#include "game/wall/Wall.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// The control points of a computer path (C0 at the goal line, C1 the middle, C2 the ball).
struct Controls {
  glm::vec3 c0, c1, c2;
};

// A kick controller on its own (no ball body: paths only), with the scene's
// after-touch limit, an optional wall and linear sample spacing.
class ShootAITest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    tc::Random::seed(5);
    tc::Engine::get().registerScene("Kick", [this] {
      auto* ball = tc::GameObject::create("Ball");
      ai = ball->addComponent<ShootAI>();
      ai->_ballControlLimit = 3;
      ai->_animationCurve = tc::AnimationCurve::easeInOut(0, 0.35f, 1, 1);
      ai->easeType = tc::Ease::Linear;
      if (withWall) wall = tc::GameObject::create("Wall")->addComponent<Wall>();
    });
    tc::Engine::get().loadSceneNow("Kick");
    frames(1);
  }

  // Draws one computer path's control points, as createPath does.
  Controls controls(Direction direction, float curveLevel, float difficulty, glm::vec3 ball) const {
    const std::array<glm::vec3, 3> c = ai->pathControls(direction, curveLevel, difficulty, ball);
    return {c[0], c[1], c[2]};
  }
  // The bend of the middle point off the straight line's midpoint.
  float bend(const Controls& c) const { return c.c1.x - (c.c2.x + c.c0.x) / 2; }

  bool withWall = false;
  ShootAI* ai = nullptr;
  Wall* wall = nullptr;
};

class ShootAIWallTest : public ShootAITest {
 public:
  void SetUp() override {
    withWall = true;
    ShootAITest::SetUp();
  }
};

void expectRow(const DataShootAI& got, const DataShootAI& want, const char* what) {
  EXPECT_NEAR(got._yMid_Min, want._yMid_Min, 1e-5f) << what;
  EXPECT_NEAR(got._yEnd_Min_When_Mid_Min, want._yEnd_Min_When_Mid_Min, 1e-5f) << what;
  EXPECT_NEAR(got._yEnd_Max_When_Mid_Min, want._yEnd_Max_When_Mid_Min, 1e-5f) << what;
  EXPECT_NEAR(got._yMid_Max, want._yMid_Max, 1e-5f) << what;
  EXPECT_NEAR(got._yEnd_Min_When_Mid_Max, want._yEnd_Min_When_Mid_Max, 1e-5f) << what;
  EXPECT_NEAR(got._yEnd_Max_When_Mid_Max, want._yEnd_Max_When_Mid_Max, 1e-5f) << what;
}

TEST_F(ShootAITest, HeightBandsComeFromTheTableByDistance) {
  const DataShootAI first{16.5f, 2.6f, 2.1f, 2.4f, 4.3f, 0.145f, 0.76f};
  const DataShootAI at20{20, 2.8f, 2.2f, 2.4f, 4.3f, 0.145f, (1.5f + 1.8f) / 2};  // between 19 and 21
  const DataShootAI at25{25, 2.9f, 2.05f, 2.575f, 4.3f, 0.145f, 2.4f};            // between 23 and 27
  const DataShootAI last{35, 3.2f, 1.6f, 2.8f, 4.3f, 0.145f, 2.8f};
  expectRow(ai->heightBand(16.5f), first, "16.5");
  expectRow(ai->heightBand(10), first, "nearer than the first row");
  expectRow(ai->heightBand(20), at20, "20");
  expectRow(ai->heightBand(25), at25, "25");
  expectRow(ai->heightBand(35), last, "35");
  expectRow(ai->heightBand(48), last, "beyond the last row");
}

TEST_F(ShootAITest, AShortTableUsesItsLastRowEverywhere) {
  ai->dataShootAI = {{20, 1, 1, 1, 2, 0.5f, 0.6f}};
  for (float d : {10.0f, 20.0f, 30.0f}) EXPECT_FLOAT_EQ(ai->heightBand(d)._yMid_Max, 2);
}

// Every draw keeps the middle height in its band and the end height in the
// band that goes with that middle height.
TEST_F(ShootAITest, HeightsStayInTheirBandsAtEveryDistance) {
  for (float z : {-16.5f, -20.0f, -25.0f, -35.0f}) {
    const glm::vec3 P(0, 0.16f, z);
    const DataShootAI row = ai->heightBand(std::abs(z));
    float lowestMid = 1e9f, highestMid = -1e9f;
    for (int k = 0; k < 300; ++k) {
      const Controls c = controls(Direction::Both, 0.5f, 0.5f, P);
      const float yMid = c.c1.y, yEnd = c.c0.y;
      EXPECT_GE(yMid, row._yMid_Min - 1e-3f);
      EXPECT_LE(yMid, row._yMid_Max + 1e-3f);
      const float u = (yMid - row._yMid_Min) / (row._yMid_Max - row._yMid_Min);
      const float endMin = row._yEnd_Min_When_Mid_Min + (row._yEnd_Min_When_Mid_Max - row._yEnd_Min_When_Mid_Min) * u;
      const float endMax = row._yEnd_Max_When_Mid_Min + (row._yEnd_Max_When_Mid_Max - row._yEnd_Max_When_Mid_Min) * u;
      EXPECT_GE(yEnd, endMin - 1e-3f) << "z " << z << " mid " << yMid;
      EXPECT_LE(yEnd, endMax + 1e-3f) << "z " << z << " mid " << yMid;
      lowestMid = std::min(lowestMid, yMid);
      highestMid = std::max(highestMid, yMid);
    }
    EXPECT_LT(lowestMid, row._yMid_Min + 0.2f);  // the whole band is drawn from
    EXPECT_GT(highestMid, row._yMid_Max - 0.2f);
  }
}

TEST_F(ShootAITest, TheAimBandNarrowsTowardThePostWithDifficulty) {
  const struct {
    Direction side;
    float difficulty;
    float lo, hi;  // |x| at the goal line
  } cases[] = {{Direction::Right, 1, 3.3f, 3.45f},
               {Direction::Left, 1, 3.3f, 3.45f},
               {Direction::Right, 0, 0, 3.45f},
               {Direction::Left, 0, 0, 3.45f},
               {Direction::Right, 0.5f, 1.65f, 3.45f}};
  for (const auto& c : cases) {
    float lowest = 1e9f;
    for (int k = 0; k < 300; ++k) {
      const Controls k0 = controls(c.side, 0.3f, c.difficulty, {-5, 0.16f, -22});
      const float x = k0.c0.x;
      EXPECT_EQ(x > 0, c.side == Direction::Right) << x;
      EXPECT_GE(std::abs(x), c.lo - 1e-5f);
      EXPECT_LE(std::abs(x), c.hi + 1e-5f);
      EXPECT_FLOAT_EQ(k0.c0.z, 0);
      lowest = std::min(lowest, std::abs(x));
    }
    EXPECT_LT(lowest, c.lo + 0.15f * (c.hi - c.lo)) << "difficulty " << c.difficulty;
  }
}

TEST_F(ShootAITest, EitherSideDrawsBothSidesAboutEvenlyAndTheBendSideApart) {
  int right = 0, rightBendingLeft = 0, rightBendingRight = 0;
  const int kicks = 600;
  for (int k = 0; k < kicks; ++k) {
    const Controls c = controls(Direction::Both, 0, 0.5f, {3, 0.16f, -24});
    if (c.c0.x > 0) {
      ++right;
      (bend(c) < 0 ? rightBendingLeft : rightBendingRight)++;
    }
  }
  EXPECT_NEAR(right, kicks / 2, 60);
  EXPECT_GT(rightBendingLeft, right / 4);
  EXPECT_GT(rightBendingRight, right / 4);
}

TEST_F(ShootAITest, AtTheTopCurveLevelTheBendLiesInTheOuterFivePercentOfItsRoom) {
  std::vector<float> raised;
  static const char tag = 0;
  ShootAI::EventChangeCurveRange.add(&tag, [&](float o) { raised.push_back(o); });
  for (float curve : {1.0f, 0.0f}) {
    float smallest = 1e9f;
    for (int k = 0; k < 300; ++k) {
      const glm::vec3 P(tc::Random::range(-12.0f, 12.0f), 0.16f, tc::Random::range(-30.0f, -17.0f));
      raised.clear();
      const float o = bend(controls(Direction::Both, curve, 0.5f, P));
      ASSERT_EQ(raised.size(), 1u);
      EXPECT_NEAR(raised[0], o, 1e-3f);
      ASSERT_LT(ai->_maxLeft, 0);
      ASSERT_GT(ai->_maxRight, 0);
      // The bend as a share of its side's room.
      const float share = o < 0 ? o / ai->_maxLeft : o / ai->_maxRight;
      EXPECT_LE(share, 1 + 1e-3f);
      if (curve == 1) {
        EXPECT_GE(share, 0.95f - 1e-3f);
      }
      smallest = std::min(smallest, share);
    }
    if (curve == 0) {
      EXPECT_LT(smallest, 0.1f);  // at level 0 anywhere in the room
    }
  }
  ShootAI::EventChangeCurveRange.remove(&tag);
}

TEST_F(ShootAITest, OnlyTheAimSideOfTheBendRoomNarrowsNearItsPost) {
  // From 16.5 m the curve gives w = 0.35 x 3.5: aimed at the right post, the
  // right-hand room shrinks toward w while the left keeps its full 3.5.
  for (int k = 0; k < 100; ++k) {
    const float x = controls(Direction::Right, 0, 1, {0, 0.16f, -16.5f}).c0.x;
    const float w = 0.35f * 3.5f;
    EXPECT_NEAR(ai->_maxRight, 3.5f + (w - 3.5f) * std::min(1.0f, x / 3.4f), 1e-4f);
    EXPECT_FLOAT_EQ(ai->_maxLeft, -3.5f);
  }
  ai->createPath(Direction::Left, 0, 1, {0, 0.16f, -33});  // beyond 32 m: full room both ways
  EXPECT_FLOAT_EQ(ai->_maxLeft, -3.5f);
  EXPECT_FLOAT_EQ(ai->_maxRight, 3.5f);
}

// The tuning panel's "Y middle" and "Y end" put every later computer path
// through those heights; the spot's other draws stay as the seed gives them.
TEST_F(ShootAITest, TheTuningPanelsHeightsShapeEveryLaterComputerPath) {
  auto* panel = tc::GameObject::create("Panel")->addComponent<ShootAIDebug>();
  const glm::vec3 P(2, 0.16f, -25);
  tc::Random::seed(9);
  const Controls drawn = controls(Direction::Both, 0.5f, 0.5f, P);
  panel->onChange_yMiddle(0.25f);
  EXPECT_NEAR(ai->yMiddle, 0.145f + (4.3f - 0.145f) * 0.25f, 1e-5f);
  tc::Random::seed(9);
  const Controls middle = controls(Direction::Both, 0.5f, 0.5f, P);
  EXPECT_FLOAT_EQ(middle.c1.y, ai->yMiddle);
  EXPECT_FLOAT_EQ(middle.c0.y, drawn.c0.y);  // the end height is still drawn
  EXPECT_FLOAT_EQ(middle.c0.x, drawn.c0.x);
  panel->onChange_yEnd(0.75f);
  for (int k = 0; k < 20; ++k) {
    const Controls c = controls(Direction::Both, 0.5f, 0.5f, P);
    EXPECT_FLOAT_EQ(c.c1.y, ai->yMiddle);
    EXPECT_FLOAT_EQ(c.c0.y, 0.145f + (3.5f - 0.145f) * 0.75f);
  }
}

TEST_F(ShootAITest, WithoutAWallTheMiddleStandsElevenOnFromFarAndHalfwayFromNear) {
  const struct { float z, zMid; } cases[] = {{-30, -19}, {-20, -10}, {-22, -11}, {-23, -12}, {-16.5f, -8.25f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(controls(Direction::Both, 0.5f, 0.5f, {2, 0.16f, c.z}).c1.z, c.zMid, 1e-3f) << c.z;
  }
}

TEST_F(ShootAIWallTest, WithTheWallUpTheTableAndTheMiddleZStand) {
  wall->_isWall = true;
  const struct { float z, zMid; } cases[] = {{-30, -19}, {-20, -10}};
  for (const auto& c : cases)
    for (int k = 0; k < 50; ++k) {
      const Controls ctl = controls(Direction::Both, 0.5f, 0.5f, {0, 0.16f, c.z});
      EXPECT_NEAR(ctl.c1.z, c.zMid, 1e-3f);
      EXPECT_GE(ctl.c1.y, ai->heightBand(-c.z)._yMid_Min - 1e-3f);
    }
}

TEST_F(ShootAIWallTest, WithTheWallDownTheHeightsIgnoreTheTable) {
  wall->_isWall = false;
  float lowestMid = 1e9f, highestEnd = -1e9f;
  for (int k = 0; k < 300; ++k) {
    const Controls c = controls(Direction::Both, 0.5f, 0.5f, {0, 0.16f, -30});
    EXPECT_NEAR(c.c1.z, -15, 1e-3f);  // halfway, whatever the distance
    EXPECT_GE(c.c1.y, 0.145f - 1e-3f);
    EXPECT_LE(c.c1.y, 4.3f + 1e-3f);
    EXPECT_GE(c.c0.y, 0.145f - 1e-3f);
    EXPECT_LE(c.c0.y, 2.8f + 1e-3f);
    lowestMid = std::min(lowestMid, c.c1.y);
    highestEnd = std::max(highestEnd, c.c0.y);
  }
  // At 30 m the table never puts the middle below 3.1 nor, with it that low, the end above 2.7.
  EXPECT_LT(lowestMid, 1.0f);
  EXPECT_GT(highestEnd, 2.7f);
}

TEST_F(ShootAITest, ThePathStartsAtThreeMetresOutAndNeverHoldsTheBall) {
  for (tc::Ease ease : {tc::Ease::Linear, tc::Ease::EaseInOutCubic, tc::Ease::EaseOutQuad}) {
    ai->easeType = ease;
    for (int k = 0; k < 100; ++k) {
      const glm::vec3 P(tc::Random::range(-15.0f, 15.0f), 0.16f, tc::Random::range(-30.0f, -16.5f));
      const std::array<glm::vec3, 3> c = ai->pathControls(Direction::Both, 0.5f, 0.5f, P);
      const std::vector<glm::vec3> path = ai->pathThrough(c);
      ASSERT_GE(path.size(), 2u);
      EXPECT_NEAR(path[0].z, -3, 1e-4f);
      for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_GT(glm::length(path[i] - P), 0.05f) << i;
        if (i > 0) {
          EXPECT_LT(path[i].z, -3);
          EXPECT_LT(path[i].z, path[i - 1].z);  // from the goal toward the ball
        }
      }
      // Every curve sample beyond the limit but the ball itself, after the aim point.
      const std::vector<glm::vec3> samples = ShootAI::sampleCurve(ease, {c.begin(), c.end()}, 10);
      size_t beyond = 0;
      for (const glm::vec3& s : samples) beyond += s.z < -3 ? 1 : 0;
      EXPECT_EQ(path.size(), beyond);
      EXPECT_EQ(samples.size(), 12u);
      EXPECT_LT(glm::length(samples.back() - P), 1e-4f);
    }
  }
}

TEST_F(ShootAITest, ThePointAtAGivenZLiesOnTheSampledCurve) {
  // A straight line from (2, 1, 0) to (-4, 3, -24): at z = -3 it is 1/8 of the way.
  const std::vector<glm::vec3> line = {{2, 1, 0}, {-1, 2, -12}, {-4, 3, -24}};
  const glm::vec3 p = ShootAI::findPointInPathAtZ(tc::Ease::Linear, line, 10, -3);
  EXPECT_NEAR(p.x, 2 - 6.0f / 8, 1e-4f);
  EXPECT_NEAR(p.y, 1 + 2.0f / 8, 1e-4f);
  EXPECT_NEAR(p.z, -3, 1e-4f);
  // Eased sampling crowds the samples toward both ends but keeps them on the curve.
  const auto eased = ShootAI::sampleCurve(tc::Ease::EaseInOutCubic, line, 10);
  ASSERT_EQ(eased.size(), 12u);
  EXPECT_EQ(eased.front(), line.front());
  EXPECT_EQ(eased.back(), line.back());
  EXPECT_LT(std::abs(eased[1].z - eased[0].z), std::abs(eased[6].z - eased[5].z));  // closer at the ends
  for (const glm::vec3& s : eased) EXPECT_NEAR(s.x, 2 - 6 * (s.z / -24), 1e-4f);
}

TEST_F(ShootAITest, ResetsLeaveTheComputerKickIdle) {
  ai->_isShootByAI = true;
  ai->reset();
  EXPECT_FALSE(ai->_isShootByAI);
  ai->_isShootByAI = true;
  ai->reset(-3, -20);
  EXPECT_FALSE(ai->_isShootByAI);
  EXPECT_EQ(ShootAI::shareAI.get(), ai);
  EXPECT_EQ(Shoot::share.get(), static_cast<Shoot*>(ai));
  EXPECT_EQ(ai->_shootDirection, Direction::Both);
}

}  // namespace
}  // namespace game::test
